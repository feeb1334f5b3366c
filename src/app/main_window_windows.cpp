#include "app/main_window.h"

#include "app/resources.h"
#include "commands/file_drop.h"
#include "commands/file_list.h"
#include "commands/folder_browser.h"
#include "commands/open_dialog.h"
#include "files/program_folder.h"
#include "settings/form_settings.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/preset_store.h"

namespace {

using ui::ControlType;

constexpr const char* kSameAsInput = "<< same as input directory >>";

// The smallest outer size of the window.
constexpr float kMinWidth = 6135;
constexpr float kMinHeight = 4050;

constexpr ui::FontStyle kBold{"MS Sans Serif", 8.25f, true};
constexpr ui::FontStyle kCourier{"Courier New", 9.75f};
constexpr ui::FontStyle kTimes{"Times New Roman", 9};

} // namespace

// The rows follow the window's control collection, the order in which the
// settings file lists the controls' keys; the tab index column gives the
// keyboard order.
ui::FormDesign MainWindowDesign() {
    return {
        .Name = "frmMain",
        .Caption = "Ombrel",
        .ClientWidth = 6015,
        .ClientHeight = 3645,
        .Border = ui::BorderStyle::Sizable,
        .MinButton = true,
        .MaxButton = true,
        .IconResource = kProgramIcon,
        // clang-format off
        .Controls = {
            // type, name, caption, left, top, width, height, font, tooltip, tab index
            {ControlType::ListView, "lvMp3", "Files", 60, 60, 4900, 2640, {}, nullptr, 0},
            {ControlType::CommandButton, "cmdAdd", "Add Files", 5040, 60, 915, 375, {},
             "Add files to the list (you can also drag 'n drop files onto the list)", 1},
            {ControlType::CommandButton, "cmdRmv", "Remove", 5040, 435, 915, 375, {},
             "Remove the selected file(s) from the list", 2},
            {ControlType::CommandButton, "cmdClear", "Clear", 5040, 810, 915, 375, {},
             "Clear the contents of the list", 3},
            {ControlType::CheckBox, "chkTag", "Add Tags", 5040, 1185, 915, 375, {},
             "Add APE v2.0 tags to the encoded files", 4, ui::kGraphical},
            {ControlType::CommandButton, "cmdConf", "Tag Conf.", 5040, 1560, 915, 375, {},
             "Tag.exe configuration", 5},
            {ControlType::CommandButton, "cmdHelp", "Help", 5040, 1935, 915, 375, {},
             "Help with ofr.exe options", 6},
            {ControlType::CommandButton, "cmdGo", "Go", 5040, 2310, 915, 375, kBold, nullptr, 7},
            {ControlType::CheckBox, "chkOutput", "Output dir", 60, 3230, 1000, 255, {}, nullptr, 11},
            {ControlType::Label, "Label1", "Options:", 340, 2835, 585, 195, {}, nullptr, 15,
             ui::kAutoSize},
            {ControlType::ComboBox, "cmbPreset", "", 1100, 2780, 3860, 315, {}, nullptr, 8},
            {ControlType::CommandButton, "cmd_AddPreset", "+", 5040, 2780, 455, 315, kCourier,
             "Save this command line", 9},
            {ControlType::CommandButton, "cmd_RmvPreset", "-", 5500, 2780, 455, 315, kCourier,
             "Remove this command line from the presets", 10},
            {ControlType::TextBox, "txtPath", "", 1100, 3180, 3860, 315, {}, nullptr, 12},
            {ControlType::CommandButton, "Command1", "...", 5040, 3180, 455, 315, kTimes,
             "Browse for an output directory", 13},
            {ControlType::CommandButton, "cmdAbout", "?", 5500, 3180, 455, 315, {},
             "About Ombrel", 14},
        },
        // clang-format on
    };
}

// The tag and About windows take the services as given, so that their own
// message boxes belong to them.
MainWindow::MainWindow(ProgramFolders folders, AppServices services)
    : folders_(std::move(folders)), form_(MainWindowDesign()),
      services_(WithRealServices(services, [this] { return form_.Handle(); })),
      goServices_(GoPart(services_)), go_(folders_, goServices_),
      tag_(form_, folders_, services, [this] { FocusFileList(); }), about_(form_, services) {
    form_.OnLoad = [this] { Load(); };
    form_.OnResize = [this] { Resize(); };
    form_.OnUnload = [this] { Unload(); };
    WireEvents();
}

std::string MainWindow::PresetsPath() const {
    return folders_.OwnFile("presets.cfg");
}

void MainWindow::WireEvents() {
    fileList_.OnKeyUp = [this](int key, int) { FileListKeyUp(fileList_, key); };
    fileList_.OnDropFiles = [this](HDROP drop) {
        if (const auto leftOut = LeftOutMessage(DropFiles(fileList_, DroppedPaths(drop))))
            goServices_.ShowWarning(*leftOut);
    };
    addFiles_.OnClick = [this] { AddFilesFromDialog(fileList_, services_.OpenFiles); };
    removeFiles_.OnClick = [this] { RemoveSelectedFiles(fileList_); };
    clearFiles_.OnClick = [this] { ClearFileList(fileList_); };
    goButton_.OnClick = [this] { go_.Run(*this); };
    codecHelp_.OnClick = [this] { RunCodecHelp(folders_.Program, goServices_); };
    options_.OnDropDown = [this] { FitDropDownWidth(options_); };
    addPreset_.OnClick = [this] {
        if (!AddPreset(options_))
            goServices_.ShowWarning(PresetTooLongMessage());
    };
    removePreset_.OnClick = [this] { RemovePreset(options_); };
    outputDir_.OnClick = [this] { OutputSwitch(); };
    browseOutput_.OnClick = [this] { ChooseOutputFolder(outputFolder_, services_.BrowseFolder); };
    tagConf_.OnClick = [this] { tag_.ShowModal(); };
    aboutButton_.OnClick = [this] { about_.ShowModal(); };
}

