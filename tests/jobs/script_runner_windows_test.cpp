#include <gtest/gtest.h>

#include <windows.h>

#include "files/file_io.h"
#include "files/path_exists.h"
#include "jobs/script_runner.h"
#include "test_folder.h"

TEST(MakeSureOutputFolder, CreatesEveryFolderUpToTheLastBackslash) {
    TestFolder dir("mkdir");
    MakeSureOutputFolder(dir / "a\\b c\\d\\");
    EXPECT_TRUE(PathExists(std::nullopt, dir / "a\\b c\\d"));
    MakeSureOutputFolder(dir / "x\\y");
    EXPECT_TRUE(PathExists(std::nullopt, dir / "x"));
    EXPECT_FALSE(PathExists(std::nullopt, dir / "x\\y"));
    MakeSureOutputFolder(dir / "a\\b c\\d\\"); // already there: nothing happens
    MakeSureOutputFolder("");
}

TEST(TempDirectory, IsAnExistingFolderEndingWithABackslash) {
    const std::string temp = TempDirectory();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(PathExists(std::nullopt, temp));
}

TEST(StartBatchFile, RunsTheScriptInAFolderWithAwkwardCharacters) {
    TestFolder dir("start");
    const std::string folder = dir / "a&b %OS% (c) ^d";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(
        WriteTextFile("@echo off\r\necho ran>ran.txt\r\nexit 7", folder + "\\go.bat", false));
    StartResult started = StartBatchFile(folder + "\\go.bat");
    ASSERT_TRUE(started.Process) << started.Error;
    ASSERT_TRUE(started.Process.Wait(60000));
    EXPECT_EQ(started.Process.ExitCode(), 7u);
    EXPECT_EQ(ReadFileBytes(folder + "\\ran.txt"), "ran\r\n");
}

TEST(StartBatchFile, AMissingFolderIsReported) {
    TestFolder dir("start");
    StartResult started = StartBatchFile(dir / "missing\\go.bat");
    EXPECT_FALSE(started.Process);
    EXPECT_FALSE(started.Error.empty());
}
