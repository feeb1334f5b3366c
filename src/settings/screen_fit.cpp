#include "settings/screen_fit.h"

#include <algorithm>

namespace {

bool Intersect(const ScreenRect& a, const ScreenRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The square of the gap between two rectangles; 0 when they touch or overlap.
long long GapSquared(const ScreenRect& a, const ScreenRect& b) {
    const long long dx = std::max(
        {0LL, static_cast<long long>(b.Left) - a.Right, static_cast<long long>(a.Left) - b.Right});
    const long long dy = std::max(
        {0LL, static_cast<long long>(b.Top) - a.Bottom, static_cast<long long>(a.Top) - b.Bottom});
    return dx * dx + dy * dy;
}

// One axis: the window's start and length moved into [low, high).
void FitSpan(int& start, int& length, int low, int high) {
    length = std::max(0, std::min(length, high - low));
    start = std::max(low, std::min(start, high - length));
}

} // namespace

ScreenRect PlaceInView(const ScreenRect& window, const std::vector<MonitorArea>& monitors) {
    if (monitors.empty())
        return window;
    for (const MonitorArea& m : monitors) {
        if (Intersect(window, m.Work))
            return window;
    }
    const MonitorArea* nearest = &monitors.front();
    for (const MonitorArea& m : monitors) {
        if (GapSquared(window, m.Monitor) < GapSquared(window, nearest->Monitor))
            nearest = &m;
    }
    const ScreenRect& work = nearest->Work;
    int left = window.Left, width = window.Width();
    int top = window.Top, height = window.Height();
    FitSpan(left, width, work.Left, work.Right);
    FitSpan(top, height, work.Top, work.Bottom);
    return {left, top, left + width, top + height};
}
