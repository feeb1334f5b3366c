#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/services.h"
#include "app/tag_window.h"
#include "files/file_entry.h"
#include "files/program_folder.h"
#include "jobs/go_command.h"
#include "settings/preset_file.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"

// The main window frmMain: the file list, the option string with its presets,
// the output folder, the tag switch and the command buttons. It exists from
// the program's start to its end; the program ends when it closes.
class MainWindow final : public GoWindow {
  public:
    // The presets, the settings and the job script live in the run's own
    // folder; a program folder alone is the portable set-up. Services not
    // given are the real ones.
    MainWindow(ProgramFolders folders, AppServices services = {});
    ~MainWindow() override = default;

    ui::Form& Form() { return form_; }
    const GoCommand& Go() const { return go_; }
    TagWindow& Tags() { return tag_; }
    AboutWindow& About() { return about_; }
    void Show() { form_.Show(); }

    // Appends entries to the file list and fits its column once, as a drop or
    // the open-files dialog does after its whole batch.
    void AddFiles(const std::vector<FileEntry>& entries);

    // GoWindow
    std::vector<FileEntry> FileRows() override;
    std::string OptionText() override;
    bool OutputChecked() override;
    std::string OutputText() override;
    void SetOutputText(const std::string& text) override;
    bool TagChecked() override;
    TagSettings ReadTagSettings() override;

  private:
    void WireEvents();
    void Load();
    void Resize();
    void Unload();
    void OutputSwitch();
    void FocusFileList();
    void RestoreWindowSettings();
    void SaveWindowSettings();
    void UnloadTagWindow();
    std::string PresetsPath() const;

    ProgramFolders folders_;
    // Where the presets were read from at start.
    std::string presetsRead_;
    // The presets as read at start; none when presets.cfg could not be read.
    std::optional<std::vector<std::string>> loadedPresets_;
    // The lines of presets.cfg too long to be presets, which stay in it.
    std::vector<SetAsideLine> setAside_;
    ui::Form form_;
    AppServices services_;
    GoServices goServices_;
    GoCommand go_;
    TagWindow tag_;
    AboutWindow about_;

    ui::ListView& fileList_ = form_.Get<ui::ListView>("lvMp3");
    ui::CommandButton& addFiles_ = form_.Get<ui::CommandButton>("cmdAdd");
    ui::CommandButton& removeFiles_ = form_.Get<ui::CommandButton>("cmdRmv");
    ui::CommandButton& clearFiles_ = form_.Get<ui::CommandButton>("cmdClear");
    ui::CheckBox& addTags_ = form_.Get<ui::CheckBox>("chkTag");
    ui::CommandButton& tagConf_ = form_.Get<ui::CommandButton>("cmdConf");
    ui::CommandButton& codecHelp_ = form_.Get<ui::CommandButton>("cmdHelp");
    ui::CommandButton& goButton_ = form_.Get<ui::CommandButton>("cmdGo");
    ui::CheckBox& outputDir_ = form_.Get<ui::CheckBox>("chkOutput");
    ui::Label& optionsLabel_ = form_.Get<ui::Label>("Label1");
    ui::ComboBox& options_ = form_.Get<ui::ComboBox>("cmbPreset");
    ui::CommandButton& addPreset_ = form_.Get<ui::CommandButton>("cmd_AddPreset");
    ui::CommandButton& removePreset_ = form_.Get<ui::CommandButton>("cmd_RmvPreset");
    ui::TextBox& outputFolder_ = form_.Get<ui::TextBox>("txtPath");
    ui::CommandButton& browseOutput_ = form_.Get<ui::CommandButton>("Command1");
    ui::CommandButton& aboutButton_ = form_.Get<ui::CommandButton>("cmdAbout");
};

// The design of frmMain, row for row.
ui::FormDesign MainWindowDesign();
