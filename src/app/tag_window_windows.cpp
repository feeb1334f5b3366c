#include "app/tag_window.h"

#include "app/genres.h"
#include "app/resources.h"
#include "app/window_rules.h"
#include "files/path_text.h"
#include "settings/form_settings.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "ui/twips.h"

namespace {

using ui::ControlType;
using Row = ui::ControlRow;

constexpr const char* kSchemeTip = "A = artist, L = album, N = track number, T = title, Y = year, "
                                   "C = comment, G = genre, X = disregard";

// Replaces the box's text by its trimmed self and returns it.
template <class Box> std::string TrimInPlace(Box& box) {
    std::string text = TrimControlChars(box.Text(), GetACP());
    box.SetText(text);
    return text;
}

} // namespace

// The rows follow the window's control collection, the order in which the
// settings file lists the controls' keys; the tab index column gives the
// keyboard order. Places are within the frame a row is in.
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
            // type, name, caption, left, top, width, height,
            //     font, tooltip, tab index, options; the frame that holds it
            {ControlType::Frame, "Frame2", "", 60, 60, 4600, 1550, {}, nullptr, 20},
            Row{ControlType::TextBox, "txtOpts", "", 2300, 1020, 2155, 285,
                {}, nullptr, 4}.In("Frame2"),
            Row{ControlType::CheckBox, "chkOpts", "Other tag.exe options:", 120, 1060, 1935, 255,
                {}, nullptr, 3}.In("Frame2"),
            Row{ControlType::TextBox, "txtScheme", "", 2300, 620, 2155, 285,
                {}, kSchemeTip, 2}.In("Frame2"),
            Row{ControlType::OptionButton, "optCustom", "Custom filename scheme:",
                120, 660, 2100, 255, {}, kSchemeTip, 1}.In("Frame2"),
            Row{ControlType::OptionButton, "optAuto", "Auto detect filename scheme",
                120, 260, 3000, 255, {}, nullptr, 0}.In("Frame2"),
            {ControlType::Frame, "Frame1", "", 60, 1630, 4600, 2750, {}, nullptr, 13},
            Row{ControlType::ComboBox, "cmbGenre", "", 840, 1500, 3615, 315,
                {}, nullptr, 8}.In("Frame1"),
            Row{ControlType::TextBox, "txtComment", "", 840, 1930, 3615, 285,
                {}, nullptr, 9}.In("Frame1"),
            Row{ControlType::TextBox, "txtYear", "", 840, 1100, 3615, 285,
                {}, nullptr, 7}.In("Frame1"),
            Row{ControlType::TextBox, "txtAlbum", "", 840, 700, 3615, 285,
                {}, nullptr, 6}.In("Frame1"),
            Row{ControlType::TextBox, "txtArtist", "", 840, 300, 3615, 285,
                {}, nullptr, 5}.In("Frame1"),
            Row{ControlType::Label, "Label2", "Artist:", 120, 360, 390, 195,
                {}, nullptr, 15, ui::kAutoSize}.In("Frame1"),
            Row{ControlType::Label, "Label3", "Album:", 120, 760, 480, 195,
                {}, nullptr, 16, ui::kAutoSize}.In("Frame1"),
            Row{ControlType::Label, "Label4", "Year:", 120, 1160, 375, 195,
                {}, nullptr, 17, ui::kAutoSize}.In("Frame1"),
            Row{ControlType::Label, "Label5", "Genre:", 120, 1580, 480, 195,
                {}, nullptr, 18, ui::kAutoSize}.In("Frame1"),
            Row{ControlType::Label, "Label6", "Comment:", 120, 1990, 705, 195,
                {}, nullptr, 19, ui::kAutoSize}.In("Frame1"),
            Row{ControlType::CommandButton, "cmdClear", "Clear all fields", 120, 2330, 1455, 325,
                {}, nullptr, 10}.In("Frame1"),
            Row{ControlType::CommandButton, "cmdTagHelp", "Tag.exe help", 3000, 2330, 1455, 325,
                {}, nullptr, 11}.In("Frame1"),
            {ControlType::CommandButton, "cmdOK", "OK", 1022, 4470, 1340, 325,
             {}, nullptr, 12, ui::kDefaultButton},
            {ControlType::CommandButton, "cmdCancel", "Cancel", 2482, 4470, 1340, 325,
             {}, nullptr, 14, ui::kCancelButton},
        },
        // clang-format on
    };
}

