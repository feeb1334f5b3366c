#pragma once
#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/tag_window.h"
#include "app/window_services.h"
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
    // given default to the real message boxes, start, version answers and shell.
    MainWindow(std::string programFolder, GoServices services = {},
               WindowServices windowServices = {});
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

    std::string programFolder_;
    ui::Form form_;
    GoServices services_;
    GoCommand go_;
    TagWindow tag_;
    AboutWindow about_;
};

// The design of frmMain, row for row.
ui::FormDesign MainWindowDesign();
