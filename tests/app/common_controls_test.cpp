#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// The program's manifest asks for the common controls version 6; the window
// tests carry the same manifest, so their windows are the program's. The
// system then takes comctl32.dll from that side-by-side assembly, not from its
// own folder, where version 5 lies.
TEST(CommonControls, TheWindowsUseVersion6) {
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof data;
    EXPECT_TRUE(FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         "comctl32.dll", &data));

    char loaded[MAX_PATH] = "", system[MAX_PATH] = "";
    ASSERT_TRUE(GetModuleFileNameA(GetModuleHandleA("comctl32.dll"), loaded, MAX_PATH));
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_NE(lstrcmpiA(loaded, (std::string(system) + "\\comctl32.dll").c_str()), 0) << loaded;
}
