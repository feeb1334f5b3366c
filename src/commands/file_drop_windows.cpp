#include "commands/file_drop.h"

#include <shellapi.h>

#include <string_view>

#include "commands/file_list.h"
#include "files/folder_scan.h"
#include "files/path_text.h"

namespace {

constexpr const char* kDropPatterns = "*.ofr;*.wav";

// A folder's search names the folder, a backslash and a pattern, all within
// the longest path.
constexpr std::size_t kLongestSearchedFolder =
    kLongestListPath - std::string_view("\\*.ofr").size();

} // namespace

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

DropEntries EntriesForDrop(const std::vector<std::string>& paths) {
    DropEntries drop;
    const auto add = [&drop](FileEntry entry) {
        if (entry.Folder.size() + entry.Name.size() > kLongestListPath)
            ++drop.LeftOut.TooLong;
        else
            drop.Entries.push_back(std::move(entry));
    };
    for (const std::string& path : paths) {
        if (path.size() > kLongestListPath) {
            ++drop.LeftOut.TooLong;
            continue;
        }
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            ++drop.LeftOut.Gone;
            continue;
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            add({PathPart(path, 1, GetACP()), DirectoryOf(path, GetACP())});
            continue;
        }
        if (path.size() > kLongestSearchedFolder) {
            ++drop.LeftOut.TooLong;
            continue;
        }
        for (const std::string& name : ScanFolder(path, kDropPatterns, false)) {
            if (!TrimsToNothing(name))
                add({name, path + "\\"});
        }
    }
    return drop;
}

DropLeftOut DropFiles(ui::ListView& list, const std::vector<std::string>& paths) {
    DropEntries drop = EntriesForDrop(paths);
    {
        const ui::RedrawHold hold(list);
        for (const FileEntry& entry : drop.Entries) {
            if (!list.Add(entry.Name, entry.Folder))
                ++drop.LeftOut.Refused;
        }
    }
    AutoSizeLastColumn(list);
    return drop.LeftOut;
}

std::optional<std::string> LeftOutMessage(const DropLeftOut& leftOut) {
    if (leftOut.Total() == 0)
        return std::nullopt;
    std::string text = std::to_string(leftOut.Total()) +
                       " of the dropped files and folders could not be added to the list:";
    const auto reason = [&text](int count, const std::string& why) {
        if (count > 0)
            text += "\r\n" + std::to_string(count) + " " + why;
    };
    reason(leftOut.TooLong, "too long (the list takes paths of up to " +
                                std::to_string(kLongestListPath) + " characters)");
    reason(leftOut.Gone, "no longer there (moved or deleted since the drag)");
    reason(leftOut.Refused, "refused by the list");
    return text;
}
