// Ombrel's start: the main window, shown at once, and the message loop until
// it closes.
#include <windows.h>

#include <commctrl.h>

#include "app/main_window.h"
#include "jobs/script_runner.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    MainWindow window(ProgramFolder());
    window.Form().SetQuitOnClose(true);
    window.Show();
    if (!window.Form().Loaded()) {
        MessageBoxA(nullptr, "The main window cannot be created.", "Ombrel", MB_ICONSTOP | MB_OK);
        return 1;
    }
    return ui::RunMessageLoop();
}
