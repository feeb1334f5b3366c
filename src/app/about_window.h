#pragma once

#include "app/services.h"
#include "base/handles.h"
#include "ui/controls.h"
#include "ui/form.h"

// The About window frmAbout: the program's name and version, the author, the
// links and the codec's credit. Created by "?" and shown modally; it keeps no
// state and is created afresh at every showing.
class AboutWindow {
  public:
    // The window is owned by the main window; services not given are the
    // real ones.
    AboutWindow(ui::Form& owner, AppServices services);

    ui::Form& Form() { return form_; }
    void ShowModal() { form_.ShowModal(); }

  private:
    void Load();
    void OpenLink(int index);

    ui::Form form_;
    AppServices services_;
    Icon icon_; // shown by iconBox_

    ui::Label& version_ = form_.Get<ui::Label>("lblVersion");
    ui::PictureBox& iconBox_ = form_.Get<ui::PictureBox>("Picture1");
    ui::CommandButton& ok_ = form_.Get<ui::CommandButton>("cmdOK");
};

// The design of frmAbout, row for row.
ui::FormDesign AboutWindowDesign();
