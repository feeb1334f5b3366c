// Dropped and picked names whose characters end in the byte of a backslash.
// ctest runs these under a Japanese locale (ANSI code page 932); under any
// other they are skipped.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "base/handles.h"
#include "commands/file_drop.h"
#include "commands/folder_browser.h"
#include "test_folder.h"

namespace {

const std::string kHyo = "\x95\x5c";                    // 表
const std::string kSofuto = "\x83\x5c\x83\x74\x83\x67"; // ソフト

class JapaneseLocale : public testing::Test {
  protected:
    void SetUp() override {
        if (GetACP() != 932)
            GTEST_SKIP() << "for ANSI code page 932 (ctest's ui_japanese)";
    }

    TestFolder root_{"japanese"};
};

} // namespace

TEST_F(JapaneseLocale, DroppedFilesAndFoldersKeepTheirNames) {
    const std::string folder = root_ / kHyo;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    WriteFileBytes(root_ / kHyo + ".wav", "x");
    WriteFileBytes(folder + "\\" + kSofuto + ".wav", "x");
    std::vector<std::pair<std::string, std::string>> entries;
    for (const FileEntry& e : EntriesForDrop({root_ / kHyo + ".wav", folder}).Entries)
        entries.emplace_back(e.Name, e.Folder);
    EXPECT_EQ(entries,
              (std::vector<std::pair<std::string, std::string>>{
                  {kHyo + ".wav", root_.Path() + "\\"}, {kSofuto + ".wav", folder + "\\"}}));
}

TEST_F(JapaneseLocale, APickedFolderEndsWithABackslash) {
    const std::string folder = root_ / kHyo;
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    std::wstring wide(MAX_PATH, L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(), MAX_PATH) - 1);
    CoInitialize(nullptr);
    {
        IShellFolder* desktop = nullptr;
        ITEMIDLIST* item = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
            desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr);
            desktop->Release();
        }
        const ShellMemory<ITEMIDLIST> owned(item);
        EXPECT_EQ(FolderPathOf(owned.Get()), folder + "\\");
    }
    CoUninitialize();
}
