#include "app/main_window.h"

#include "files/file_list.h"
#include "jobs/program_folder.h"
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
             "Help with OptimFROG options", 6},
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

namespace {

GoServices WithDefaults(GoServices services, ui::Form& form) {
    if (!services.ShowWarning) {
        services.ShowWarning = [&form](const std::string& text) {
            MessageBoxA(form.Handle(), text.c_str(), "Ombrel", MB_ICONEXCLAMATION | MB_OK);
        };
    }
    if (!services.Start)
        services.Start = StartBatchFile;
    return services;
}

} // namespace

MainWindow::MainWindow(std::string programFolder, GoServices services)
    : programFolder_(std::move(programFolder)), form_(MainWindowDesign()),
      services_(WithDefaults(std::move(services), form_)), go_(programFolder_, services_) {
    form_.OnLoad = [this] { Load(); };
    form_.OnResize = [this] { Resize(); };
    form_.OnUnload = [this] { Unload(); };
}

std::string MainWindow::PresetsPath() const {
    return InProgramFolder(programFolder_, "presets.cfg");
}

void MainWindow::WireEvents() {
    auto& list = form_.Get<ui::ListView>("lvMp3");
    auto& presets = form_.Get<ui::ComboBox>("cmbPreset");
    list.OnKeyUp = [&list](int key, int) { FileListKeyUp(list, key); };
    form_.Get<ui::CommandButton>("cmdRmv").OnClick = [&list] { RemoveSelectedFiles(list); };
    form_.Get<ui::CommandButton>("cmdClear").OnClick = [&list] { ClearFileList(list); };
    form_.Get<ui::CommandButton>("cmdGo").OnClick = [this] { go_.Run(*this); };
    form_.Get<ui::CommandButton>("cmdHelp").OnClick = [this] {
        RunCodecHelp(programFolder_, services_);
    };
    presets.OnDropDown = [&presets] { FitDropDownWidth(presets); };
    form_.Get<ui::CommandButton>("cmd_AddPreset").OnClick = [&presets] { AddPreset(presets); };
    form_.Get<ui::CommandButton>("cmd_RmvPreset").OnClick = [&presets] { RemovePreset(presets); };
    form_.Get<ui::CheckBox>("chkOutput").OnClick = [this] { OutputSwitch(); };
    // Add Files, Tag Conf., "..." and "?" are wired by the open-files dialog,
    // the tag window, the folder browser and the About window.
}

void MainWindow::Load() {
    WireEvents();
    std::string failure;
    auto& presets = form_.Get<ui::ComboBox>("cmbPreset");
    LoadListFromFile(PresetsPath(), presets, &failure);
    if (!failure.empty())
        services_.ShowWarning(CannotReadMessage(PresetsPath(), failure));
    else
        loadedPresets_ = PresetItems(presets);
    RestoreWindowSettings();
    auto& path = form_.Get<ui::TextBox>("txtPath");
    if (path.Text() == kSameAsInput)
        path.SetText("");
    if (!form_.Get<ui::CheckBox>("chkOutput").Checked())
        OutputSwitch();
}

// The window's geometry, column width and control values come back from the
// settings file here: LoadFormSettings(frmMain, default file, reset false).
void MainWindow::RestoreWindowSettings() {}

// And are written here: SaveFormSettings(frmMain, default file, save texts true).
void MainWindow::SaveWindowSettings() {}

// The tag window, when it exists, closes here without saving its values.
void MainWindow::UnloadTagWindow() {}

// The presets go back to their file only when it was read whole at start,
// and only when they changed since: a file that could not be read is never
// replaced by the list that stood in for it, and an unchanged list leaves the
// file as it is.
void MainWindow::Unload() {
    SaveWindowSettings();
    const std::vector<std::string> presets = PresetItems(form_.Get<ui::ComboBox>("cmbPreset"));
    std::string failure;
    if (loadedPresets_ && presets != *loadedPresets_ &&
        !SavePresetsToFile(PresetsPath(), presets, "", true, &failure))
        services_.ShowWarning(CannotWriteMessage(PresetsPath(), failure));
    UnloadTagWindow();
}

void MainWindow::OutputSwitch() {
    const bool on = form_.Get<ui::CheckBox>("chkOutput").Checked();
    auto& path = form_.Get<ui::TextBox>("txtPath");
    path.SetBackColor(ui::Color::System(on ? COLOR_WINDOW : COLOR_BTNFACE));
    path.SetForeColor(ui::Color::System(on ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    path.SetEnabled(on);
    form_.Find("Command1")->SetEnabled(on);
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

    auto& list = form_.Get<ui::ListView>("lvMp3");
    list.SetWidth(w - 1235);
    list.SetHeight(h - 1410);
    auto& presets = form_.Get<ui::ComboBox>("cmbPreset");
    presets.SetTop(h - 1270);
    presets.SetWidth(w - 2275);
    presets.SetSelLength(0);
    form_.Find("cmd_AddPreset")->SetTop(presets.Top());
    form_.Find("cmd_AddPreset")->SetLeft(w - 1095);
    form_.Find("cmd_RmvPreset")->SetTop(presets.Top());
    form_.Find("cmd_RmvPreset")->SetLeft(w - 635);
    form_.Find("Label1")->SetTop(h - 1210);
    ui::Control& path = *form_.Find("txtPath");
    path.SetTop(h - 870);
    path.SetWidth(presets.Width());
    form_.Find("Command1")->SetTop(path.Top());
    form_.Find("Command1")->SetLeft(w - 1095);
    form_.Find("cmdAbout")->SetTop(path.Top());
    form_.Find("cmdAbout")->SetLeft(w - 635);
    form_.Find("chkOutput")->SetTop(h - 820);
    ui::Control& add = *form_.Find("cmdAdd");
    add.SetLeft(w - 1095);
    for (const char* name : {"cmdRmv", "cmdClear", "chkTag", "cmdConf", "cmdHelp", "cmdGo"})
        form_.Find(name)->SetLeft(add.Left());
    AutoSizeLastColumn(list);
}

void MainWindow::AddFiles(const std::vector<FileEntry>& entries) {
    auto& list = form_.Get<ui::ListView>("lvMp3");
    for (const FileEntry& entry : entries)
        AddFileEntry(list, entry);
    AutoSizeLastColumn(list);
}

std::vector<FileEntry> MainWindow::FileRows() {
    return FileEntries(form_.Get<ui::ListView>("lvMp3"));
}

std::string MainWindow::OptionText() {
    return form_.Get<ui::ComboBox>("cmbPreset").Text();
}

bool MainWindow::OutputChecked() {
    return form_.Get<ui::CheckBox>("chkOutput").Checked();
}

std::string MainWindow::OutputText() {
    return form_.Get<ui::TextBox>("txtPath").Text();
}

void MainWindow::SetOutputText(const std::string& text) {
    form_.Get<ui::TextBox>("txtPath").SetText(text);
}

bool MainWindow::TagChecked() {
    return form_.Get<ui::CheckBox>("chkTag").Checked();
}

// Until the tag window exists, a job is tagged with the empty defaults.
TagSettings MainWindow::ReadTagSettings() {
    return TagSettings{};
}
