#include "ui/twips.h"

#include <cmath>

#include <windows.h>

#include "base/handles.h"

namespace ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;

int ReadScreenDpi(int index) {
    const WindowDC screen(nullptr, GetDC(nullptr));
    const int dpi = screen ? GetDeviceCaps(screen.Get(), index) : 0;
    return dpi > 0 ? dpi : 96;
}

} // namespace

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

int ScreenDpiX() {
    static const int dpi = ReadScreenDpi(LOGPIXELSX);
    return dpi;
}

int ScreenDpiY() {
    static const int dpi = ReadScreenDpi(LOGPIXELSY);
    return dpi;
}

int TwipsToPixelsX(double twips) {
    return RoundHalfEven(twips * ScreenDpiX() / kTwipsPerInch);
}
int TwipsToPixelsY(double twips) {
    return RoundHalfEven(twips * ScreenDpiY() / kTwipsPerInch);
}
float PixelsToTwipsX(int pixels) {
    return static_cast<float>(pixels * kTwipsPerInch / ScreenDpiX());
}
float PixelsToTwipsY(int pixels) {
    return static_cast<float>(pixels * kTwipsPerInch / ScreenDpiY());
}

PixelPlace WithTwips(const RECT& r, Side side, float twips) {
    PixelPlace p{r.left, r.top, r.right - r.left, r.bottom - r.top};
    switch (side) {
    case Side::Left:
        p.Left = TwipsToPixelsX(twips);
        break;
    case Side::Top:
        p.Top = TwipsToPixelsY(twips);
        break;
    case Side::Width:
        p.Width = TwipsToPixelsX(twips);
        break;
    case Side::Height:
        p.Height = TwipsToPixelsY(twips);
        break;
    }
    return p;
}

} // namespace ui
