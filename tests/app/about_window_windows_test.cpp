#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/about_settings.h"
#include "app/main_window.h"
#include "app/window_helpers.h"
#include "app/window_rules.h"
#include "modal_step.h"
#include "test_folder.h"
#include "ui/twips.h"

namespace {

float OnPixelsX(float twips) {
    return ui::PixelsToTwipsX(ui::TwipsToPixelsX(twips));
}
float OnPixelsY(float twips) {
    return ui::PixelsToTwipsY(ui::TwipsToPixelsY(twips));
}

class AboutWindowTest : public testing::Test {
  protected:
    AboutWindowTest() {
        AppServices services;
        services.OpenLink = [this](const std::string& target) {
            links_.push_back(target);
            return true;
        };
        main_ = std::make_unique<MainWindow>(folder_.Path(), services);
        main_->Show();
    }
    ~AboutWindowTest() override { SendMessageA(main_->Form().Handle(), WM_CLOSE, 0, 0); }

    ui::Form& About() { return main_->About().Form(); }
    ui::Label& Description(int index) { return About().Get<ui::Label>("lblDescription", index); }

    // "?" with a step run while the window is up.
    void ShowAbout(std::function<void()> step) {
        ModalStep modal([this] { return About().Handle(); }, std::move(step));
        SendMessageA(main_->Form().Find("cmdAbout")->Handle(), BM_CLICK, 0, 0);
        EXPECT_FALSE(modal.Rescued()) << "the step left the window open";
        EXPECT_FALSE(About().Loaded());
    }

    // The pointer of the test display rests in the middle of the screen, where
    // the window opens: the label under it has seen the mouse move.
    static bool UnderThePointer(ui::Control& label) {
        POINT at{};
        GetCursorPos(&at);
        return WindowFromPoint(at) == label.Handle();
    }

    static HCURSOR CursorOver(ui::Control& label) {
        SendMessageA(label.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(label.Handle()),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }

    static LOGFONTA FontOf(ui::Control& c) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(c.Handle(), WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        return font;
    }

    static COLORREF TextColourOf(ui::Control& c) {
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageA(GetParent(c.Handle()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(c.Handle()));
        const COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }

    TestFolder folder_;
    std::vector<std::string> links_;
    std::unique_ptr<MainWindow> main_;
};

TEST_F(AboutWindowTest, ShowsItsTableWithTheVersionInTheMiddleOfTheScreen) {
    // Wherever the main window stands.
    SetWindowPos(main_->Form().Handle(), nullptr, 700, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowAbout([&] {
        ui::Form& f = About();
        char caption[32];
        GetWindowTextA(f.Handle(), caption, sizeof caption);
        EXPECT_STREQ(caption, "About");
        const LONG style = GetWindowLongA(f.Handle(), GWL_STYLE);
        EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        EXPECT_FALSE(GetWindowLongA(f.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_EQ(GetWindow(f.Handle(), GW_OWNER), main_->Form().Handle()) << "not in the taskbar";
        EXPECT_FALSE(IsWindowEnabled(main_->Form().Handle()));
        RECT client;
        GetClientRect(f.Handle(), &client);
        EXPECT_EQ(ui::PixelsToTwipsX(client.right), OnPixelsX(3075));
        EXPECT_EQ(ui::PixelsToTwipsY(client.bottom), OnPixelsY(2760));

        const FormPlace centre =
            CenteredPlace(ui::PixelsToTwipsX(GetSystemMetrics(SM_CXSCREEN)),
                          ui::PixelsToTwipsY(GetSystemMetrics(SM_CYSCREEN)), f.Width(), f.Height());
        EXPECT_EQ(f.Left(), OnPixelsX(centre.Left));
        EXPECT_EQ(f.Top(), OnPixelsY(centre.Top));

        const std::vector<std::pair<ui::Control*, std::string>> texts = {
            {&Description(2), "Ombrel"},      {f.Find("lblVersion"), "version 1.8.4"},
            {&Description(0), kAuthorName},   {&Description(4), kAuthorHomePage},
            {&Description(1), kAuthorEmail},  {f.Find("Label1"), kCodecCredit},
            {&Description(3), kLosslessSite},
        };
        for (const auto& [label, text] : texts)
            EXPECT_EQ(std::get<std::string>(*label->Get("Caption")), text);
        EXPECT_GT(f.Find("lblVersion")->Width(), 510) << "sized to its text";

        const LOGFONTA title = FontOf(Description(2));
        EXPECT_STREQ(title.lfFaceName, "MS Sans Serif");
        EXPECT_EQ(title.lfHeight, -ui::RoundHalfEven(13.5 * ui::ScreenDpiY() / 72.0));
        EXPECT_GE(title.lfWeight, FW_BOLD);
        EXPECT_EQ(TextColourOf(Description(2)), RGB(0, 128, 0));
        EXPECT_EQ(TextColourOf(Description(0)), RGB(0, 0, 0));
        for (int link : {1, 3, 4}) {
            const LOGFONTA font = FontOf(Description(link));
            EXPECT_STREQ(font.lfFaceName, "MS Sans Serif") << link;
            EXPECT_TRUE(font.lfUnderline) << link;
            EXPECT_EQ(TextColourOf(Description(link)), RGB(0, 0, 255)) << link;
        }

        ui::Control& picture = *f.Find("Picture1");
        const auto icon =
            reinterpret_cast<HICON>(SendMessageA(picture.Handle(), STM_GETICON, 0, 0));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, 32);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        EXPECT_FALSE(GetWindowLongA(picture.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        EXPECT_EQ(std::get<float>(*f.Find("Line1")->Get("Y2")), 1560);
        EXPECT_EQ(std::get<float>(*f.Find("Line1")->Get("X2")), 2928);

        PostMessageA(f.Find("cmdOK")->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    });
}

TEST_F(AboutWindowTest, LinksOpenTheirTargetsAndShowTheHandOnceTheMouseMoved) {
    ShowAbout([&] {
        const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
        const HCURSOR hand = LoadHandCursor();
        for (int index = 0; index <= 4; ++index) {
            SCOPED_TRACE(index);
            ui::Label& label = Description(index);
            if (!UnderThePointer(label)) {
                EXPECT_EQ(CursorOver(label), arrow) << "before the mouse moved";
            }
            SendMessageA(label.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
            const bool link = index == 1 || index == 3 || index == 4;
            EXPECT_EQ(CursorOver(label), link ? hand : arrow);
            SendMessageA(label.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageA(label.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        }
        EXPECT_EQ(links_, (std::vector<std::string>{std::string("mailto:") + kAuthorEmail,
                                                    kLosslessSite, kAuthorHomePage}));
        PostMessageA(About().Find("cmdOK")->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // A new showing starts with the arrow again and the version set again.
    ShowAbout([&] {
        for (int link : {1, 3, 4}) {
            if (!UnderThePointer(Description(link))) {
                EXPECT_EQ(CursorOver(Description(link)), LoadCursor(nullptr, IDC_ARROW)) << link;
            }
        }
        EXPECT_EQ(std::get<std::string>(*About().Find("lblVersion")->Get("Caption")),
                  "version 1.8.4");
        SendMessageA(About().Find("cmdOK")->Handle(), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(IsWindowEnabled(main_->Form().Handle()));
}

} // namespace
