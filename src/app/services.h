#pragma once
#include <functional>
#include <string>

#include <windows.h>

#include "commands/folder_browser.h"
#include "commands/open_dialog.h"
#include "jobs/go_command.h"
#include "jobs/script_runner.h"
#include "jobs/version_flags.h"

// The places where the program meets the user and the system outside its own
// windows: modal message boxes, started scripts, the version answers, the
// shell's opening of links, and the answers of the open-files dialog and the
// folder browser. They are one set, handed to the windows, so that a test can
// answer each of them; each command takes its part of it.
struct AppServices {
    // A message box with the text, the icon (an MB_ICON value), an OK button
    // and the caption "Ombrel".
    std::function<void(const std::string& text, UINT icon)> ShowMessage;
    std::function<StartResult(const std::string& path)> Start;
    std::function<VersionFlags()> Versions;
    // Opens a mail link or a web address with the program the shell has for
    // it; false when the shell refuses.
    std::function<bool(const std::string& target)> OpenLink;
    OpenFilesAnswer OpenFiles;
    FolderAnswer BrowseFolder;
};

// The services with the real thing in each place not given; message boxes,
// the dialogs and the shell's windows belong to the window that owner answers
// at the time.
AppServices WithRealServices(AppServices services, std::function<HWND()> owner);

// The Go and help commands' part: warnings with the exclamation icon.
GoServices GoPart(const AppServices& services);
