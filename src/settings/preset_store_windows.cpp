#include "settings/preset_store.h"

#include <optional>
#include <vector>

#include "files/file_io.h"
#include "files/path_exists.h"
#include "settings/preset_file.h"

namespace {

// Far beyond any list of option strings; a larger file is not read.
constexpr DWORD kLargestFileMiB = 16;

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

} // namespace

std::string CannotReadMessage(const std::string& path, const std::string& reason) {
    return "Cannot read " + path + ":\r\n" + reason;
}

bool LoadListFromFile(const std::string& path, ui::ComboBox& list, std::string* failure,
                      std::vector<SetAsideLine>* setAside) {
    if (failure)
        failure->clear();
    if (setAside)
        setAside->clear();
    if (!PathExists(path))
        return false;
    const auto bytes = ReadWholeFile(path, kLargestFileMiB, failure);
    if (!bytes || bytes->empty())
        return false;
    if (const auto refusal = PresetFileRefusal(*bytes))
        return Fail(failure, *refusal);
    PresetLines lines = ReadPresetLines(*bytes);
    list.AddItems(lines.Presets);
    if (setAside)
        *setAside = std::move(lines.SetAside);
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

bool AddPreset(ui::ComboBox& list) {
    const auto preset = PresetToAdd(list.Text());
    if (preset && preset->size() > kLongestPreset)
        return false;
    if (preset)
        list.AddItem(*preset);
    return true;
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
    list.SetDroppedWidth(ui::WidestText(GetParent(list.Handle()), list.Items()) + 30);
}
