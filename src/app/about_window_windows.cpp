#include "app/about_window.h"

#include "app/about_settings.h"
#include "app/resources.h"
#include "app/window_helpers.h"

namespace {

using ui::ControlType;
using Row = ui::ControlRow;

constexpr ui::FontStyle kTitleFont{"MS Sans Serif", 13.5f, true};
constexpr ui::FontStyle kLinkFont{"MS Sans Serif", 8.25f, false, true};
constexpr unsigned kLabel = ui::kAutoSize;

// The members of the lblDescription array, by index.
enum Description { kAuthor = 0, kEmail = 1, kTitle = 2, kSite = 3, kHomePage = 4 };

bool IsLink(int index) {
    return index == kEmail || index == kSite || index == kHomePage;
}

} // namespace

ui::FormDesign AboutWindowDesign() {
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
            // type, name, caption, left, top, width, height,
            //     font, tooltip, tab index, options; the index in the array
            Row{ControlType::Label, "lblDescription", "Ombrel", 135, 116, 900, 360,
                kTitleFont, nullptr, 0, kLabel}.At(kTitle),
            {ControlType::Label, "lblVersion", "version", 128, 480, 510, 195,
             {}, nullptr, 1, kLabel},
            Row{ControlType::Label, "lblDescription", kAuthorName, 128, 720, 675, 195,
                {}, nullptr, 2, kLabel}.At(kAuthor),
            Row{ControlType::Label, "lblDescription", kAuthorHomePage, 120, 960, 2475, 195,
                kLinkFont, nullptr, 3, kLabel}.At(kHomePage),
            Row{ControlType::Label, "lblDescription", kAuthorEmail, 120, 1200, 1590, 195,
                kLinkFont, nullptr, 4, kLabel}.At(kEmail),
            {ControlType::Line, "Line1", "", 120, 1560, 2808, 0, {}, nullptr, 5},
            {ControlType::Label, "Label1", kCodecCredit, 120, 1680, 1950, 195,
             {}, nullptr, 6, kLabel},
            Row{ControlType::Label, "lblDescription", kLosslessSite, 120, 1920, 2790, 195,
                kLinkFont, nullptr, 7, kLabel}.At(kSite),
            {ControlType::PictureBox, "Picture1", "", 2130, 240, 615, 551,
             {}, nullptr, 8, ui::kNoBorder},
            {ControlType::CommandButton, "cmdOK", "OK", 1200, 2280, 900, 345,
             {}, nullptr, 9, ui::kDefaultButton | ui::kCancelButton},
        },
        // clang-format on
    };
}

AboutWindow::AboutWindow(ui::Form& owner, AppServices services)
    : form_(AboutWindowDesign(), &owner),
      services_(WithRealServices(std::move(services), [this] { return form_.Handle(); })) {
    form_.OnLoad = [this] { Load(); };
    form_.Get<ui::Label>("lblDescription", kTitle).SetForeColor(ui::Color::FromRgb(0, 128, 0));
    form_.Get<ui::Label>("lblDescription", kAuthor).SetForeColor(ui::Color::FromRgb(0, 0, 0));
    for (int index = kAuthor; index <= kHomePage; ++index) {
        auto& label = form_.Get<ui::Label>("lblDescription", index);
        label.OnClick = [this, index] { OpenLink(index); };
        if (!IsLink(index))
            continue;
        label.SetForeColor(ui::Color::FromRgb(0, 0, 255));
        // The hand appears once the mouse has moved over the link and stays
        // for it while the window is open.
        label.OnMouseMove = [&label] { label.SetCursor(LoadHandCursor()); };
    }
    ok_.OnClick = [this] { form_.Unload(); };
}

// Every showing starts as designed: the links with the arrow until the mouse
// moves over them.
void AboutWindow::Load() {
    for (int index : {kEmail, kSite, kHomePage})
        form_.Get<ui::Label>("lblDescription", index).SetCursor(nullptr);
    if (!icon_) {
        icon_.Reset(static_cast<HICON>(LoadImageA(
            GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON, 32, 32, 0)));
    }
    iconBox_.SetIcon(icon_.Get());
    if (const auto version = ProgramVersionText())
        version_.SetCaption(*version);
    CenterForm(form_);
}

// The targets are the labels' texts as shown; the shell's answer is not looked
// at: a target that no program handles simply opens nothing.
void AboutWindow::OpenLink(int index) {
    if (!IsLink(index))
        return;
    const std::string shown = form_.Get<ui::Label>("lblDescription", index).Caption();
    services_.OpenLink(index == kEmail ? "mailto:" + shown : shown);
}
