#include <gtest/gtest.h>

#include <windows.h>

#include "files/path_exists.h"
#include "files/program_folder.h"
#include "test_folder.h"

// A program folder that can be written is the run's only folder, as in a
// portable set-up; the probe that found it out is gone again. The read-only
// case is read_only_folder_test.py's.
TEST(RunFolders, AWritableProgramFolderKeepsEverything) {
    const ProgramFolders& folders = RunFolders();
    EXPECT_EQ(folders.Program, TestProgramFolder());
    EXPECT_EQ(folders.Own, folders.Program);
    EXPECT_EQ(&RunFolders(), &folders) << "decided once";
    EXPECT_FALSE(PathExists(folders.Program + "\\ombrel-*.tmp"));

    const TestFolder folder("writable");
    EXPECT_TRUE(CanWriteIn(folder.Path()));
    EXPECT_FALSE(PathExists(folder.Path() + "\\*"));
    EXPECT_FALSE(CanWriteIn(folder / "missing"));
}
