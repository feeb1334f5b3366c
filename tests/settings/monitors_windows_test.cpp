// The monitors as the system names them, and a window brought into view.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "settings/monitors.h"

namespace {

TEST(MonitorsTest, AWindowOutOfSightComesIntoTheWorkArea) {
    const std::vector<MonitorArea> monitors = DisplayMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].Monitor, PrimaryScreen().Monitor);
    EXPECT_EQ(monitors[0].Work, PrimaryScreen().Work);
    const ScreenRect work = monitors[0].Work;

    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, work.Right + 3000, 200, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(BringIntoView(window));
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, work.Right - 400);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_FALSE(BringIntoView(window));
    DestroyWindow(window);
}


} // namespace
