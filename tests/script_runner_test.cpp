#include <gtest/gtest.h>

#include <windows.h>

#include "files/path_exists.h"
#include "jobs/script_runner.h"
#include "test_folder.h"

TEST(WriteTextFile, ReplacesOrAppendsWithTheLastLineEnd) {
    TestFolder dir("write");
    const std::string file = dir / "go.bat";
    WriteFileBytes(file, std::string(100, 'z'));
    ASSERT_TRUE(WriteTextFile("a\r\nb", file, false));
    EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\n");
    ASSERT_TRUE(WriteTextFile("c", file, true));
    EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\nc\r\n");
    ASSERT_TRUE(WriteTextFile("new", dir / "fresh.txt", true));
    EXPECT_EQ(ReadFileBytes(dir / "fresh.txt"), "new\r\n");
    ASSERT_TRUE(WriteTextFile("\xe9t\xe9", file, false)); // ANSI bytes go out unchanged
    EXPECT_EQ(ReadFileBytes(file), "\xe9t\xe9\r\n");
    EXPECT_FALSE(PathExists(dir / "*.new"));
    EXPECT_FALSE(PathExists(dir / "*.tmp"));
}

// The replacement is written under a name of the system's making: a file of
// the user's named like the target plus ".new" is neither written nor moved.
TEST(WriteTextFile, AFileNamedLikeAReplacementIsLeftAlone) {
    TestFolder dir("write");
    const std::string file = dir / "go.bat";
    for (const bool whole : {false, true}) {
        WriteFileBytes(file + ".new", "mine");
        ASSERT_TRUE(whole ? WriteWholeFile("new", file) : WriteTextFile("new", file, false));
        EXPECT_EQ(ReadFileBytes(file), whole ? "new" : "new\r\n");
        EXPECT_EQ(ReadFileBytes(file + ".new"), "mine");
        EXPECT_FALSE(PathExists(dir / "*.tmp"));
    }
}

TEST(WriteTextFile, FailureGivesTheReasonAndLeavesNoPartialFile) {
    TestFolder dir("write");
    ASSERT_TRUE(CreateDirectoryA((dir / "go.bat").c_str(), nullptr));
    struct Case {
        const char* what;
        std::string path;
        bool append;
    } cases[] = {
        {"target is a folder", dir / "go.bat", false},
        {"target is a folder, appending", dir / "go.bat", true},
        {"folder missing", dir / "missing\\go.bat", false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(WriteTextFile("text", c.path, c.append, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    EXPECT_FALSE(PathExists(dir / "*.new"));
    EXPECT_FALSE(PathExists(dir / "*.tmp"));
    EXPECT_FALSE(PathExists(dir / "missing\\go.bat"));
}

TEST(WriteTextFile, AReadOnlyScriptStaysAsItWas) {
    TestFolder dir("write");
    const std::string file = dir / "go.bat";
    WriteFileBytes(file, "old\r\n");
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string reason;
    EXPECT_FALSE(WriteTextFile("new", file, false, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    EXPECT_FALSE(PathExists(dir / "*.new"));
    EXPECT_FALSE(PathExists(dir / "*.tmp"));
}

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
