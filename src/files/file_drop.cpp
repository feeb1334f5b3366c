#include "files/file_drop.h"

#include <shellapi.h>

#include "files/file_list.h"
#include "files/folder_scan.h"
#include "files/path_text.h"

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    paths.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::string path(length + 1, '\0');
        path.resize(DragQueryFileA(drop, i, path.data(), length + 1));
        paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<FileEntry> EntriesForDrop(const std::vector<std::string>& paths) {
    std::vector<FileEntry> entries;
    for (const std::string& path : paths) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            entries.push_back({PathPart(path, 1, GetACP()), DirectoryOf(path, GetACP())});
            continue;
        }
        for (const std::string& name : ScanFolder(path, "*.ofr;*.wav", false)) {
            if (!TrimsToNothing(name))
                entries.push_back({name, path + "\\"});
        }
    }
    return entries;
}

void DropFiles(ui::ListView& list, const std::vector<std::string>& paths) {
    AddFileEntries(list, EntriesForDrop(paths));
    AutoSizeLastColumn(list);
}
