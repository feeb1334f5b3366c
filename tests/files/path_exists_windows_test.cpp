#include <gtest/gtest.h>

#include <windows.h>

#include "files/path_exists.h"
#include "test_folder.h"

namespace {

class PathExistsTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"plain.wav", "h1.wav", "s1.wav", "readonly.wav", "archive.wav"})
            WriteFileBytes(dir / name, "x");
        ASSERT_TRUE(SetFileAttributesA((dir / "h1.wav").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(SetFileAttributesA((dir / "s1.wav").c_str(), FILE_ATTRIBUTE_SYSTEM));
        ASSERT_TRUE(SetFileAttributesA((dir / "readonly.wav").c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(SetFileAttributesA((dir / "archive.wav").c_str(), FILE_ATTRIBUTE_ARCHIVE));
        ASSERT_TRUE(CreateDirectoryA((dir / "sub").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((dir / "empty").c_str(), nullptr));
    }
    TestFolder dir{"exists"};
};

} // namespace

TEST_F(PathExistsTest, FileNameAlone) {
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {dir / "plain.wav", true},    {dir / "PLAIN.WAV", true}, {dir / "readonly.wav", true},
        {dir / "archive.wav", true},  {dir / "h1.wav", false},   {dir / "s1.wav", false},
        {dir / "missing.wav", false}, {dir / "sub", false},      {dir / "*.wav", true},
        {dir / "h?.wav", false},      {dir / "p*", true},        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathExists(c.name), c.found) << c.name;
}

TEST_F(PathExistsTest, FolderAloneAndBoth) {
    struct Case {
        std::optional<std::string> name, folder;
        bool found;
    } cases[] = {
        {std::nullopt, dir.Path(), true},       {std::nullopt, dir.Path() + "\\", true},
        {std::nullopt, dir / "empty", true},    {std::nullopt, dir / "sub", true},
        {std::nullopt, dir / "missing", false}, {std::nullopt, "", false},
        {"plain.wav", dir.Path(), true},        {"plain.wav", dir.Path() + "\\", true},
        {"h1.wav", dir.Path(), false},          {"sub", dir.Path(), false},
        {"*.wav", dir / "empty", false},        {"", dir.Path(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathExists(c.name, c.folder), c.found)
            << c.name.value_or("(none)") << " in " << c.folder.value_or("(none)");
}

TEST_F(PathExistsTest, EmptyFolderMeansTheRootOfTheCurrentDrive) {
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.Path().c_str()));
    const std::string withoutDrive = (dir / "plain.wav").substr(3); // after "C:\"
    EXPECT_TRUE(PathExists(withoutDrive, std::string()));
    EXPECT_FALSE(PathExists("missing-at-root.wav", std::string()));
    SetCurrentDirectoryA(old);
}
