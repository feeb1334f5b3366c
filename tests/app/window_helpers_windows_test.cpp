#include <gtest/gtest.h>

#include <windows.h>

#include "app/window_helpers.h"
#include "app/window_rules.h"
#include "ui/form.h"
#include "ui/twips.h"

namespace {

ui::FormDesign SmallDesign() {
    return {.Name = "frmSmall",
            .Caption = "Small",
            .ClientWidth = 3075,
            .ClientHeight = 2760,
            .Border = ui::BorderStyle::FixedDialog,
            .MinButton = false,
            .MaxButton = false};
}

// A value in twips as a window takes it: whole pixels.
float OnPixelsX(float twips) {
    return ui::PixelsToTwipsX(ui::TwipsToPixelsX(twips));
}
float OnPixelsY(float twips) {
    return ui::PixelsToTwipsY(ui::TwipsToPixelsY(twips));
}

} // namespace

// The test program carries the program's resources.
TEST(ProgramResources, VersionLineComesFromTheVersionResource) {
    EXPECT_EQ(ProgramVersionText(), "version 1.8.4");
}

TEST(ProgramResources, HandCursorHasItsHotSpotAtTheFingertip) {
    const HCURSOR hand = LoadHandCursor();
    ASSERT_TRUE(hand);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 0u);
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
}

TEST(CenterForm, PlacesTheWindowInTheMiddleOfTheScreenWhereverItWas) {
    ui::Form form(SmallDesign());
    ASSERT_TRUE(form.Load());
    const float screenWidth = ui::PixelsToTwipsX(GetSystemMetrics(SM_CXSCREEN));
    const float screenHeight = ui::PixelsToTwipsY(GetSystemMetrics(SM_CYSCREEN));
    for (const auto& [left, top] : {std::pair{0.f, 0.f}, std::pair{9000.f, 7000.f}}) {
        form.SetLeft(left);
        form.SetTop(top);
        CenterForm(form);
        const FormPlace expected =
            CenteredPlace(screenWidth, screenHeight, form.Width(), form.Height());
        EXPECT_EQ(form.Left(), OnPixelsX(expected.Left)) << left;
        EXPECT_EQ(form.Top(), OnPixelsY(expected.Top)) << top;
    }
}

TEST(CenterForm, AMaximisedWindowStaysWhereItIs) {
    ui::Form form(SmallDesign());
    ASSERT_TRUE(form.Load());
    form.Show();
    ShowWindow(form.Handle(), SW_MAXIMIZE);
    RECT before, after;
    GetWindowRect(form.Handle(), &before);
    CenterForm(form);
    GetWindowRect(form.Handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    form.Unload();
}
