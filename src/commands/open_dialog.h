#pragma once
#include <functional>
#include <string>

#include <windows.h>

#include "files/open_answer.h"
#include "ui/list_view.h"

// The open-files dialog: the system's Explorer-style dialog with multiple
// selection. One dialog record serves the whole run, so each dialog opens with
// the filter that the one before reported as chosen.

// Shows the dialog titled "Open" with no initial file name. The filter holds
// description and pattern pairs separated by "|" or NUL; an empty one offers
// all files. Centred over the owner, or else on the screen, when it first
// becomes active.
OpenFileResult ShowOpenDialog(HWND owner, const std::string& filter, bool centerOverOwner);

// Runs the dialog with the filter and title already in the record. The file
// buffer starts large and grows, and the dialog opens again, when a selection
// does not fit: every confirmed selection comes back whole. Cancel, the close
// box, Esc and a failure of the dialog give the cancelled result.
OpenFileResult RunOpenFileDialog(HWND owner, bool centerOverOwner);

// Thread hooks (WH_CBT) that centre the dialog at its first activation, over
// the owner or on the screen, and then remove themselves.
LRESULT CALLBACK CenterOnOwnerHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CenterOnScreenHook(int code, WPARAM wParam, LPARAM lParam);

// The answer of the dialog shown with a filter, centred over its owner or on
// the screen: ShowOpenDialog with the owner of the time, or a test's answer.
using OpenFilesAnswer =
    std::function<OpenFileResult(const std::string& filter, bool centerOverOwner)>;

// The filter of Add Files, its pairs separated by NUL characters.
extern const std::string kAddFilesFilter;

// The Add Files command: the files picked in the dialog, centred on the
// screen, are appended to the list, its column is fitted, and the current row,
// when there is one, is deselected and the list focused. A cancelled dialog
// adds nothing.
void AddFilesFromDialog(ui::ListView& list, const OpenFilesAnswer& openFiles);
