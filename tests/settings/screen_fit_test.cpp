#include <gtest/gtest.h>

#include <vector>

#include "settings/screen_fit.h"

namespace {

TEST(ScreenFit, AWindowThatNoWorkAreaShowsMovesIntoTheNearest) {
    const MonitorArea primary{{0, 0, 1280, 1024}, {0, 0, 1280, 994}};
    const MonitorArea right{{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}};
    struct Case {
        const char* What;
        ScreenRect Window;
        std::vector<MonitorArea> Monitors;
        ScreenRect Placed;
    };
    const std::vector<Case> cases = {
        {"inside the primary screen", {100, 100, 500, 400}, {primary}, {100, 100, 500, 400}},
        {"partly off the left edge", {-300, 50, 200, 400}, {primary}, {-300, 50, 200, 400}},
        {"on a monitor that is gone", {1500, 100, 2100, 500}, {primary}, {680, 100, 1280, 500}},
        {"on the second monitor, still there",
         {1500, 100, 2100, 500},
         {primary, right},
         {1500, 100, 2100, 500}},
        {"beyond the right monitor",
         {3000, 100, 3600, 500},
         {primary, right},
         {1960, 100, 2560, 500}},
        {"far to the left of both", {-3000, 100, -2400, 500}, {primary, right}, {0, 100, 600, 500}},
        {"below and right, into the corner",
         {2000, 3000, 2400, 3300},
         {primary},
         {880, 694, 1280, 994}},
        {"only over the task bar", {100, 996, 500, 1020}, {primary}, {100, 970, 500, 994}},
        {"larger than the work area", {2000, 0, 4000, 2000}, {primary}, {0, 0, 1280, 994}},
        {"no monitor known", {5000, 5000, 5400, 5300}, {}, {5000, 5000, 5400, 5300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const ScreenRect placed = PlaceInView(c.Window, c.Monitors);
        EXPECT_EQ(placed, c.Placed)
            << placed.Left << "," << placed.Top << "," << placed.Right << "," << placed.Bottom;
    }
}


} // namespace
