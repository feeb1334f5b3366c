#pragma once
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "files/file_entry.h"
#include "ui/list_view.h"

// Files and folders dropped from the shell onto the file list.

// The longest full path a row of the list may have: the longest that the
// system's ANSI file functions, which the program calls, take.
inline constexpr std::size_t kLongestListPath = MAX_PATH - 1;

// What a drop left out, by reason.
struct DropLeftOut {
    int TooLong = 0; // a path longer than kLongestListPath
    int Gone = 0;    // a path whose attributes cannot be read: gone since the drag
    int Refused = 0; // rows the list could not take

    int Total() const { return TooLong + Gone + Refused; }
};

// The full paths of a drop, in the order the shell delivered them (the drop's
// files numbered from 1). The drop stays the caller's.
std::vector<std::string> DroppedPaths(HDROP drop);

struct DropEntries {
    std::vector<FileEntry> Entries;
    DropLeftOut LeftOut;
};

// The entries that dropped paths give, in the order of the paths: a file
// whatever its extension, with its name and folder; a folder searched one
// level deep for "*.ofr;*.wav", each match with the dropped path plus one "\"
// as folder (so a dropped drive root gives two backslashes). Left out, and
// counted: a path whose attributes cannot be read, gone between the drag and
// the drop; an entry whose full path is longer than kLongestListPath, and a
// folder too long to be searched.
DropEntries EntriesForDrop(const std::vector<std::string>& paths);

// The drop on the file list: appends the entries of the paths, passing over
// a row that the list refuses, and fits the column. The selection and the
// focus stay as they were. Answers what was left out.
DropLeftOut DropFiles(ui::ListView& list, const std::vector<std::string>& paths);

// The one message after a drop that left something out, naming how many and
// why; nothing when all was added.
std::optional<std::string> LeftOutMessage(const DropLeftOut& leftOut);
