#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shown_main_window.h"
#include "user_actions.h"

namespace {

class FileDropTest : public ShownMainWindowTest {
  protected:
    FileDropTest() : ShownMainWindowTest("drop") {}
    void SetUp() override {
        ShownMainWindowTest::SetUp();
        for (const char* folder : {"music", "music\\x.wav", "caps", "empty", "marked", "loose"})
            ASSERT_TRUE(CreateDirectoryA((files_ / folder).c_str(), nullptr));
        for (const char* file :
             {"music\\b.wav", "music\\a.ofr", "music\\notes.txt", "music\\x.wav\\inner.wav",
              "caps\\SONG.WAV", "marked\\c.wav", "loose\\track.bak", "loose\\noext"})
            WriteFileBytes(files_ / file, "x");
        ASSERT_TRUE(SetFileAttributesA((files_ / "marked").c_str(),
                                       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    }
    std::string In(const char* folder) const { return files_ / folder + "\\"; }

    TestFolder files_{"dropped"};
};

TEST_F(FileDropTest, TheListTakesDropsFromTheShell) {
    EXPECT_TRUE(GetWindowLongA(list_->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(FileDropTest, DroppedFilesAndFoldersBecomeEntriesInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        Entries added;
    } cases[] = {
        {"a folder searched one level deep for its codec and WAV files",
         {files_ / "music"},
         {{"a.ofr", In("music")}, {"b.wav", In("music")}}},
        {"names in capitals", {files_ / "caps"}, {{"SONG.WAV", In("caps")}}},
        {"an empty folder, then a folder with a match",
         {files_ / "empty", files_ / "caps"},
         {{"SONG.WAV", In("caps")}}},
        {"an empty folder alone", {files_ / "empty"}, {}},
        {"files of any extension, or none",
         {files_ / "loose\\track.bak", files_ / "loose\\noext"},
         {{"track.bak", In("loose")}, {"noext", In("loose")}}},
        {"a read-only, hidden folder", {files_ / "marked"}, {{"c.wav", In("marked")}}},
        {"files and folders mixed, each folder's files at its place",
         {files_ / "loose\\noext", files_ / "music", files_ / "loose\\track.bak"},
         {{"noext", In("loose")},
          {"a.ofr", In("music")},
          {"b.wav", In("music")},
          {"track.bak", In("loose")}}},
        {"a path gone before the drop, among good ones",
         {files_ / "loose\\noext", files_ / "gone", files_ / "gone.wav", files_ / "caps"},
         {{"noext", In("loose")}, {"SONG.WAV", In("caps")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that is current and selected, and the focus elsewhere: the
        // drop leaves all three as they are.
        list_->Clear();
        window_->AddFiles({{"kept.wav", "K:\\"}});
        list_->SetCurrent(1);
        list_->SetSelected(1, true);
        const HWND focus = window_->Form().Find("cmdGo")->Handle();
        SetFocus(focus);
        ListView_SetColumnWidth(list_->Handle(), 0, 40);

        DropPaths(list_->Handle(), c.paths);

        Entries expected = {{"kept.wav", "K:\\"}};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(list_->Current(), 1);
        EXPECT_TRUE(list_->Selected(1));
        for (int row = 2; row <= list_->Count(); ++row)
            EXPECT_FALSE(list_->Selected(row)) << row;
        EXPECT_EQ(GetFocus(), focus);
        RECT client;
        GetClientRect(list_->Handle(), &client);
        EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 0), client.right) << "column fitted";
    }
}

// A dropped drive root gives its files a folder with two backslashes.
TEST_F(FileDropTest, ADriveRootKeepsTheAddedBackslash) {
    const std::string file = "C:\\ombrel-drop-" + std::to_string(GetCurrentProcessId()) + ".wav";
    WriteFileBytes(file, "x");
    DropPaths(list_->Handle(), {"C:\\"});
    DeleteFileA(file.c_str());
    const Entries rows = Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::pair(file.substr(3), std::string("C:\\\\"))),
              rows.end());
    for (const auto& [name, folder] : rows)
        EXPECT_EQ(folder, "C:\\\\") << name;
}

} // namespace
