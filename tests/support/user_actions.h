#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

// What a user does, played by the tests: drops from the shell, and the part
// of the user in a modal dialog that the test's own thread sits in (those
// steps run on a thread of their own and find the dialog there).

// Drops the paths on the window as the shell does: a WM_DROPFILES message
// with a drop handle holding them, which the receiver ends.
void DropPaths(HWND window, const std::vector<std::string>& paths);

// Runs open on this thread while steps run on another; both have ended when
// it returns. A dialog of this thread that is still open once the steps are
// done is cancelled, so that a failing test cannot hang.
void WithUser(const std::function<void()>& open, const std::function<void()>& steps);

// Waits for a visible dialog window (class "#32770") of the test's thread
// owned by the given window; nullptr when the call that WithUser runs has
// returned first, or none appears within 20 seconds.
HWND WaitForDialog(HWND owner);

// Waits until done answers true, asking it every few milliseconds; false when
// it has not after 20 seconds.
bool WaitUntil(const std::function<bool()>& done);

// Waits until the window has gone; false when it is still there after 20 s.
bool WaitUntilGone(HWND window);

// A key pressed and released while the window has the focus.
void PressKey(HWND window, UINT key);

// Handles every message that waits for this thread, paints among them, as the
// program's loop does.
void HandlePendingMessages();

// Keys pressed in this order and released in the reverse order, as a user
// types a shortcut: through the system's input, to the window with the focus.
// Returns once this thread has handled them.
void TypeKeys(const std::vector<UINT>& keys);

// The window's text, and a text put into it whole, as a paste would.
std::string WindowText(HWND window);
void PutText(HWND window, const std::string& text);

// The open-files dialog's file name box, and the folder that it shows.
HWND FileNameBox(HWND dialog);
std::string DialogFolder(HWND dialog);

// Watches, while it lives, where dialog windows of this thread are moved to
// with their size kept, and remembers the first such place, with the size the
// dialog had then.
class DialogMoveWatch {
  public:
    DialogMoveWatch();
    DialogMoveWatch(const DialogMoveWatch&) = delete;
    DialogMoveWatch& operator=(const DialogMoveWatch&) = delete;
    ~DialogMoveWatch();
    std::optional<RECT> FirstMove() const;

  private:
    HHOOK hook_;
};

// Goes to a folder in the open-files dialog: its path typed and confirmed.
// False when the dialog does not show it within 20 seconds.
bool GoToFolder(HWND dialog, const std::string& folder);
