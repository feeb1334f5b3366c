#include "app/services.h"

#include <shellapi.h>

#include <utility>

#include "jobs/os_version.h"

AppServices WithRealServices(AppServices services, std::function<HWND()> owner) {
    if (!services.ShowMessage) {
        services.ShowMessage = [owner](const std::string& text, UINT icon) {
            MessageBoxA(owner ? owner() : nullptr, text.c_str(), "Ombrel", icon | MB_OK);
        };
    }
    if (!services.Start)
        services.Start = StartBatchFile;
    if (!services.Versions)
        services.Versions = ReadVersionFlags;
    if (!services.OpenLink) {
        // ShellExecuteA answers a number above 32 when it succeeds.
        services.OpenLink = [owner](const std::string& target) {
            const auto answer = reinterpret_cast<INT_PTR>(ShellExecuteA(
                owner ? owner() : nullptr, "Open", target.c_str(), "", "", SW_SHOWNORMAL));
            return answer > 32;
        };
    }
    if (!services.OpenFiles) {
        services.OpenFiles = [owner](const std::string& filter, bool centerOverOwner) {
            return ShowOpenDialog(owner ? owner() : nullptr, filter, centerOverOwner);
        };
    }
    if (!services.BrowseFolder) {
        services.BrowseFolder = [owner](const std::string& title) {
            return BrowseForFolder(owner ? owner() : nullptr, title);
        };
    }
    return services;
}

GoServices GoPart(const AppServices& services) {
    GoServices go;
    go.ShowWarning = [show = services.ShowMessage](const std::string& text) {
        show(text, MB_ICONEXCLAMATION);
    };
    go.Start = services.Start;
    go.Versions = services.Versions;
    return go;
}
