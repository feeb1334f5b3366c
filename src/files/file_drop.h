#pragma once
#include <string>
#include <vector>

#include <windows.h>

#include "files/file_entry.h"
#include "ui/list_view.h"

// Files and folders dropped from the shell onto the file list.

// The full paths of a drop, in the order the shell delivered them (the drop's
// files numbered from 1). The drop stays the caller's.
std::vector<std::string> DroppedPaths(HDROP drop);

// The entries that dropped paths give, in the order of the paths: a file
// whatever its extension, with its name and folder; a folder searched one
// level deep for "*.ofr;*.wav", each match with the dropped path plus one "\"
// as folder (so a dropped drive root gives two backslashes). A path whose
// attributes cannot be read, gone between the drag and the drop, is skipped.
std::vector<FileEntry> EntriesForDrop(const std::vector<std::string>& paths);

// The drop on the file list: appends the entries of the paths and fits the
// column. The selection and the focus stay as they were.
void DropFiles(ui::ListView& list, const std::vector<std::string>& paths);
