#include "app/tag_window.h"

#include "app/genres.h"
#include "app/main_window.h"
#include "app/window_rules.h"
#include "files/path_text.h"
#include "ui/twips.h"

namespace {

using ui::ControlType;

constexpr const char* kSchemeTip = "A = artist, L = album, N = track number, T = title, Y = year, "
                                   "C = comment, G = genre, X = disregard";

// The tag fields that "Clear all fields" empties and whose width follows the window.
constexpr const char* kTagFields[] = {"txtArtist", "txtAlbum", "txtYear", "cmbGenre", "txtComment"};

// Replaces the box's text by its trimmed self and returns it.
template <class Box> std::string TrimInPlace(Box& box) {
    std::string text = TrimControlChars(box.Text());
    box.SetText(text);
    return text;
}

} // namespace

// The rows follow the window's control collection, the order in which the
// settings file lists the controls' keys; the tab index column gives the
// keyboard order.
ui::FormDesign TagWindowDesign() {
    return {
        .Name = "frmTag",
        .Caption = "Tag configuration",
        .ClientWidth = 4725,
        .ClientHeight = 4890,
        .Border = ui::BorderStyle::Sizable,
        .MinButton = false,
        .MaxButton = false,
        .IconResource = kProgramIcon,
        // clang-format off
        .Controls = {
            // type, name, caption, left, top, width, height, font, tooltip, tab index, options, container
            {ControlType::Frame, "Frame2", "", 60, 60, 4600, 1550, {}, nullptr, 20},
            {ControlType::TextBox, "txtOpts", "", 2300, 1020, 2155, 285, {}, nullptr, 4, 0, "Frame2"},
            {ControlType::CheckBox, "chkOpts", "Other tag.exe options:", 120, 1060, 1935, 255, {},
             nullptr, 3, 0, "Frame2"},
            {ControlType::TextBox, "txtScheme", "", 2300, 620, 2155, 285, {}, kSchemeTip, 2, 0,
             "Frame2"},
            {ControlType::OptionButton, "optCustom", "Custom filename scheme:", 120, 660, 2100, 255,
             {}, kSchemeTip, 1, 0, "Frame2"},
            {ControlType::OptionButton, "optAuto", "Auto detect filename scheme", 120, 260, 3000, 255,
             {}, nullptr, 0, 0, "Frame2"},
            {ControlType::Frame, "Frame1", "", 60, 1630, 4600, 2750, {}, nullptr, 13},
            {ControlType::ComboBox, "cmbGenre", "", 840, 1500, 3615, 315, {}, nullptr, 8, 0, "Frame1"},
            {ControlType::TextBox, "txtComment", "", 840, 1930, 3615, 285, {}, nullptr, 9, 0, "Frame1"},
            {ControlType::TextBox, "txtYear", "", 840, 1100, 3615, 285, {}, nullptr, 7, 0, "Frame1"},
            {ControlType::TextBox, "txtAlbum", "", 840, 700, 3615, 285, {}, nullptr, 6, 0, "Frame1"},
            {ControlType::TextBox, "txtArtist", "", 840, 300, 3615, 285, {}, nullptr, 5, 0, "Frame1"},
            {ControlType::Label, "Label2", "Artist:", 120, 360, 390, 195, {}, nullptr, 15,
             ui::kAutoSize, "Frame1"},
            {ControlType::Label, "Label3", "Album:", 120, 760, 480, 195, {}, nullptr, 16,
             ui::kAutoSize, "Frame1"},
            {ControlType::Label, "Label4", "Year:", 120, 1160, 375, 195, {}, nullptr, 17,
             ui::kAutoSize, "Frame1"},
            {ControlType::Label, "Label5", "Genre:", 120, 1580, 480, 195, {}, nullptr, 18,
             ui::kAutoSize, "Frame1"},
            {ControlType::Label, "Label6", "Comment:", 120, 1990, 705, 195, {}, nullptr, 19,
             ui::kAutoSize, "Frame1"},
            {ControlType::CommandButton, "cmdClear", "Clear all fields", 120, 2330, 1455, 325, {},
             nullptr, 10, 0, "Frame1"},
            {ControlType::CommandButton, "cmdTagHelp", "Tag.exe help", 3000, 2330, 1455, 325, {},
             nullptr, 11, 0, "Frame1"},
            {ControlType::CommandButton, "cmdOK", "OK", 1022, 4470, 1340, 325, {}, nullptr, 12,
             ui::kDefaultButton},
            {ControlType::CommandButton, "cmdCancel", "Cancel", 2482, 4470, 1340, 325, {}, nullptr,
             14, ui::kCancelButton},
        },
        // clang-format on
    };
}

TagWindow::TagWindow(ui::Form& owner, std::string programFolder, GoServices goServices,
                     WindowServices services, std::function<void()> returnFocus)
    : form_(TagWindowDesign(), &owner), programFolder_(std::move(programFolder)),
      goServices_(std::move(goServices)), services_(WithDefaults(std::move(services))),
      returnFocus_(std::move(returnFocus)) {
    if (!goServices_.ShowWarning) {
        goServices_.ShowWarning = [this](const std::string& text) {
            MessageBoxA(form_.Handle(), text.c_str(), "Ombrel", MB_ICONEXCLAMATION | MB_OK);
        };
    }
    form_.OnLoad = [this] { Load(); };
    form_.OnResize = [this] { Resize(); };
}

