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

    ui::Frame& schemeFrame_ = form_.Get<ui::Frame>("Frame2");
    ui::TextBox& otherOptions_ = form_.Get<ui::TextBox>("txtOpts");
    ui::CheckBox& useOtherOptions_ = form_.Get<ui::CheckBox>("chkOpts");
    ui::TextBox& scheme_ = form_.Get<ui::TextBox>("txtScheme");
    ui::OptionButton& customScheme_ = form_.Get<ui::OptionButton>("optCustom");
    ui::OptionButton& autoScheme_ = form_.Get<ui::OptionButton>("optAuto");
    ui::Frame& fieldsFrame_ = form_.Get<ui::Frame>("Frame1");
    ui::ComboBox& genre_ = form_.Get<ui::ComboBox>("cmbGenre");
    ui::TextBox& comment_ = form_.Get<ui::TextBox>("txtComment");
    ui::TextBox& year_ = form_.Get<ui::TextBox>("txtYear");
    ui::TextBox& album_ = form_.Get<ui::TextBox>("txtAlbum");
    ui::TextBox& artist_ = form_.Get<ui::TextBox>("txtArtist");
    ui::CommandButton& clearFields_ = form_.Get<ui::CommandButton>("cmdClear");
    ui::CommandButton& tagHelp_ = form_.Get<ui::CommandButton>("cmdTagHelp");
    ui::CommandButton& ok_ = form_.Get<ui::CommandButton>("cmdOK");
    ui::CommandButton& cancel_ = form_.Get<ui::CommandButton>("cmdCancel");
};

// The design of frmTag, row for row.
ui::FormDesign TagWindowDesign();
