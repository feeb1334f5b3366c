#include "app/window_services.h"

#include <shellapi.h>

WindowServices WithDefaults(WindowServices services) {
    if (!services.ShowMessage) {
        services.ShowMessage = [](HWND owner, const std::string& text) {
            MessageBoxA(owner, text.c_str(), "Ombrel", MB_OK);
        };
    }
    // The shell's answer is not looked at: a target that no program handles
    // simply opens nothing.
    if (!services.OpenLink) {
        services.OpenLink = [](HWND owner, const std::string& target) {
            ShellExecuteA(owner, "Open", target.c_str(), "", "", SW_SHOWNORMAL);
        };
    }
    return services;
}
