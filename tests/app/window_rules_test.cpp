#include <gtest/gtest.h>

#include "app/window_rules.h"

namespace {

struct LayoutCase {
    const char* What;
    float GivenWidth;
    TagWindowLayout Expected;
};

} // namespace

TEST(TagWindowLayout, FollowsTheWidthFromTheDesignedLayoutUp) {
    const LayoutCase cases[] = {
        // outer width, height; frames, txtOpts, fields, cmdTagHelp, cmdOK, cmdCancel
        {"the smallest width gives the designed layout",
         4845,
         {4845, 5300, 4600, 2155, 3615, 3000, 1022.5, 2482.5}},
        {"a wider window", 6845, {6845, 5300, 6600, 4155, 5615, 5000, 2022.5, 3482.5}},
        {"narrower than the smallest width snaps back",
         3000,
         {4845, 5300, 4600, 2155, 3615, 3000, 1022.5, 2482.5}},
        {"one twip wider than the smallest",
         4846,
         {4846, 5300, 4601, 2156, 3616, 3001, 1023, 2483}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TagWindowLayout l = LayOutTagWindow(c.GivenWidth);
        EXPECT_EQ(l.Width, c.Expected.Width);
        EXPECT_EQ(l.Height, c.Expected.Height);
        EXPECT_EQ(l.FrameWidth, c.Expected.FrameWidth);
        EXPECT_EQ(l.OptionsWidth, c.Expected.OptionsWidth);
        EXPECT_EQ(l.FieldWidth, c.Expected.FieldWidth);
        EXPECT_EQ(l.TagHelpLeft, c.Expected.TagHelpLeft);
        EXPECT_EQ(l.OkLeft, c.Expected.OkLeft);
        EXPECT_EQ(l.CancelLeft, c.Expected.CancelLeft);
    }
}

TEST(CenteredPlace, PutsTheWindowInTheMiddleOfTheScreen) {
    // 1024 x 768 pixels at 15 twips per pixel.
    const FormPlace p = CenteredPlace(15360, 11520, 3195, 3195);
    EXPECT_EQ(p.Left, 6082.5f);
    EXPECT_EQ(p.Top, 4162.5f);
    const FormPlace wide = CenteredPlace(15360, 11520, 20000, 3000);
    EXPECT_EQ(wide.Left, -2320) << "a window wider than the screen overhangs both sides";
    EXPECT_EQ(wide.Top, 4260);
}

TEST(VersionText, IsMajorMinorRevisionInDecimal) {
    EXPECT_EQ(VersionText(1, 8, 4), "version 1.8.4");
    EXPECT_EQ(VersionText(10, 0, 65535), "version 10.0.65535");
}
