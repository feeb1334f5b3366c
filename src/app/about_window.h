#pragma once

#include "app/window_services.h"
#include "ui/form.h"
#include "ui/handles.h"

// The About window frmAbout: the program's name and version, the author, the
// links and the codec's credit. Created by "?" and shown modally; it keeps no
// state and is created afresh at every showing.
class AboutWindow {
  public:
    AboutWindow(ui::Form& owner, WindowServices services);

    ui::Form& Form() { return form_; }
    void ShowModal() { form_.ShowModal(); }

  private:
    void Load();
    void OpenLink(int index);

    ui::Form form_;
    WindowServices services_;
    ui::Icon icon_; // shown by Picture1
};

// The design of frmAbout, row for row.
ui::FormDesign AboutWindowDesign();
