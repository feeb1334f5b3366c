#pragma once
#include <functional>
#include <string>

#include "app/services.h"
#include "files/program_folder.h"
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
    // The window is owned by the main window; services not given are the real
    // ones, with message boxes that belong to this window. returnFocus gives
    // the file list the focus when it is enabled.
    TagWindow(ui::Form& owner, ProgramFolders folders, AppServices services,
              std::function<void()> returnFocus);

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
    ProgramFolders folders_;
    AppServices services_;
    GoServices goServices_;
    std::function<void()> returnFocus_;

    ui::Frame& frame2_ = form_.Get<ui::Frame>("Frame2");
    ui::TextBox& txtOpts_ = form_.Get<ui::TextBox>("txtOpts");
    ui::CheckBox& chkOpts_ = form_.Get<ui::CheckBox>("chkOpts");
    ui::TextBox& txtScheme_ = form_.Get<ui::TextBox>("txtScheme");
    ui::OptionButton& optCustom_ = form_.Get<ui::OptionButton>("optCustom");
    ui::OptionButton& optAuto_ = form_.Get<ui::OptionButton>("optAuto");
    ui::Frame& frame1_ = form_.Get<ui::Frame>("Frame1");
    ui::ComboBox& cmbGenre_ = form_.Get<ui::ComboBox>("cmbGenre");
    ui::TextBox& txtComment_ = form_.Get<ui::TextBox>("txtComment");
    ui::TextBox& txtYear_ = form_.Get<ui::TextBox>("txtYear");
    ui::TextBox& txtAlbum_ = form_.Get<ui::TextBox>("txtAlbum");
    ui::TextBox& txtArtist_ = form_.Get<ui::TextBox>("txtArtist");
    ui::CommandButton& cmdClear_ = form_.Get<ui::CommandButton>("cmdClear");
    ui::CommandButton& cmdTagHelp_ = form_.Get<ui::CommandButton>("cmdTagHelp");
    ui::CommandButton& cmdOK_ = form_.Get<ui::CommandButton>("cmdOK");
    ui::CommandButton& cmdCancel_ = form_.Get<ui::CommandButton>("cmdCancel");
};

// The design of frmTag, row for row.
ui::FormDesign TagWindowDesign();
