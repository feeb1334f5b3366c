// Ombrel's start: the main window, shown at once, and the message loop until
// it closes.
#include <windows.h>

#include <commctrl.h>

#include "app/main_window.h"
#include "files/program_folder.h"

namespace {

// InitCommonControlsEx came with comctl32 4.70; the first Windows 95 has only
// InitCommonControls, which registers the list view and tooltips as well.
void RegisterCommonControls() {
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    HMODULE comctl32 = GetModuleHandleA("comctl32.dll");
    const auto initEx = comctl32 ? reinterpret_cast<InitEx>(reinterpret_cast<void*>(
                                       GetProcAddress(comctl32, "InitCommonControlsEx")))
                                 : nullptr;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    if (!initEx || !initEx(&controls))
        InitCommonControls();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RegisterCommonControls();
    MainWindow window(RunFolders());
    window.Form().SetQuitOnClose(true);
    window.Show();
    if (!window.Form().Loaded()) {
        MessageBoxA(nullptr, "The main window cannot be created.", "Ombrel", MB_ICONSTOP | MB_OK);
        return 1;
    }
    return ui::RunMessageLoop();
}
