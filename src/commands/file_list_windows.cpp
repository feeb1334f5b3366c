#include "commands/file_list.h"

namespace {

void SelectCurrentRow(ui::ListView& list) {
    if (const int current = list.Current())
        list.SetSelected(current, true);
}

} // namespace

void AddFileEntry(ui::ListView& list, const FileEntry& entry) {
    list.Add(entry.Name, entry.Folder);
}

bool AddFileEntries(ui::ListView& list, const std::vector<FileEntry>& entries) {
    const ui::RedrawHold hold(list);
    for (const FileEntry& entry : entries) {
        if (!list.Add(entry.Name, entry.Folder))
            return false;
    }
    return true;
}

std::vector<FileEntry> FileEntries(const ui::ListView& list) {
    std::vector<FileEntry> entries;
    const int count = list.Count();
    entries.reserve(static_cast<std::size_t>(count));
    for (int row = 1; row <= count; ++row)
        entries.push_back({list.Text(row), list.Tag(row)});
    return entries;
}

void RemoveSelectedFiles(ui::ListView& list) {
    for (int row = list.Count(); row >= 1; --row) {
        if (list.Selected(row))
            list.Remove(row);
    }
    SelectCurrentRow(list);
    AutoSizeLastColumn(list);
}

void FileListKeyUp(ui::ListView& list, int key) {
    if (key != VK_DELETE)
        return;
    RemoveSelectedFiles(list);
    SelectCurrentRow(list);
}

void ClearFileList(ui::ListView& list) {
    list.Clear();
    AutoSizeLastColumn(list);
    list.SetFocus();
}

void AutoSizeLastColumn(ui::ListView& list) {
    list.AutoSizeLastColumn();
}
