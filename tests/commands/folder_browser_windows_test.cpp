#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/folder_browser.h"
#include "shown_main_window.h"
#include "base/handles.h"
#include "user_actions.h"

namespace {

// The shell's item for a file-system path.
ShellMemory<ITEMIDLIST> ItemOf(const std::string& path) {
    IShellFolder* desktop = nullptr;
    ITEMIDLIST* item = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
        std::wstring wide(path.begin(), path.end());
        desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, &item, nullptr);
        desktop->Release();
    }
    return ShellMemory<ITEMIDLIST>(item);
}

ShellMemory<ITEMIDLIST> SpecialItem(int folder) {
    ITEMIDLIST* item = nullptr;
    SHGetSpecialFolderLocation(nullptr, folder, &item);
    return ShellMemory<ITEMIDLIST>(item);
}

TEST(FolderPathOf, EndsAFolderWithOneBackslash) {
    CoInitialize(nullptr);
    const TestFolder folder("browse");
    struct Case {
        const char* what;
        ShellMemory<ITEMIDLIST> item;
        std::string path;
    } cases[] = {
        {"a folder", ItemOf(folder.Path()), folder.Path() + "\\"},
        {"a drive root keeps its single backslash", ItemOf("C:\\"), "C:\\"},
        {"a place without a file-system path", SpecialItem(CSIDL_DRIVES), ""},
        {"no item", ShellMemory<ITEMIDLIST>(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderPathOf(c.item.Get()), c.path) << c.what;
    CoUninitialize();
}

// A folder of its own in the root of drive C:, away from the temporary
// folder, in which the other tests come and go.
class OutsideTemp {
  public:
    OutsideTemp() : path_("C:\\ombrel-out-" + std::to_string(GetCurrentProcessId())) {
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    OutsideTemp(const OutsideTemp&) = delete;
    OutsideTemp& operator=(const OutsideTemp&) = delete;
    ~OutsideTemp() { RemoveDirectoryA(path_.c_str()); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

class BrowseTest : public ShownMainWindowTest {
  protected:
    BrowseTest() : ShownMainWindowTest("browse") {}
    void SetUp() override {
        ShownMainWindowTest::SetUp();
        SendMessageA(window_->Form().Find("chkOutput")->Handle(), BM_CLICK, 0, 0);
    }

    OutsideTemp out_;
};

// "..." through the real browser: a folder picked there and confirmed with
// Enter replaces the output folder; Esc leaves it as it was.
TEST_F(BrowseTest, ThePickedFolderReplacesTheOutputFolder) {
    struct Case {
        const char* what;
        std::string before;
        std::string pick; // empty: Esc
        std::string after;
    } cases[] = {
        {"a folder", "D:\\old", out_.Path(), out_.Path() + "\\"},
        {"a drive root", "D:\\old", "C:\\", "C:\\"},
        {"cancelled", "D:\\old", "", "D:\\old"},
        {"cancelled with an empty box", "", "", ""},
    };
    const HWND main = window_->Form().Handle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_->SetOutputText(c.before);
        std::string caption, title;
        WithUser([&] { SendMessageA(window_->Form().Find("Command1")->Handle(), BM_CLICK, 0, 0); },
                 [&] {
                     const HWND dialog = WaitForDialog(main);
                     if (!dialog)
                         return;
                     caption = WindowText(dialog);
                     for (HWND child = nullptr;
                          (child = FindWindowExA(dialog, child, "Static", nullptr)) != nullptr;) {
                         if (!WindowText(child).empty())
                             title = WindowText(child);
                     }
                     const HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
                     // The browser finds a folder by walking the shell's tree
                     // down to it, which fails while another program changes
                     // a folder on the way: the user picks it again.
                     if (!c.pick.empty()) {
                         WaitUntil([&] {
                             SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE,
                                          reinterpret_cast<LPARAM>(c.pick.c_str()));
                             return TreeView_GetSelection(tree) != TreeView_GetRoot(tree);
                         });
                     }
                     PressKey(tree, c.pick.empty() ? VK_ESCAPE : VK_RETURN);
                     WaitUntilGone(dialog);
                 });
        EXPECT_FALSE(caption.empty()) << "the browser was shown";
        EXPECT_EQ(title, "Select an output directory");
        EXPECT_EQ(window_->OutputText(), c.after);
    }
}

} // namespace
