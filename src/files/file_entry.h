#pragma once
#include <string>

// One row of the file list. The full path is Folder followed by Name.
struct FileEntry {
    std::string Name;   // the file name, without folder
    std::string Folder; // the folder that holds it, ending with a backslash
};
