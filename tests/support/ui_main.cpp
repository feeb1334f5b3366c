// The window tests: real windows under Wine, on the display the test run
// provides.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>

namespace {

// Wine waits up to two seconds for a window manager to withdraw each managed
// window that is hidden or destroyed; the test display has no window manager.
// Unmanaged windows behave the same for the tests and go at once. Wine reads
// the setting when a program starts, so a run of its own writes it first.
constexpr const char* kPrepareSwitch = "--prepare-wine";

void UseUnmanagedWindowsUnderWine() {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER,
                        "Software\\Wine\\AppDefaults\\ombrel_ui_tests.exe\\X11 Driver", 0, nullptr,
                        0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kPrepareSwitch) == 0) {
        UseUnmanagedWindowsUnderWine();
        return 0;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
