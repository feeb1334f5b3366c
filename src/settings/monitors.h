#pragma once
#include <vector>

#include <windows.h>

#include "settings/screen_fit.h"

// The monitors as the system reports them. Windows 95 and NT 4 have no
// multi-monitor functions, so they are looked up when first needed; without
// them the answer is the primary screen alone.
std::vector<MonitorArea> DisplayMonitors();

// The primary screen and its work area.
MonitorArea PrimaryScreen();

// Moves a top-level window that no monitor's work area shows into the
// nearest one (PlaceInView); true when it was moved.
bool BringIntoView(HWND window); // borrowed
