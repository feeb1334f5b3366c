#pragma once

#include <windows.h>

// Places and sizes of windows are kept in twips (1/1440 inch); the system
// works in pixels. Every conversion between the two goes through here, at the
// screen's real resolution (96 dpi gives 15 twips per pixel).
namespace ui {

// Rounds to the nearest integer, a half to the even neighbour.
int RoundHalfEven(double value);

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
float PixelsToTwipsX(int pixels);
float PixelsToTwipsY(int pixels);

// One of the four values of a window's place.
enum class Side { Left, Top, Width, Height };

// A window's place in pixels, as SetWindowPos takes it.
struct PixelPlace {
    int Left, Top, Width, Height;
};

// The place of a pixel rectangle with one of its values set from twips.
PixelPlace WithTwips(const RECT& r, Side side, float twips);

// The screen's pixels per logical inch, read once.
int ScreenDpiX();
int ScreenDpiY();

} // namespace ui
