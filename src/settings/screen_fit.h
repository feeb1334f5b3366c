#pragma once
#include <vector>

// Keeps a restored window where the user can reach it: a window left on a
// monitor that has been unplugged since would otherwise open out of sight.
// Pure rectangles in screen pixels, so that it builds natively.

// A rectangle with its right and bottom edges outside, as the system's.
struct ScreenRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const ScreenRect&) const = default;
};

// A monitor: its whole area and the part not covered by task bars.
struct MonitorArea {
    ScreenRect Monitor;
    ScreenRect Work;
};

// The window unchanged when it shares a pixel with the work area of any
// monitor. Otherwise moved, as little as it takes, into the work area of the
// monitor nearest to it (the first of equally near ones), keeping its size
// where it fits and cut to the work area where it does not. Unchanged when
// there is no monitor.
ScreenRect PlaceInView(const ScreenRect& window, const std::vector<MonitorArea>& monitors);
