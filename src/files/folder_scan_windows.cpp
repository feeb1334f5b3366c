#include "files/folder_scan.h"

#include <windows.h>

#include "files/path_exists.h"
#include "files/path_text.h"
#include "base/handles.h"

namespace {

std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(';', start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

bool IsFolderLike(const WIN32_FIND_DATAA& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return true;
    std::string lower = entry.cFileName;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "recycled";
}

} // namespace

std::vector<std::string> ScanFolder(const std::string& folder, const std::string& patterns,
                                    bool markFolders) {
    std::vector<std::string> results;
    const std::string prefix = AddBackslash(folder, GetACP());
    if (PathExists(std::nullopt, prefix)) {
        for (const std::string& pattern : SplitAtSemicolons(patterns)) {
            WIN32_FIND_DATAA entry;
            const FindHandle search(FindFirstFileA((prefix + pattern).c_str(), &entry));
            if (!search)
                continue;
            do {
                const std::string name = entry.cFileName;
                if (name == "." || name == "..")
                    continue;
                if (!IsFolderLike(entry))
                    results.push_back(name);
                else if (markFolders)
                    results.push_back(name + "$DIR$");
            } while (FindNextFileA(search.Get(), &entry));
        }
    }
    results.emplace_back();
    return results;
}
