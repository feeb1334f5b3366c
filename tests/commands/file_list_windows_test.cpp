#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "commands/file_list.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "user_actions.h"

namespace {

using ui::ControlType;

class FileListTest : public testing::Test {
  protected:
    FileListTest()
        : form_({"frmList",
                 "List",
                 6000,
                 3000,
                 ui::BorderStyle::Sizable,
                 true,
                 true,
                 0,
                 {
                     {ControlType::ListView, "lvMp3", "Files", 60, 60, 4900, 2640, {}, nullptr, 0},
                     {ControlType::CommandButton,
                      "cmdRmv",
                      "Remove",
                      5040,
                      60,
                      915,
                      375,
                      {},
                      nullptr,
                      1},
                 }}) {
        form_.Show();
        list_ = &form_.Get<ui::ListView>("lvMp3");
        form_.Get<ui::CommandButton>("cmdRmv").OnClick = [this] { RemoveSelectedFiles(*list_); };
        list_->OnKeyUp = [this](int key, int) { FileListKeyUp(*list_, key); };
    }

    void Fill(const std::vector<std::string>& names) {
        for (const auto& name : names)
            AddFileEntry(*list_, {name, "C:\\Music\\" + name.substr(0, 1) + "\\"});
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const FileEntry& e : FileEntries(*list_))
            names.push_back(e.Name);
        return names;
    }

    std::set<int> SelectedRows() const {
        std::set<int> rows;
        for (int row = 1; row <= list_->Count(); ++row) {
            if (list_->Selected(row))
                rows.insert(row);
        }
        return rows;
    }

    ui::Form form_;
    ui::ListView* list_;
};

TEST_F(FileListTest, EntriesKeepNameFolderAndOrder) {
    Fill({"b.wav", "a.ofr", "b.wav", "noext"});
    const auto entries = FileEntries(*list_);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "b.wav");
    EXPECT_EQ(entries[0].Folder, "C:\\Music\\b\\");
    EXPECT_EQ(entries[1].Name, "a.ofr");
    EXPECT_EQ(entries[1].Folder, "C:\\Music\\a\\");
    EXPECT_EQ(entries[3].Name, "noext");
    EXPECT_TRUE(SelectedRows().empty());
}

// The first row of an empty list becomes current, unselected; later rows
// leave the current row where it is.
TEST_F(FileListTest, TheFirstRowBecomesCurrent) {
    EXPECT_EQ(list_->Current(), 0);
    Fill({"a1"});
    EXPECT_EQ(list_->Current(), 1);
    Fill({"b2", "c3"});
    EXPECT_EQ(list_->Current(), 1);
    list_->SetCurrent(3);
    AddFileEntries(*list_, {{"d4", "C:\\"}, {"e5", "C:\\"}});
    EXPECT_EQ(list_->Current(), 3);
    EXPECT_TRUE(SelectedRows().empty());

    // Emptied, by Clear or by Remove, the list starts again at its first row.
    ClearFileList(*list_);
    AddFileEntries(*list_, {{"f6", "C:\\"}, {"g7", "C:\\"}});
    EXPECT_EQ(list_->Current(), 1);
    for (int row = 1; row <= list_->Count(); ++row)
        list_->SetSelected(row, true);
    RemoveSelectedFiles(*list_);
    ASSERT_EQ(list_->Count(), 0);
    Fill({"h8"});
    EXPECT_EQ(list_->Current(), 1);
    EXPECT_TRUE(SelectedRows().empty());
}

struct RemoveCase {
    const char* What;
    std::vector<std::string> Rows;
    std::set<int> Selected;
    int Current; // 0: none
    std::vector<std::string> Left;
};