void MainWindow::FocusFileList() {
    if (fileList_.Enabled())
        fileList_.SetFocus();
}

// The presets are read where the starting state lies and written to the own
// folder.
void MainWindow::Load() {
    presetsRead_ = folders_.StartingFile("presets.cfg");
    std::string failure;
    LoadListFromFile(presetsRead_, options_, &failure, &setAside_);
    if (!failure.empty())
        goServices_.ShowWarning(CannotReadMessage(presetsRead_, failure));
    else
        loadedPresets_ = PresetItems(options_);
    if (!setAside_.empty())
        goServices_.ShowWarning(SetAsideMessage(presetsRead_, setAside_));
    RestoreWindowSettings();
    if (outputFolder_.Text() == kSameAsInput)
        outputFolder_.SetText("");
    if (!outputDir_.Checked())
        OutputSwitch();
}

// The window's geometry, column width and control values come back from
// Ombrel.ini where the starting state lies, and go to the own folder's.
void MainWindow::RestoreWindowSettings() {
    LoadFormSettings(form_, SettingsFilesOf(folders_).Read, false);
}

// A settings file that is not one is kept as it is, and the user told.
void MainWindow::SaveWindowSettings() {
    const std::string file = SettingsFilesOf(folders_).Write;
    if (!SaveFormSettings(form_, file, true))
        goServices_.ShowWarning(NotSettingsFileMessage(file));
}

// The tag window, when it exists, closes here without saving its values.
void MainWindow::UnloadTagWindow() {
    tag_.Unload();
}

// The presets go back to their file only when it was read whole at start,
// and only when they changed since: a file that could not be read is never
// replaced by the list that stood in for it (the user, told at start, is told
// again when presets added since are not saved), and an unchanged list leaves
// the file as it is. The lines too long to be presets, which the user could
// not see nor remove, are written back in their places.
void MainWindow::Unload() {
    SaveWindowSettings();
    const std::vector<std::string> presets = PresetItems(options_);
    std::string failure;
    if (!loadedPresets_) {
        if (!presets.empty())
            goServices_.ShowWarning(CannotWriteMessage(
                presetsRead_, "It could not be read at start and is kept as it was; "
                              "the presets added since are not saved."));
    } else if (presets != *loadedPresets_ &&
               !SavePresetsToFile(PresetsPath(),
                                  PresetLinesToWrite(presets, *loadedPresets_, setAside_), "", true,
                                  &failure)) {
        goServices_.ShowWarning(CannotWriteMessage(PresetsPath(), failure));
    }
    UnloadTagWindow();
}

void MainWindow::OutputSwitch() {
    const bool on = outputDir_.Checked();
    outputFolder_.SetBackColor(ui::Color::System(on ? COLOR_WINDOW : COLOR_BTNFACE));
    outputFolder_.SetForeColor(ui::Color::System(on ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    outputFolder_.SetEnabled(on);
    browseOutput_.SetEnabled(on);
}

// Offsets are taken from the outer size, so the margins at the right and the
// bottom follow the thickness of the frame and the caption.
void MainWindow::Resize() {
    if (form_.WindowState() == 1)
        return;
    if (form_.Width() < kMinWidth)
        form_.SetWidth(kMinWidth);
    if (form_.Height() < kMinHeight)
        form_.SetHeight(kMinHeight);
    const float w = form_.Width();
    const float h = form_.Height();

    fileList_.SetWidth(w - 1235);
    fileList_.SetHeight(h - 1410);
    options_.SetTop(h - 1270);
    options_.SetWidth(w - 2275);
    options_.SetSelLength(0);
    addPreset_.SetTop(options_.Top());
    addPreset_.SetLeft(w - 1095);
    removePreset_.SetTop(options_.Top());
    removePreset_.SetLeft(w - 635);
    optionsLabel_.SetTop(h - 1210);
    outputFolder_.SetTop(h - 870);
    outputFolder_.SetWidth(options_.Width());
    browseOutput_.SetTop(outputFolder_.Top());
    browseOutput_.SetLeft(w - 1095);
    aboutButton_.SetTop(outputFolder_.Top());
    aboutButton_.SetLeft(w - 635);
    outputDir_.SetTop(h - 820);
    addFiles_.SetLeft(w - 1095);
    for (ui::Control* below : std::initializer_list<ui::Control*>{
             &removeFiles_, &clearFiles_, &addTags_, &tagConf_, &codecHelp_, &goButton_})
        below->SetLeft(addFiles_.Left());
    AutoSizeLastColumn(fileList_);
}

void MainWindow::AddFiles(const std::vector<FileEntry>& entries) {
    AddFileEntries(fileList_, entries);
    AutoSizeLastColumn(fileList_);
}

std::vector<FileEntry> MainWindow::FileRows() {
    return FileEntries(fileList_);
}

std::string MainWindow::OptionText() {
    return options_.Text();
}

bool MainWindow::OutputChecked() {
    return outputDir_.Checked();
}

std::string MainWindow::OutputText() {
    return outputFolder_.Text();
}

void MainWindow::SetOutputText(const std::string& text) {
    outputFolder_.SetText(text);
}

bool MainWindow::TagChecked() {
    return addTags_.Checked();
}

TagSettings MainWindow::ReadTagSettings() {
    return tag_.ReadTagSettings();
}
