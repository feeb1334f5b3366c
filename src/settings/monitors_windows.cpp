#include "settings/monitors.h"

namespace {

using EnumDisplayMonitorsFn = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

struct MultiMonitorFunctions {
    EnumDisplayMonitorsFn Enumerate = nullptr;
    GetMonitorInfoFn Info = nullptr;
};

const MultiMonitorFunctions& Functions() {
    static const MultiMonitorFunctions functions = [] {
        MultiMonitorFunctions f;
        if (HMODULE user = GetModuleHandleA("user32.dll")) {
            f.Enumerate = reinterpret_cast<EnumDisplayMonitorsFn>(
                reinterpret_cast<void*>(GetProcAddress(user, "EnumDisplayMonitors")));
            f.Info = reinterpret_cast<GetMonitorInfoFn>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetMonitorInfoA")));
        }
        return f;
    }();
    return functions;
}

ScreenRect FromRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
}

struct Collected {
    GetMonitorInfoFn Info;
    std::vector<MonitorArea> Monitors;
};

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& collected = *reinterpret_cast<Collected*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (collected.Info(monitor, &info))
        collected.Monitors.push_back({FromRect(info.rcMonitor), FromRect(info.rcWork)});
    return TRUE;
}

} // namespace

MonitorArea PrimaryScreen() {
    const ScreenRect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT work;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        return {screen, screen};
    return {screen, FromRect(work)};
}

std::vector<MonitorArea> DisplayMonitors() {
    const MultiMonitorFunctions& f = Functions();
    if (f.Enumerate && f.Info) {
        Collected collected{f.Info, {}};
        f.Enumerate(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&collected));
        if (!collected.Monitors.empty())
            return collected.Monitors;
    }
    return {PrimaryScreen()};
}

// A minimised or maximised window has its place from the system.
bool BringIntoView(HWND window) {
    RECT r;
    if (IsIconic(window) || IsZoomed(window) || !GetWindowRect(window, &r))
        return false;
    const ScreenRect now = FromRect(r);
    const ScreenRect placed = PlaceInView(now, DisplayMonitors());
    if (placed == now)
        return false;
    return SetWindowPos(window, nullptr, placed.Left, placed.Top, placed.Width(), placed.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}