void TagWindow::WireEvents() {
    auto& automatic = form_.Get<ui::OptionButton>("optAuto");
    auto& custom = form_.Get<ui::OptionButton>("optCustom");
    automatic.OnClick = [this, &automatic] {
        if (automatic.Value())
            SchemeRule(false);
    };
    custom.OnClick = [this, &custom] {
        if (custom.Value())
            SchemeRule(true);
    };
    form_.Get<ui::CheckBox>("chkOpts").OnClick = [this] { OptionsRule(); };
    form_.Get<ui::CommandButton>("cmdClear").OnClick = [this] { ClearFields(); };
    form_.Get<ui::CommandButton>("cmdOK").OnClick = [this] { Ok(); };
    form_.Get<ui::CommandButton>("cmdCancel").OnClick = [this] { Cancel(); };
    form_.Get<ui::CommandButton>("cmdTagHelp").OnClick = [this] {
        RunTagHelp(programFolder_, goServices_);
    };
}

void TagWindow::Load() {
    WireEvents();
    auto& genre = form_.Get<ui::ComboBox>("cmbGenre");
    for (const char* name : kGenreNames)
        genre.AddItem(name);
    RestoreWindowSettings();
    auto& automatic = form_.Get<ui::OptionButton>("optAuto");
    if (!form_.Get<ui::OptionButton>("optCustom").Value()) {
        automatic.SetValue(true);
        SchemeRule(false);
    }
    OptionsRule();
}

// The window's geometry and control values come back from the settings file
// here: LoadFormSettings(frmTag, default file, reset false).
void TagWindow::RestoreWindowSettings() {}

// And are written here, on OK only: SaveFormSettings(frmTag, default file,
// save texts true).
void TagWindow::SaveWindowSettings() {}

// Only the background shows the state; the text colour stays and a disabled
// box keeps its text.
void TagWindow::SchemeRule(bool custom) {
    auto& scheme = form_.Get<ui::TextBox>("txtScheme");
    scheme.SetEnabled(custom);
    scheme.SetBackColor(ui::Color::System(custom ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A greyed check box (value 2) leaves the box as it is.
void TagWindow::OptionsRule() {
    const int value = form_.Get<ui::CheckBox>("chkOpts").Value();
    if (value != 0 && value != 1)
        return;
    auto& options = form_.Get<ui::TextBox>("txtOpts");
    options.SetEnabled(value == 1);
    options.SetBackColor(ui::Color::System(value == 1 ? COLOR_WINDOW : COLOR_BTNFACE));
}

void TagWindow::ClearFields() {
    for (const char* name : kTagFields)
        form_.Find(name)->Set("Text", std::string());
}

void TagWindow::Ok() {
    if (form_.Get<ui::OptionButton>("optCustom").Value() &&
        form_.Get<ui::TextBox>("txtScheme").Text().empty()) {
        services_.ShowMessage(form_.Handle(), kEmptySchemeMessage);
        return;
    }
    SaveWindowSettings();
    form_.Unload();
    if (returnFocus_)
        returnFocus_();
}

void TagWindow::Cancel() {
    form_.Unload();
    if (returnFocus_)
        returnFocus_();
}

// The height is held, the width has a floor; offsets are taken from the outer
// width, so the right margins follow the thickness of the frame.
void TagWindow::Resize() {
    if (form_.Width() < kTagWindowMinWidth)
        form_.SetWidth(kTagWindowMinWidth);
    // Compared in pixels: the held height is not a whole number of them.
    if (ui::TwipsToPixelsY(form_.Height()) != ui::TwipsToPixelsY(kTagWindowHeight))
        form_.SetHeight(kTagWindowHeight);
    const TagWindowLayout layout = LayOutTagWindow(form_.Width());
    form_.Find("Frame1")->SetWidth(layout.FrameWidth);
    form_.Find("Frame2")->SetWidth(layout.FrameWidth);
    form_.Find("txtOpts")->SetWidth(layout.OptionsWidth);
    for (const char* name : kTagFields)
        form_.Find(name)->SetWidth(layout.FieldWidth);
    form_.Find("cmdTagHelp")->SetLeft(layout.TagHelpLeft);
    form_.Find("cmdOK")->SetLeft(layout.OkLeft);
    form_.Find("cmdCancel")->SetLeft(layout.CancelLeft);
}

// The texts are trimmed in this order, each written back before the next.
TagSettings TagWindow::ReadTagSettings() {
    if (!form_.Load())
        return TagSettings{};
    TagSettings settings;
    settings.Scheme = TrimInPlace(form_.Get<ui::TextBox>("txtScheme"));
    settings.OtherOptions = TrimInPlace(form_.Get<ui::TextBox>("txtOpts"));
    settings.Album = TrimInPlace(form_.Get<ui::TextBox>("txtAlbum"));
    settings.Artist = TrimInPlace(form_.Get<ui::TextBox>("txtArtist"));
    settings.Year = TrimInPlace(form_.Get<ui::TextBox>("txtYear"));
    settings.Comment = TrimInPlace(form_.Get<ui::TextBox>("txtComment"));
    settings.Genre = TrimInPlace(form_.Get<ui::ComboBox>("cmbGenre"));
    settings.UseOtherOptions = form_.Get<ui::CheckBox>("chkOpts").Checked();
    settings.AutoScheme = form_.Get<ui::OptionButton>("optAuto").Value();
    return settings;
}
