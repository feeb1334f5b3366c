#pragma once
#include <functional>
#include <string>

#include "app/window_services.h"
#include "jobs/go_command.h"
#include "jobs/tag_command.h"
#include "ui/controls.h"
#include "ui/form.h"

inline constexpr const char* kEmptySchemeMessage =
    "Please enter your custom filename scheme or select auto-detect";

// The tag configuration window frmTag: the values that Go passes to Tag.exe.
// There is one object; its window exists from the moment "Tag Conf." shows it
// or Go reads it (then hidden) until OK, Cancel, its close box or the main
// window's close. The values outlive the window only in the settings file.
class TagWindow {
  public:
    // The window is owned by the main window. returnFocus gives the file list
    // the focus when it is enabled; Tag.exe help writes and starts its script
    // through goServices.
    TagWindow(ui::Form& owner, std::string programFolder, GoServices goServices,
              WindowServices services, std::function<void()> returnFocus);

    ui::Form& Form() { return form_; }
    bool Exists() const { return form_.Loaded(); }

    // "Tag Conf.": shows the window modally, creating it first when needed,
    // and returns once it is closed.
    void ShowModal() { form_.ShowModal(); }

    // Creates the window hidden when it does not exist, trims its seven texts
    // in place and returns its values.
    TagSettings ReadTagSettings();

    // Closes the window, when it exists, without saving its values.
    void Unload() { form_.Unload(); }

  private:
    void WireEvents();
    void Load();
    void Resize();
    void SchemeRule(bool custom);
    void OptionsRule();
    void ClearFields();
    void Ok();
    void Cancel();
    void RestoreWindowSettings();
    void SaveWindowSettings();

    ui::Form form_;
    std::string programFolder_;
    GoServices goServices_;
    WindowServices services_;
    std::function<void()> returnFocus_;
};

// The design of frmTag, row for row.
ui::FormDesign TagWindowDesign();
