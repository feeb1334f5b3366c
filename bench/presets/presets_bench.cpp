// The main window with a long presets.cfg: how long it takes to show, and to
// close with the list as loaded (the file stays as it is) and after one "+"
// (the file is written anew). One row per list length, the figures side by
// side. Run it with `make bench-presets`.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "test_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Handles what the window has queued, so that a step's time includes it.
void Settle() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct Times {
    double Show = 0, Close = 0;
};

// Opens the window on the program folder, optionally adds a preset, closes it.
Times OpenAndClose(const std::string& folder, bool add, int* warnings) {
    AppServices services;
    services.ShowMessage = [warnings](const std::string&, UINT) { ++*warnings; };
    services.Versions = [] { return VersionFlags{}; };
    Times times;
    auto start = Clock::now();
    auto window = std::make_unique<MainWindow>(folder, services);
    window->Show();
    Settle();
    times.Show = Since(start);
    if (add) {
        window->Form().Find("cmbPreset")->Set("Text", std::string("--one more"));
        SendMessageA(window->Form().Find("cmd_AddPreset")->Handle(), BM_CLICK, 0, 0);
    }
    start = Clock::now();
    SendMessageA(window->Form().Handle(), WM_CLOSE, 0, 0);
    window.reset();
    Settle();
    times.Close = Since(start);
    return times;
}

} // namespace

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    std::printf("%9s %9s %17s %15s\n", "presets", "show", "close, unchanged", "close after +");
    for (const int count : {1000, 10000, 100000}) {
        TestFolder folder("presets bench");
        std::string file;
        for (int i = 0; i < count; ++i)
            file += "--preset " + std::to_string(i % 5) + " --option-" + std::to_string(i) + "\r\n";
        WriteFileBytes(folder / "presets.cfg", file);
        int warnings = 0;
        const Times unchanged = OpenAndClose(folder.Path(), false, &warnings);
        const Times added = OpenAndClose(folder.Path(), true, &warnings);
        std::printf("%9d %8.2fs %16.2fs %14.2fs%s\n", count, unchanged.Show, unchanged.Close,
                    added.Close, warnings ? "  (a warning was shown)" : "");
    }
    return 0;
}
