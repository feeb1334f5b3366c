#pragma once
#include <functional>
#include <string>

#include <windows.h>

#include <shlobj.h>

#include "ui/controls.h"

// The shell's folder browser, for the output folder.

// The file-system path of a shell item ending with "\" (a drive root keeps its
// single one), or the empty text when there is no item or it has no path.
std::string FolderPathOf(const ITEMIDLIST* item);

// Shows the browser, owned by the window and with the title above its tree,
// which starts at the desktop and lets only file-system folders be confirmed.
// The chosen folder ending with "\", or the empty text when cancelled.
std::string BrowseForFolder(HWND owner, const std::string& title);

// The answer of the browser shown with a title: BrowseForFolder with the owner
// of the time, or a test's answer.
using FolderAnswer = std::function<std::string(const std::string& title)>;

// The "..." command: a folder chosen in the browser replaces the text of the
// output folder box; a cancel leaves it as it was.
void ChooseOutputFolder(ui::TextBox& path, const FolderAnswer& browse);
