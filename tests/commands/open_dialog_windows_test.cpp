#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/open_answer.h"
#include "commands/open_dialog.h"
#include "shown_main_window.h"
#include "user_actions.h"

namespace {


constexpr int kFileTypeBox = 0x470; // cmb1

// What the user saw of a dialog.
struct Seen {
    bool Found = false;
    std::string Caption;
    std::vector<std::string> Filters;
    int Filter = -1;
};

Seen Look(HWND dialog) {
    Seen seen;
    seen.Found = dialog != nullptr;
    if (!dialog)
        return seen;
    seen.Caption = WindowText(dialog);
    const HWND types = GetDlgItem(dialog, kFileTypeBox);
    const int count = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        seen.Filters.push_back(text);
    }
    seen.Filter = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
    return seen;
}

// The name box's text for a list of names: each in double quotes.
std::string Quoted(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += "\"" + name + "\" ";
    return text;
}

// Names of the given length, the number first so that their order shows.
std::vector<std::string> LongNames(int count, std::size_t length) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d ", i);
        std::string name = number;
        name.resize(length - 4, 'n');
        names.push_back(name + ".wav");
    }
    return names;
}

class AddFilesTest : public ShownMainWindowTest {
  protected:
    AddFilesTest() : ShownMainWindowTest("addfiles") {}
    void TearDown() override {
        ShownMainWindowTest::TearDown();
        // The dialog leaves the process in the folder last shown.
        SetCurrentDirectoryA(TestProgramFolder().c_str());
    }

    HWND Main() const { return window_->Form().Handle(); }
    HWND Button() const { return window_->Form().Find("cmdAdd")->Handle(); }

    // Clicks Add Files; the user's steps get the dialog once it is shown.
    void AddFiles(const std::function<void(HWND dialog)>& user) {
        const DialogMoveWatch moves;
        WithUser([&] { SendMessageA(Button(), BM_CLICK, 0, 0); },
                 [&] {
                     const HWND dialog = WaitForDialog(Main());
                     seen_ = Look(dialog);
                     if (dialog)
                         user(dialog);
                 });
        moved_ = moves.FirstMove();
    }
    // In the dialog: goes to the folder, types the names and presses Enter.
    static void Choose(HWND dialog, const std::string& folder, const std::string& names) {
        if (!GoToFolder(dialog, folder))
            return;
        PutText(FileNameBox(dialog), names);
        PressKey(FileNameBox(dialog), VK_RETURN);
    }
    static void Cancel(HWND dialog) { PressKey(FileNameBox(dialog), VK_ESCAPE); }

    bool ColumnFitted() const {
        RECT client;
        GetClientRect(list_->Handle(), &client);
        return ListView_GetColumnWidth(list_->Handle(), 0) == client.right;
    }
    // Centred for the size it had when first activated: Wine's dialog adjusts
    // its size once more after that.
    void ExpectCentredOn(const RECT& span) const {
        ASSERT_TRUE(moved_);
        const RECT& at = *moved_;
        EXPECT_EQ(at.left, CentredStart(span.left, span.right - span.left, at.right - at.left));
        EXPECT_EQ(at.top, CentredStart(span.top, span.bottom - span.top, at.bottom - at.top));
    }
    void ExpectCentredOnTheScreen() const {
        ExpectCentredOn({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    }

    TestFolder music_{"music"};
    Seen seen_;
    std::optional<RECT> moved_; // where the dialog was centred
};

// Picks a filter in the dialog's file type box as a click in its list does.
void PickFilter(HWND dialog, int index) {
    const HWND types = GetDlgItem(dialog, kFileTypeBox);
    SendMessageA(types, CB_SETCURSEL, index, 0);
    for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, code),
                     reinterpret_cast<LPARAM>(types));
}

TEST_F(AddFilesTest, PickedFilesAreAppendedInTheDialogsOrder) {
    for (const char* name : {"a.wav", "b.wav", "c d.ofr"})
        WriteFileBytes(music_ / name, "x");
    const std::string root = "C:\\";
    const std::string rootName = "ombrel-root-" + std::to_string(GetCurrentProcessId());
    WriteFileBytes(root + rootName + "-1.wav", "x");
    WriteFileBytes(root + rootName + "-2.ofr", "x");
    const std::string music = music_.Path() + "\\";

    struct Case {
        const char* what;
        std::string folder;
        std::string typed;
        bool prompt; // the name is of no file: the dialog asks first
        Entries added;
    } cases[] = {
        {"one file", music_.Path(), "b.wav", false, {{"b.wav", music}}},
        {"three files",
         music_.Path(),
         Quoted({"c d.ofr", "a.wav", "b.wav"}),
         false,
         {{"c d.ofr", music}, {"a.wav", music}, {"b.wav", music}}},
        {"files in a drive root",
         root,
         Quoted({rootName + "-1.wav", rootName + "-2.ofr"}),
         false,
         {{rootName + "-1.wav", root}, {rootName + "-2.ofr", root}}},
        {"a file that does not exist, confirmed in the prompt",
         music_.Path(),
         "new.wav",
         true,
         {{"new.wav", music}}},
    };
    Entries expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool prompted = false;
        SetFocus(Button());
        AddFiles([&](HWND dialog) {
            Choose(dialog, c.folder, c.typed);
            if (c.prompt) {
                if (const HWND prompt = WaitForDialog(dialog)) {
                    prompted = true;
                    PressKey(prompt, VK_RETURN); // Yes
                }
            }
            WaitUntilGone(dialog);
        });
        ASSERT_TRUE(seen_.Found);
        EXPECT_EQ(seen_.Caption, "Open");
        EXPECT_EQ(seen_.Filters, (std::vector<std::string>{
                                     "WAVE and OFR files (*.wav, *.ofr)", "WAVE files (*.wav)",
                                     "OFR files (*.ofr)", "All files (*.*)"}));
        ExpectCentredOnTheScreen();
        EXPECT_EQ(prompted, c.prompt);
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(Rows(), expected);
        EXPECT_TRUE(ColumnFitted());
        // The first row came in as the current one; it is left unselected,
        // and the list has the focus.
        EXPECT_EQ(list_->Current(), 1);
        EXPECT_FALSE(list_->Selected(1));
        EXPECT_EQ(GetFocus(), list_->Handle());
    }
    DeleteFileA((root + rootName + "-1.wav").c_str());
    DeleteFileA((root + rootName + "-2.ofr").c_str());
}

