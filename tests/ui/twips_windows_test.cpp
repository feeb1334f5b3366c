#include <gtest/gtest.h>

#include "ui/twips.h"

namespace {

TEST(Twips, FifteenPerPixelAtNinetySixDpiWithHalvesToEven) {
    ASSERT_EQ(ui::ScreenDpiX(), 96);
    EXPECT_EQ(ui::TwipsToPixelsX(6135), 409);
    EXPECT_EQ(ui::TwipsToPixelsX(22.5), 2); // 1.5 px
    EXPECT_EQ(ui::TwipsToPixelsX(37.5), 2); // 2.5 px
    EXPECT_EQ(ui::TwipsToPixelsY(-22.5), -2);
    EXPECT_EQ(ui::PixelsToTwipsY(270), 4050.0f);
}

} // namespace
