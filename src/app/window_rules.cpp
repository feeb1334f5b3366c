#include "app/window_rules.h"

#include <algorithm>

// The offsets are taken from the outer width, so that the margins at the right
// follow the thickness of the frame.
TagWindowLayout LayOutTagWindow(float outerWidth) {
    TagWindowLayout l{};
    l.Width = std::max(outerWidth, kTagWindowMinWidth);
    l.Height = kTagWindowHeight;
    l.FrameWidth = l.Width - 245;
    l.OptionsWidth = l.FrameWidth - 2445;
    l.FieldWidth = l.FrameWidth - 985;
    l.TagHelpLeft = l.FrameWidth - 1600;
    l.OkLeft = l.Width / 2 - 1400;
    l.CancelLeft = l.Width / 2 + 60;
    return l;
}

FormPlace CenteredPlace(float screenWidth, float screenHeight, float width, float height) {
    return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
}

std::string VersionText(unsigned major, unsigned minor, unsigned revision) {
    return "version " + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(revision);
}
