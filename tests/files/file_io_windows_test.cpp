#include <gtest/gtest.h>

#include <optional>

#include <windows.h>

#include "files/file_io.h"
#include "files/path_exists.h"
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

// The replacement is written under a name of our own making: a file of the
// user's named like the target plus ".new" is neither written nor moved.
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
    EXPECT_EQ(reason, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    EXPECT_FALSE(PathExists(dir / "*.new"));
    EXPECT_FALSE(PathExists(dir / "*.tmp"));
}

TEST(ReadWholeFile, GivesTheBytesOrTheReason) {
    TestFolder dir("read");
    WriteFileBytes(dir / "presets.cfg", std::string("a\0b\r\n", 5));
    WriteFileBytes(dir / "empty.cfg", "");
    struct Case {
        const char* what;
        std::string path;
        DWORD largestMiB;
        std::optional<std::string> bytes;
    } cases[] = {
        {"every byte, a NUL too", dir / "presets.cfg", 16, std::string("a\0b\r\n", 5)},
        {"an empty file", dir / "empty.cfg", 0, ""},
        {"larger than allowed", dir / "presets.cfg", 0, std::nullopt},
        {"missing", dir / "none.cfg", 16, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(ReadWholeFile(c.path, c.largestMiB, &reason), c.bytes) << c.what;
        EXPECT_EQ(reason.empty(), c.bytes.has_value()) << c.what << ": " << reason;
    }
}
