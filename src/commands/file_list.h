#pragma once
#include <vector>

#include "files/file_entry.h"
#include "ui/list_view.h"

// The file list: the rows of a list view, each a FileEntry with its name as
// the row text and its folder as the row tag. The list view is the only store.
// None of these operations shows anything; a step that fails is skipped.

// Appends a row after the last one. Neither fits the column nor moves the
// focus: callers adding a batch do that once at its end.
void AddFileEntry(ui::ListView& list, const FileEntry& entry);

// Appends the entries in their order, with the list's drawing held until the
// last one, so that a batch of thousands is quick. Stops at the first row that
// cannot be added and answers false then. Neither fits the column nor moves
// the focus.
bool AddFileEntries(ui::ListView& list, const std::vector<FileEntry>& entries);

// Every row, first to last.
std::vector<FileEntry> FileEntries(const ui::ListView& list);

// Removes every selected row (from the last to the first, so that the
// numbers still to visit stay valid), selects the current row, fits the column.
void RemoveSelectedFiles(ui::ListView& list);

// The key release of the list: the Delete key removes the selected rows
// and selects the current row again; other keys do nothing.
void FileListKeyUp(ui::ListView& list, int key);

// Removes every row, fits the column and gives the list the focus.
void ClearFileList(ui::ListView& list);

// Makes the last column of a list view fill the rest of its width.
void AutoSizeLastColumn(ui::ListView& list);
