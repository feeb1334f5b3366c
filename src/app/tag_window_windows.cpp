#include "app/tag_window.h"

#include "app/genres.h"
#include "app/main_window.h"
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
    optAuto_.OnClick = [this] {
        if (optAuto_.Value())
            SchemeRule(false);
    };
    optCustom_.OnClick = [this] {
        if (optCustom_.Value())
            SchemeRule(true);
    };
    chkOpts_.OnClick = [this] { OptionsRule(); };
    cmdClear_.OnClick = [this] { ClearFields(); };
    cmdOK_.OnClick = [this] { Ok(); };
    cmdCancel_.OnClick = [this] { Cancel(); };
    cmdTagHelp_.OnClick = [this] { RunTagHelp(folders_.Program, goServices_); };
}

void TagWindow::Load() {
    for (const char* name : kGenreNames)
        cmbGenre_.AddItem(name);
    RestoreWindowSettings();
    if (!optCustom_.Value()) {
        optAuto_.SetValue(true);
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
    txtScheme_.SetEnabled(custom);
    txtScheme_.SetBackColor(ui::Color::System(custom ? COLOR_WINDOW : COLOR_BTNFACE));
}

// A greyed check box (value 2) leaves the box as it is.
void TagWindow::OptionsRule() {
    const int value = chkOpts_.Value();
    if (value != 0 && value != 1)
        return;
    txtOpts_.SetEnabled(value == 1);
    txtOpts_.SetBackColor(ui::Color::System(value == 1 ? COLOR_WINDOW : COLOR_BTNFACE));
}

// The scheme, the options text and the switches stay as they are.
void TagWindow::ClearFields() {
    for (ui::TextBox* field : {&txtArtist_, &txtAlbum_, &txtYear_})
        field->SetText("");
    cmbGenre_.SetText("");
    txtComment_.SetText("");
}

void TagWindow::Ok() {
    if (optCustom_.Value() && txtScheme_.Text().empty()) {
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
    frame1_.SetWidth(layout.FrameWidth);
    frame2_.SetWidth(layout.FrameWidth);
    txtOpts_.SetWidth(layout.OptionsWidth);
    for (ui::Control* field : std::initializer_list<ui::Control*>{
             &txtArtist_, &txtAlbum_, &txtYear_, &cmbGenre_, &txtComment_})
        field->SetWidth(layout.FieldWidth);
    cmdTagHelp_.SetLeft(layout.TagHelpLeft);
    cmdOK_.SetLeft(layout.OkLeft);
    cmdCancel_.SetLeft(layout.CancelLeft);
}

// The texts are trimmed in this order, each written back before the next.
TagSettings TagWindow::ReadTagSettings() {
    if (!form_.Load())
        return TagSettings{};
    TagSettings settings;
    settings.Scheme = TrimInPlace(txtScheme_);
    settings.OtherOptions = TrimInPlace(txtOpts_);
    settings.Album = TrimInPlace(txtAlbum_);
    settings.Artist = TrimInPlace(txtArtist_);
    settings.Year = TrimInPlace(txtYear_);
    settings.Comment = TrimInPlace(txtComment_);
    settings.Genre = TrimInPlace(cmbGenre_);
    settings.UseOtherOptions = chkOpts_.Checked();
    settings.AutoScheme = optAuto_.Value();
    return settings;
}
