// How long the file list takes to fill, under Wine with real windows: a
// folder of 10,000 WAV files dropped on it, an Add Files of 2,000 names from a
// folder of as many (the dialog's part shown apart), and 1,000 rows added with
// and without the list's drawing held.
// Usage: make bench-ui
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "commands/file_list.h"
#include "test_folder.h"
#include "user_actions.h"

namespace {

constexpr int kDroppedFiles = 10000;
constexpr int kPickedFiles = 2000;
constexpr int kDrawnRows = 1000; // each drawn on its own, they take long

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string Name(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "track %05d of a long album.wav", i);
    return name;
}

std::unique_ptr<MainWindow> OpenWindow(const TestFolder& program) {
    AppServices services;
    services.ShowMessage = [](const std::string& text, UINT) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    };
    auto window = std::make_unique<MainWindow>(program.Path(), services);
    window->Show();
    return window;
}

void Report(const char* what, double ms, int rows) {
    std::printf("%-58s %8.0f ms  (%d rows)\n", what, ms, rows);
}

// When the open-files dialog's window went: it has its answer then. A hook
// that sees every message would slow each of them down under Wine; this one
// sees windows come and go only.
double dialogGone = 0;

LRESULT CALLBACK NoteDialogGone(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND) {
        char name[16] = {};
        GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof name);
        if (std::string(name) == "#32770")
            dialogGone = Now();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    const TestFolder program("bench");
    const TestFolder music("bench");
    const TestFolder album("bench");
    for (int i = 0; i < kDroppedFiles; ++i)
        WriteFileBytes(music / Name(i), "");
    for (int i = 0; i < kPickedFiles; ++i)
        WriteFileBytes(album / Name(i), "");

    auto window = OpenWindow(program);
    auto& list = window->Form().Get<ui::ListView>("lvMp3");

    double start = Now();
    DropPaths(list.Handle(), {music.Path()});
    Report("drop of a folder of 10,000 WAV files", Now() - start, list.Count());

    list.Clear();
    std::string typed;
    for (int i = 0; i < kPickedFiles; ++i)
        typed += "\"" + Name(i) + "\" ";
    const HWND main = window->Form().Handle();
    double confirmed = 0, filled = 0;
    const HHOOK hook = SetWindowsHookExA(WH_CBT, NoteDialogGone, nullptr, GetCurrentThreadId());
    WithUser(
        [&] {
            SendMessageA(window->Form().Find("cmdAdd")->Handle(), BM_CLICK, 0, 0);
            filled = Now();
        },
        [&] {
            const HWND dialog = WaitForDialog(main);
            if (!dialog || !GoToFolder(dialog, album.Path()))
                return;
            PutText(FileNameBox(dialog), typed);
            confirmed = Now();
            PressKey(FileNameBox(dialog), VK_RETURN);
            WaitUntilGone(dialog);
        });
    UnhookWindowsHookEx(hook);
    const int picked = list.Count();
    Report("Add Files of 2,000 names, Enter to the list filled", filled - confirmed, picked);
    Report("  the dialog reading the names", dialogGone - confirmed, picked);
    Report("  then the dialog closing and the list taking them", filled - dialogGone, picked);

    std::vector<FileEntry> entries;
    for (int i = 0; i < kDrawnRows; ++i)
        entries.push_back({Name(i), music.Path() + "\\"});
    list.Clear();
    start = Now();
    AddFileEntries(list, entries);
    Report("1,000 rows added with the drawing held", Now() - start, list.Count());
    list.Clear();
    start = Now();
    for (const FileEntry& entry : entries)
        AddFileEntry(list, entry);
    Report("1,000 rows added one by one, each drawn", Now() - start, list.Count());

    SendMessageA(main, WM_CLOSE, 0, 0);
    SetCurrentDirectoryA(TestProgramFolder().c_str());
    return 0;
}