// Remove through the button and through the Delete key, on the same cases.
TEST_F(FileListTest, RemoveAndDeleteKeyTakeTheSelectedRows) {
    const std::vector<RemoveCase> cases = {
        {"nothing selected", {"a1", "b2", "c3"}, {}, 2, {"a1", "b2", "c3"}},
        {"nothing selected, the first row current as added", {"a1", "b2"}, {}, 0, {"a1", "b2"}},
        {"everything selected", {"a1", "b2", "c3"}, {1, 2, 3}, 3, {}},
        {"first and last of five", {"a1", "b2", "c3", "d4", "e5"}, {1, 5}, 5, {"b2", "c3", "d4"}},
        {"one of two rows of one file", {"same", "same"}, {2}, 0, {"same"}},
        {"empty list", {}, {}, 0, {}},
    };
    for (const bool byKey : {false, true}) {
        for (const RemoveCase& c : cases) {
            SCOPED_TRACE(std::string(c.What) + (byKey ? ", Delete key" : ", Remove button"));
            list_->Clear();
            Fill(c.Rows);
            if (c.Current)
                list_->SetCurrent(c.Current);
            for (int row : c.Selected)
                list_->SetSelected(row, true);
            if (byKey) {
                // Held down, the key repeats; only its release removes.
                for (int i = 0; i < 3; ++i)
                    SendMessageA(list_->Handle(), WM_KEYDOWN, 46, 0x40000001);
                EXPECT_EQ(list_->Count(), static_cast<int>(c.Rows.size()));
                SendMessageA(list_->Handle(), WM_KEYUP, 46, 0xC0000001);
            } else {
                SendMessageA(form_.Find("cmdRmv")->Handle(), BM_CLICK, 0, 0);
            }
            EXPECT_EQ(Names(), c.Left);
            // The current row, whichever the list view makes it, is selected.
            const int current = list_->Current();
            if (current) {
                EXPECT_EQ(SelectedRows(), std::set<int>{current});
            } else {
                EXPECT_TRUE(SelectedRows().empty());
            }
            if (std::string(c.What) == "nothing selected") {
                EXPECT_EQ(current, 2);
            }
            if (std::string(c.What) == "nothing selected, the first row current as added") {
                EXPECT_EQ(current, 1);
            }
        }
    }
}

TEST_F(FileListTest, OtherKeysDoNothing) {
    Fill({"a1", "b2"});
    list_->SetSelected(1, true);
    SendMessageA(list_->Handle(), WM_KEYUP, VK_BACK, 0xC0000001);
    SendMessageA(list_->Handle(), WM_KEYUP, 'D', 0xC0000001);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a1", "b2"}));
}

// Ctrl+A as the user types it selects every row and leaves the current row;
// Delete then takes them all out.
TEST_F(FileListTest, CtrlASelectsEveryRow) {
    Fill({"a1", "b2", "c3"});
    list_->SetCurrent(2);
    list_->SetSelected(3, true);
    SetForegroundWindow(form_.Handle());
    list_->SetFocus();
    ASSERT_EQ(GetFocus(), list_->Handle());
    TypeKeys({VK_CONTROL, 'A'});
    EXPECT_EQ(SelectedRows(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(list_->Current(), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a1", "b2", "c3"}));
    TypeKeys({VK_DELETE});
    EXPECT_EQ(list_->Count(), 0);

    // With Alt held it is not the list's shortcut.
    Fill({"d4", "e5"});
    TypeKeys({VK_CONTROL, VK_MENU, 'A'});
    EXPECT_TRUE(SelectedRows().empty());
    TypeKeys({VK_CONTROL, 'A'});
    EXPECT_EQ(SelectedRows(), (std::set<int>{1, 2})) << "on an empty list's new rows too";
}

TEST_F(FileListTest, ClearEmptiesFocusesAndFitsTheColumn) {
    Fill({"a1", "b2"});
    form_.Find("cmdRmv")->SetFocus();
    list_->SetColumnWidth(1, 600);
    ClearFileList(*list_);
    EXPECT_EQ(list_->Count(), 0);
    EXPECT_EQ(GetFocus(), list_->Handle());
    RECT client;
    GetClientRect(list_->Handle(), &client);
    EXPECT_EQ(ListView_GetColumnWidth(list_->Handle(), 0), client.right);
    form_.Find("cmdRmv")->SetFocus();
    ClearFileList(*list_);
    EXPECT_EQ(GetFocus(), list_->Handle()) << "also when the list was empty";
}

} // namespace