TEST_F(AddFilesTest, CancelAddsNothing) {
    // An empty list: the column is fitted, the focus stays where it was.
    SetFocus(Button());
    ListView_SetColumnWidth(list_->Handle(), 0, 40);
    AddFiles([](HWND dialog) { Cancel(dialog); });
    ASSERT_TRUE(seen_.Found);
    EXPECT_EQ(list_->Count(), 0);
    EXPECT_TRUE(ColumnFitted());
    EXPECT_NE(GetFocus(), list_->Handle());

    // With rows: the current row is deselected and the list focused; the
    // first row is current as the rows came in.
    window_->AddFiles({{"a.wav", "C:\\M\\"}, {"b.wav", "C:\\M\\"}});
    list_->SetSelected(1, true);
    SetFocus(Button());
    AddFiles([](HWND dialog) { Cancel(dialog); });
    EXPECT_FALSE(list_->Selected(1));
    EXPECT_EQ(GetFocus(), list_->Handle());

    list_->SetCurrent(2);
    list_->SetSelected(1, true);
    list_->SetSelected(2, true);
    SetFocus(Button());
    AddFiles([](HWND dialog) { Cancel(dialog); });
    EXPECT_EQ(Rows(), (Entries{{"a.wav", "C:\\M\\"}, {"b.wav", "C:\\M\\"}}));
    EXPECT_TRUE(list_->Selected(1));
    EXPECT_FALSE(list_->Selected(2));
    EXPECT_EQ(GetFocus(), list_->Handle());
}

// Far more than 2,048 characters: every name comes back, in order.
TEST_F(AddFilesTest, ALongSelectionComesBackWhole) {
    const std::vector<std::string> names = LongNames(300, 56);
    for (const std::string& name : names)
        WriteFileBytes(music_ / name, "");
    const std::string typed = Quoted(names);
    ASSERT_GT(typed.size(), 17000u);
    AddFiles([&](HWND dialog) {
        Choose(dialog, music_.Path(), typed);
        WaitUntilGone(dialog);
    });
    Entries expected;
    for (const std::string& name : names)
        expected.emplace_back(name, music_.Path() + "\\");
    EXPECT_EQ(Rows(), expected);
}

// A selection longer than the dialog's first buffer: the dialog opens again
// with a larger one, and what the user picks then comes back whole.
TEST_F(AddFilesTest, ASelectionLongerThanTheBufferOpensTheDialogAgain) {
    const std::vector<std::string> names = LongNames(340, 200);
    for (const std::string& name : names)
        WriteFileBytes(music_ / name, "");
    const std::string typed = Quoted(names);
    ASSERT_GT(typed.size(), 65536u);
    int shown = 0;
    AddFiles([&](HWND dialog) {
        for (; dialog && shown < 3; dialog = WaitForDialog(Main())) {
            ++shown;
            Choose(dialog, music_.Path(), typed);
            if (!WaitUntilGone(dialog))
                return;
        }
    });
    EXPECT_EQ(shown, 2);
    Entries expected;
    for (const std::string& name : names)
        expected.emplace_back(name, music_.Path() + "\\");
    EXPECT_EQ(Rows(), expected);
}

TEST_F(AddFilesTest, TheNextDialogOpensWithTheFilterLastChosen) {
    WriteFileBytes(music_ / "a.wav", "x");
    AddFiles([&](HWND dialog) {
        PickFilter(dialog, 1);
        Choose(dialog, music_.Path(), "a.wav");
        WaitUntilGone(dialog);
    });
    ASSERT_EQ(list_->Count(), 1);
    AddFiles([](HWND dialog) { Cancel(dialog); });
    EXPECT_EQ(seen_.Filter, 1) << "WAVE files (*.wav)";

    // Back to the first filter for the dialogs that follow.
    AddFiles([&](HWND dialog) {
        PickFilter(dialog, 0);
        Choose(dialog, music_.Path(), "a.wav");
        WaitUntilGone(dialog);
    });
    AddFiles([](HWND dialog) { Cancel(dialog); });
    EXPECT_EQ(seen_.Filter, 0);
}

// The front with no filter of its own, centred over its owner.
TEST_F(AddFilesTest, ShowOpenDialogCentresOverItsOwner) {
    SetWindowPos(Main(), nullptr, 37, 51, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT owner;
    GetWindowRect(Main(), &owner);
    OpenFileResult result;
    const DialogMoveWatch moves;
    WithUser([&] { result = ShowOpenDialog(Main(), "", true); },
             [&] {
                 const HWND dialog = WaitForDialog(Main());
                 seen_ = Look(dialog);
                 if (dialog)
                     Cancel(dialog);
             });
    moved_ = moves.FirstMove();
    ASSERT_TRUE(seen_.Found);
    EXPECT_EQ(seen_.Filters, std::vector<std::string>{"All Files (*.*)"});
    ExpectCentredOn(owner);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Count(), 0);
    EXPECT_EQ(result.Directory, "");
}

} // namespace
