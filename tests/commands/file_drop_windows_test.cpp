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
        std::vector<std::string> messages = {};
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
        {"paths gone before the drop, among good ones",
         {files_ / "loose\\noext", files_ / "gone", files_ / "gone.wav", files_ / "caps"},
         {{"noext", In("loose")}, {"SONG.WAV", In("caps")}},
         {"2 of the dropped files and folders could not be added to the list:\r\n"
          "2 no longer there (moved or deleted since the drag)"}},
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
        EXPECT_EQ(messages_, c.messages);
        messages_.clear();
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

// Files and folders made with the wide functions, which take paths longer
// than the ANSI ones do, and removed with them.
class LongPaths {
  public:
    LongPaths() = default;
    LongPaths(const LongPaths&) = delete;
    LongPaths& operator=(const LongPaths&) = delete;
    ~LongPaths() {
        for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
            if (made->second)
                RemoveDirectoryW(made->first.c_str());
            else
                DeleteFileW(made->first.c_str());
        }
    }
    void Folder(const std::string& path) {
        ASSERT_TRUE(CreateDirectoryW(Wide(path).c_str(), nullptr)) << path;
        made_.emplace_back(Wide(path), true);
    }
    void File(const std::string& path) {
        const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        CloseHandle(file);
        made_.emplace_back(Wide(path), false);
    }

  private:
    // The path (ASCII) with the prefix that lifts the length limit.
    static std::wstring Wide(const std::string& path) {
        return L"\\\\?\\" + std::wstring(path.begin(), path.end());
    }
    std::vector<std::pair<std::wstring, bool>> made_; // path, folder
};

// A path padded with a name of x to the given length.
std::string PathOfLength(const std::string& folder, std::size_t length, const std::string& end) {
    return folder + "\\" + std::string(length - folder.size() - 1 - end.size(), 'x') + end;
}

// The longest path a row may have is 259 characters, the longest the ANSI
// file functions take: a longer one, a folder too long to search and a path
// gone since the drag are left out, the rest is added, and one message says
// how many were left out and why.
TEST_F(FileDropTest, WhatCannotBeAddedIsLeftOutAndOneMessageSaysSo) {
    LongPaths made;
    const std::string longest = PathOfLength(files_.Path(), 259, ".wav");
    const std::string tooLong = PathOfLength(files_.Path(), 260, ".wav");
    const std::string searched = PathOfLength(files_.Path(), 253, "s");
    const std::string unsearched = PathOfLength(files_.Path(), 254, "u");
    made.File(longest);
    made.File(tooLong);
    made.Folder(searched);
    made.File(searched + "\\a.wav");  // 259 characters
    made.File(searched + "\\ab.wav"); // 260
    made.Folder(unsearched);
    made.File(unsearched + "\\a.wav");
    ASSERT_FALSE(HasFailure());

    DropPaths(list_->Handle(), {tooLong, files_ / "caps", longest, files_ / "gone.wav", unsearched,
                                searched, std::string(300, 'y')});
    EXPECT_EQ(Rows(), (Entries{{"SONG.WAV", In("caps")},
                               {longest.substr(files_.Path().size() + 1), files_.Path() + "\\"},
                               {"a.wav", searched + "\\"}}));
    EXPECT_EQ(messages_,
              std::vector<std::string>{
                  "5 of the dropped files and folders could not be added to the list:\r\n"
                  "4 too long (the list takes paths of up to 259 characters)\r\n"
                  "1 no longer there (moved or deleted since the drag)"});
    messages_.clear();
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