TagWindow::TagWindow(ui::Form& owner, ProgramFolders folders, AppServices services,
                     std::function<void()> returnFocus)
    : form_(TagWindowDesign(), &owner), folders_(std::move(folders)),
      services_(WithRealServices(std::move(services), [this] { return form_.Handle(); })),
      goServices_(GoPart(services_)), returnFocus_(std::move(returnFocus)) {
    form_.OnLoad = [this] { Load(); };
    form_.OnResize = [this] { Resize(); };
    WireEvents();
}

void TagWindow::WireEvents() {
    autoScheme_.OnClick = [this] {
        if (autoScheme_.Value())
            SchemeRule(false);
    };
    customScheme_.OnClick = [this] {
        if (customScheme_.Value())
            SchemeRule(true);
    };
    useOtherOptions_.OnClick = [this] { OptionsRule(); };
    clearFields_.OnClick = [this] { ClearFields(); };
    ok_.OnClick = [this] { Ok(); };
    cancel_.OnClick = [this] { Cancel(); };
    tagHelp_.OnClick = [this] { RunTagHelp(folders_.Program, goServices_); };
}

void TagWindow::Load() {
    for (const char* name : kGenreNames)
        genre_.AddItem(name);
    RestoreWindowSettings();
    if (!customScheme_.Value()) {
        autoScheme_.SetValue(true);
        SchemeRule(false);
    }
    OptionsRule();
}

// The window's geometry and control values come back from Ombrel.ini where
// the starting state lies; a restored option button or check box applies its
// display rule through its click.
void TagWindow::RestoreWindowSettings() {
    LoadFormSettings(form_, SettingsFilesOf(folders_).Read, false);
}

// On OK only, to the own folder's Ombrel.ini. A settings file that is not
// one is kept as it is, and the user told.
void TagWindow::SaveWindowSettings() {
    const std::string file = SettingsFilesOf(folders_).Write;
    if (!SaveFormSettings(form_, file, true))
        goServices_.ShowWarning(NotSettingsFileMessage(file));
}

// Only the background shows the state; the text colour stays and a disabled
// box keeps its text.
void TagWindow::SchemeRule(bool custom) {
    scheme_.SetEnabled(custom);
    scheme_.SetBackColor(ui::Color::System(custom ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A greyed check box (value 2) leaves the box as it is.
void TagWindow::OptionsRule() {
    const int value = useOtherOptions_.Value();
    if (value != 0 && value != 1)
        return;
    otherOptions_.SetEnabled(value == 1);
    otherOptions_.SetBackColor(ui::Color::System(value == 1 ? COLOR_WINDOW : COLOR_BTNFACE));
}

// The scheme, the options text and the switches stay as they are.
void TagWindow::ClearFields() {
    for (ui::TextBox* field : {&artist_, &album_, &year_})
        field->SetText("");
    genre_.SetText("");
    comment_.SetText("");
}

void TagWindow::Ok() {
    if (customScheme_.Value() && scheme_.Text().empty()) {
        services_.ShowMessage(kEmptySchemeMessage, 0);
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
    fieldsFrame_.SetWidth(layout.FrameWidth);
    schemeFrame_.SetWidth(layout.FrameWidth);
    otherOptions_.SetWidth(layout.OptionsWidth);
    for (ui::Control* field :
         std::initializer_list<ui::Control*>{&artist_, &album_, &year_, &genre_, &comment_})
        field->SetWidth(layout.FieldWidth);
    tagHelp_.SetLeft(layout.TagHelpLeft);
    ok_.SetLeft(layout.OkLeft);
    cancel_.SetLeft(layout.CancelLeft);
}

// The texts are trimmed in this order, each written back before the next.
TagSettings TagWindow::ReadTagSettings() {
    if (!form_.Load())
        return TagSettings{};
    TagSettings settings;
    settings.Scheme = TrimInPlace(scheme_);
    settings.OtherOptions = TrimInPlace(otherOptions_);
    settings.Album = TrimInPlace(album_);
    settings.Artist = TrimInPlace(artist_);
    settings.Year = TrimInPlace(year_);
    settings.Comment = TrimInPlace(comment_);
    settings.Genre = TrimInPlace(genre_);
    settings.UseOtherOptions = useOtherOptions_.Checked();
    settings.AutoScheme = autoScheme_.Value();
    return settings;
}
