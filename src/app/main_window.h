#pragma once
#include <optional>
#include <string>
#include <vector>

#include "files/file_entry.h"
#include "jobs/go_command.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"

// The icon of the program's windows in the resources.
inline constexpr int kProgramIcon = 1;

// The main window frmMain: the file list, the option string with its presets,
// the output folder, the tag switch and the command buttons. It exists from
// the program's start to its end; the program ends when it closes.
class MainWindow final : public GoWindow {
  public:
    // The presets and the job script live in the program folder. Services not
    // given default to the real message box, start and version answers.
    MainWindow(std::string programFolder, GoServices services = {});
    ~MainWindow() override = default;

    ui::Form& Form() { return form_; }
    const GoCommand& Go() const { return go_; }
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
    void RestoreWindowSettings();
    void SaveWindowSettings();
    void UnloadTagWindow();
    std::string PresetsPath() const;

    std::string programFolder_;
    // The presets as read at start; none when presets.cfg could not be read.
    std::optional<std::vector<std::string>> loadedPresets_;
    ui::Form form_;
    GoServices services_;
    GoCommand go_;
};

// The design of frmMain, row for row.
ui::FormDesign MainWindowDesign();
