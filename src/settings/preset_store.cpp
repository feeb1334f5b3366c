#include "settings/preset_store.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "files/path_exists.h"
#include "jobs/script_runner.h"
#include "settings/preset_file.h"

namespace {

// Far beyond any list of option strings; a larger file is not read.
constexpr DWORD kLargestFile = 16u << 20;

std::string LowerInCodePage(std::string_view text) {
    std::string lower(text);
    if (!lower.empty())
        CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    return lower;
}

bool Fail(std::string* failure, const std::string& reason) {
    if (failure)
        *failure = reason;
    return false;
}

// The whole file; nullopt with the reason when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* failure) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fail(failure, SystemErrorText(GetLastError()));
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        Fail(failure, SystemErrorText(GetLastError()));
    } else if (high != 0 || size > kLargestFile) {
        Fail(failure, "The file is larger than 16 MB.");
    } else {
        bytes.emplace(size, '\0');
        DWORD done = 0;
        bool read = true;
        while (done < size) {
            DWORD n = 0;
            if (!ReadFile(file, bytes->data() + done, size - done, &n, nullptr)) {
                read = false;
                break;
            }
            if (n == 0)
                break; // the file shrank meanwhile: take what it holds
            done += n;
        }
        if (read) {
            bytes->resize(done);
        } else {
            Fail(failure, SystemErrorText(GetLastError()));
            bytes.reset();
        }
    }
    CloseHandle(file);
    return bytes;
}

// Appends the items in one go: the list's storage is set aside once and it is
// not redrawn for each, so that a long file still loads at once.
void AddItems(ui::ComboBox& list, const std::vector<std::string>& items) {
    const HWND box = list.Handle();
    if (!box || items.empty())
        return;
    std::size_t bytes = 0;
    for (const std::string& item : items)
        bytes += item.size() + 1;
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, CB_INITSTORAGE, items.size(), bytes);
    for (const std::string& item : items)
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}

} // namespace

std::string CannotReadMessage(const std::string& path, const std::string& reason) {
    return "Cannot read " + path + ":\r\n" + reason;
}

bool LoadListFromFile(const std::string& path, ui::ComboBox& list, std::string* failure) {
    if (failure)
        failure->clear();
    if (!PathExists(path))
        return false;
    const auto bytes = ReadWholeFile(path, failure);
    if (!bytes || bytes->empty())
        return false;
    if (const auto refusal = PresetFileRefusal(*bytes))
        return Fail(failure, *refusal);
    AddItems(list, ParsePresets(*bytes));
    return true;
}

std::vector<std::string> PresetItems(const ui::ComboBox& list) {
    std::vector<std::string> items;
    const int count = list.ListCount();
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.push_back(list.List(i));
    return items;
}

bool SavePresetsToFile(const std::string& path, const std::vector<std::string>& presets,
                       const std::string& find, bool matchCase, std::string* failure) {
    return WriteWholeFile(PresetFileText(presets, find, matchCase, LowerInCodePage), path, failure);
}

bool SaveListToFile(const std::string& path, const ui::ComboBox& list, const std::string& find,
                    bool matchCase, std::string* failure) {
    return SavePresetsToFile(path, PresetItems(list), find, matchCase, failure);
}

void AddPreset(ui::ComboBox& list) {
    if (const auto preset = PresetToAdd(list.Text()))
        list.AddItem(*preset);
}

void RemovePreset(ui::ComboBox& list) {
    const int index = list.ListIndex();
    if (index == -1)
        return;
    list.SetListIndex(index - 1);
    list.RemoveItem(index);
}

void FitDropDownWidth(ui::ComboBox& list) {
    if (!list.Handle())
        return;
    const HWND parent = GetParent(list.Handle());
    LONG widest = 0;
    for (int i = 0; i < list.ListCount(); ++i) {
        const std::string text = list.List(i);
        HDC dc = GetDC(parent);
        if (!dc)
            continue;
        SIZE size{};
        if (GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size))
            widest = std::max(widest, size.cx);
        ReleaseDC(parent, dc);
    }
    SendMessageA(list.Handle(), CB_SETDROPPEDWIDTH, widest + 30, 0);
}
