// Folders whose names end in the byte of a backslash, as the file system sees
// them. ctest runs these under a Japanese locale (ANSI code page 932); under
// any other they are skipped.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/folder_scan.h"
#include "files/path_exists.h"
#include "jobs/script_runner.h"
#include "test_folder.h"

namespace {

const std::string kHyo = "\x95\x5c";                    // 表
const std::string kSofuto = "\x83\x5c\x83\x74\x83\x67"; // ソフト
const std::string kNouryoku = "\x94\x5c\x97\xcd";       // 能力

using Names = std::vector<std::string>;

class JapaneseLocale : public testing::Test {
  protected:
    void SetUp() override {
        if (GetACP() != 932)
            GTEST_SKIP() << "for ANSI code page 932 (ctest's windows_japanese)";
    }

    TestFolder root_{"japanese"};
};

// Every entry of a folder but "." and "..", sorted.
Names EntriesOf(const std::string& folder) {
    Names names;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..")
            names.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(JapaneseLocale, AFolderEndingInABackslashByteIsSearchedInside) {
    const std::string folder = root_ / kHyo;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteFileBytes(folder + "\\" + kSofuto + ".wav", "x");
    WriteFileBytes(folder + "\\" + kNouryoku + ".ofr", "x");
    EXPECT_TRUE(PathExists(kSofuto + ".wav", folder));
    EXPECT_TRUE(PathExists(std::nullopt, folder));
    EXPECT_EQ(ScanFolder(folder, "*.ofr;*.wav", false),
              (Names{kNouryoku + ".ofr", kSofuto + ".wav", ""}));
}

TEST_F(JapaneseLocale, TheOutputFolderIsMadeFolderByFolder) {
    MakeSureOutputFolder(root_ / kNouryoku + "\\" + kSofuto + "\\");
    EXPECT_EQ(EntriesOf(root_.Path()), Names{kNouryoku});
    EXPECT_EQ(EntriesOf(root_ / kNouryoku), Names{kSofuto});
}
