#include "user_actions.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/form.h"

namespace {

constexpr DWORD kPatience = 20000; // ms
constexpr DWORD kPoll = 10;        // ms

DWORD testThread = 0;
std::atomic<bool> openReturned{false};
std::optional<RECT> firstMove;

template <class Done> bool WaitFor(Done done) {
    for (DWORD waited = 0; waited < kPatience; waited += kPoll) {
        if (done())
            return true;
        Sleep(kPoll);
    }
    return done();
}

bool IsDialog(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == "#32770";
}

std::vector<HWND> DialogsOf(DWORD thread) {
    std::vector<HWND> dialogs;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM found) WINAPI -> BOOL {
            if (IsDialog(window) && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

} // namespace

void DropPaths(HWND window, const std::vector<std::string>& paths) {
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL drop = GlobalAlloc(GHND, size);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    char* next = reinterpret_cast<char*>(files) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(next, path.c_str(), path.size() + 1);
        next += path.size() + 1;
    }
    GlobalUnlock(drop);
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

void WithUser(const std::function<void()>& open, const std::function<void()>& steps) {
    testThread = GetCurrentThreadId();
    openReturned = false;
    std::thread user([&] {
        steps();
        // Whatever the steps left open goes once open has had time to return.
        WaitFor([] { return openReturned.load(); });
        for (int round = 0; round < 10 && !openReturned; ++round) {
            for (HWND dialog : DialogsOf(testThread))
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            Sleep(500);
        }
    });
    open();
    openReturned = true;
    user.join();
}

HWND WaitForDialog(HWND owner) {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND dialog : DialogsOf(testThread)) {
            if (GetWindow(dialog, GW_OWNER) == owner && IsWindowEnabled(dialog)) {
                found = dialog;
                return true;
            }
        }
        return openReturned.load();
    });
    return found;
}

bool WaitUntil(const std::function<bool()>& done) {
    return WaitFor(done);
}

bool WaitUntilGone(HWND window) {
    return WaitFor([&] { return !IsWindow(window); });
}

void PressKey(HWND window, UINT key) {
    const UINT scan = MapVirtualKeyA(key, 0);
    PostMessageA(window, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageA(window, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

void HandlePendingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!ui::TranslateFormMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void TypeKeys(const std::vector<UINT>& keys) {
    std::vector<INPUT> inputs;
    for (std::size_t i = 0; i < 2 * keys.size(); ++i) {
        const bool up = i >= keys.size();
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(up ? keys[2 * keys.size() - 1 - i] : keys[i]);
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    WaitFor([&] {
        HandlePendingMessages();
        for (const UINT key : keys) {
            if (GetKeyState(static_cast<int>(key)) & 0x8000)
                return false;
        }
        return (HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) == 0;
    });
}

std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void PutText(HWND window, const std::string& text) {
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The Explorer-style dialog has its name box as an edit inside the combo box
// cmb13 (or inside that combo's own combo); the older layout as edt1.
HWND FileNameBox(HWND dialog) {
    HWND edit = FindWindowExA(GetDlgItem(dialog, 0x47c), nullptr, "Edit", nullptr);
    if (!edit) {
        if (HWND inner = FindWindowExA(GetDlgItem(dialog, 0x47c), nullptr, "ComboBox", nullptr))
            edit = FindWindowExA(inner, nullptr, "Edit", nullptr);
    }
    return edit ? edit : GetDlgItem(dialog, 0x480);
}

std::string DialogFolder(HWND dialog) {
    char folder[MAX_PATH] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    return folder;
}

namespace {

LRESULT CALLBACK WatchMoves(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_WINDOWPOSCHANGED && !firstMove &&
        IsDialog(call->hwnd)) {
        const auto* place = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        RECT now;
        if ((place->flags & (SWP_NOSIZE | SWP_NOMOVE)) == SWP_NOSIZE &&
            GetWindowRect(call->hwnd, &now))
            firstMove = now;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

DialogMoveWatch::DialogMoveWatch()
    : hook_(SetWindowsHookExA(WH_CALLWNDPROC, WatchMoves, nullptr, GetCurrentThreadId())) {
    firstMove.reset();
}

DialogMoveWatch::~DialogMoveWatch() {
    UnhookWindowsHookEx(hook_);
}

std::optional<RECT> DialogMoveWatch::FirstMove() const {
    return firstMove;
}

bool GoToFolder(HWND dialog, const std::string& folder) {
    const HWND box = FileNameBox(dialog);
    PutText(box, folder);
    PressKey(box, VK_RETURN);
    return WaitFor([&] { return lstrcmpiA(DialogFolder(dialog).c_str(), folder.c_str()) == 0; });
}
