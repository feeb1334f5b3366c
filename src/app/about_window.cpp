#include "app/about_window.h"

#include "app/about_settings.h"
#include "app/main_window.h"
#include "app/window_helpers.h"
#include "ui/controls.h"

namespace {

using ui::ControlType;

constexpr ui::FontStyle kTitleFont{"MS Sans Serif", 13.5f, true};
constexpr ui::FontStyle kLinkFont{"MS Sans Serif", 8.25f, false, true};

// The labels of the lblDescription array, by index.
enum Description { kAuthor = 0, kEmail = 1, kTitle = 2, kSite = 3, kHomePage = 4 };

bool IsLink(int index) {
    return index == kEmail || index == kSite || index == kHomePage;
}

} // namespace

ui::FormDesign AboutWindowDesign() {
    constexpr unsigned kLabel = ui::kAutoSize;
    return {
        .Name = "frmAbout",
        .Caption = "About",
        .ClientWidth = 3075,
        .ClientHeight = 2760,
        .Border = ui::BorderStyle::FixedDialog,
        .MinButton = false,
        .MaxButton = false,
        // clang-format off
        .Controls = {
            // type, name, caption, left, top, width, height, font, tooltip, tab index, options, container, index
            {ControlType::Label, "lblDescription", "Ombrel", 135, 116, 900, 360, kTitleFont, nullptr, 0,
             kLabel, nullptr, kTitle},
            {ControlType::Label, "lblVersion", "version", 128, 480, 510, 195, {}, nullptr, 1, kLabel},
            {ControlType::Label, "lblDescription", kAuthorName, 128, 720, 675, 195, {}, nullptr, 2,
             kLabel, nullptr, kAuthor},
            {ControlType::Label, "lblDescription", kAuthorHomePage, 120, 960, 2475, 195, kLinkFont,
             nullptr, 3, kLabel, nullptr, kHomePage},
            {ControlType::Label, "lblDescription", kAuthorEmail, 120, 1200, 1590, 195, kLinkFont,
             nullptr, 4, kLabel, nullptr, kEmail},
            {ControlType::Line, "Line1", "", 120, 1560, 2808, 0, {}, nullptr, 5},
            {ControlType::Label, "Label1", kCodecCredit, 120, 1680, 1950, 195, {}, nullptr, 6, kLabel},
            {ControlType::Label, "lblDescription", kLosslessSite, 120, 1920, 2790, 195, kLinkFont,
             nullptr, 7, kLabel, nullptr, kSite},
            {ControlType::PictureBox, "Picture1", "", 2130, 240, 615, 551, {}, nullptr, 8,
             ui::kNoBorder},
            {ControlType::CommandButton, "cmdOK", "OK", 1200, 2280, 900, 345, {}, nullptr, 9,
             ui::kDefaultButton | ui::kCancelButton},
        },
        // clang-format on
    };
}

AboutWindow::AboutWindow(ui::Form& owner, WindowServices services)
    : form_(AboutWindowDesign(), &owner), services_(WithDefaults(std::move(services))) {
    form_.OnLoad = [this] { Load(); };
}

void AboutWindow::Load() {
    form_.Get<ui::Label>("lblDescription", kTitle).SetForeColor(ui::Color::FromRgb(0, 128, 0));
    form_.Get<ui::Label>("lblDescription", kAuthor).SetForeColor(ui::Color::FromRgb(0, 0, 0));
    for (int index = 0; index <= kHomePage; ++index) {
        auto& label = form_.Get<ui::Label>("lblDescription", index);
        label.OnClick = [this, index] { OpenLink(index); };
        if (!IsLink(index))
            continue;
        label.SetForeColor(ui::Color::FromRgb(0, 0, 255));
        // The hand appears once the mouse has moved over the link and stays
        // for it while the window is open.
        label.OnMouseMove = [&label] { label.SetCursor(LoadHandCursor()); };
    }
    if (!icon_) {
        icon_.Reset(static_cast<HICON>(LoadImageA(
            GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON, 32, 32, 0)));
    }
    form_.Get<ui::PictureBox>("Picture1").SetIcon(icon_.Get());
    form_.Get<ui::CommandButton>("cmdOK").OnClick = [this] { form_.Unload(); };

    if (const auto version = ProgramVersionText())
        form_.Get<ui::Label>("lblVersion").SetCaption(*version);
    CenterForm(form_);
}

// The targets are the labels' texts as shown.
void AboutWindow::OpenLink(int index) {
    if (!IsLink(index))
        return;
    const std::string shown = form_.Get<ui::Label>("lblDescription", index).Caption();
    services_.OpenLink(form_.Handle(), index == kEmail ? "mailto:" + shown : shown);
}
