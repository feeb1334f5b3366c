#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "files/folder_scan.h"
#include "test_folder.h"

namespace {

using Names = std::vector<std::string>;

class ScanFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name :
             {"a.wav", "b.WAV", "c.ofr", "notes.txt", "hidden.wav", "system.wav"})
            WriteFileBytes(dir / name, "x");
        ASSERT_TRUE(SetFileAttributesA((dir / "hidden.wav").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(SetFileAttributesA((dir / "system.wav").c_str(), FILE_ATTRIBUTE_SYSTEM));
        ASSERT_TRUE(CreateDirectoryA((dir / "Music").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((dir / "x.wav").c_str(), nullptr));
        WriteFileBytes(dir / "Music\\inner.wav", "x");
        WriteFileBytes(dir / "recycled", "x");
        ASSERT_TRUE(CreateDirectoryA((other / "RECYCLED").c_str(), nullptr));
        WriteFileBytes(other / "recycled.wav", "x");
    }

    // The names found, sorted within each pattern's run: the system gives
    // them in an order of its own.
    static Names Sorted(Names names, const std::vector<std::size_t>& runs) {
        auto from = names.begin();
        for (std::size_t run : runs) {
            std::sort(from, from + static_cast<std::ptrdiff_t>(run));
            from += static_cast<std::ptrdiff_t>(run);
        }
        return names;
    }

    TestFolder dir{"scan"};
    TestFolder other{"scan"};
};

TEST_F(ScanFolderTest, FindsTheMatchesOfEachPatternInTurn) {
    struct Case {
        const char* what;
        std::string patterns;
        bool mark;
        std::vector<std::size_t> runs; // the number of names of each pattern
        Names found;                   // each run sorted, then the empty text
    } cases[] = {
        {"hidden and system files kept, a folder named like a match left out",
         "*.wav",
         false,
         {4},
         {"a.wav", "b.WAV", "hidden.wav", "system.wav", ""}},
        {"every pattern in turn",
         "*.ofr;*.wav",
         false,
         {1, 4},
         {"c.ofr", "a.wav", "b.WAV", "hidden.wav", "system.wav", ""}},
        {"an entry matching two patterns comes twice",
         "a.*;*.wav",
         false,
         {1, 4},
         {"a.wav", "a.wav", "b.WAV", "hidden.wav", "system.wav", ""}},
        {"folder-like entries marked",
         "*.*",
         true,
         {9},
         {"Music$DIR$", "a.wav", "b.WAV", "c.ofr", "hidden.wav", "notes.txt", "recycled$DIR$",
          "system.wav", "x.wav$DIR$", ""}},
        {"folder-like entries left out",
         "*",
         false,
         {6},
         {"a.wav", "b.WAV", "c.ofr", "hidden.wav", "notes.txt", "system.wav", ""}},
        {"an empty last pattern finds nothing", "*.ofr;", false, {1}, {"c.ofr", ""}},
        {"patterns are not trimmed", " *.ofr; c.ofr", false, {}, {""}},
        {"nothing matches", "*.bak", false, {}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sorted(ScanFolder(dir.Path(), c.patterns, c.mark), c.runs), c.found);
        EXPECT_EQ(Sorted(ScanFolder(dir.Path() + "\\", c.patterns, c.mark), c.runs), c.found)
            << "with a trailing backslash";
    }
}

TEST_F(ScanFolderTest, RecycledIsFolderLikeInAnyCase) {
    EXPECT_EQ(Sorted(ScanFolder(other.Path(), "*.*", true), {2}),
              (Names{"RECYCLED$DIR$", "recycled.wav", ""}));
    EXPECT_EQ(ScanFolder(other.Path(), "*.*", false), (Names{"recycled.wav", ""}));
}

TEST_F(ScanFolderTest, AFolderThatIsNotThereGivesOneEmptyText) {
    EXPECT_EQ(ScanFolder(dir / "missing", "*.*", true), Names{""});
    EXPECT_EQ(ScanFolder(dir / "a.wav", "*.*", true), Names{""}) << "a file is no folder";
}

} // namespace
