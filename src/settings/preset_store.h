#pragma once
#include <string>
#include <vector>

#include "settings/preset_file.h"
#include "ui/controls.h"

// The presets live in the items of the option combo box; these read them from
// and write them to presets.cfg, and serve its "+", "-" and drop-down.

// Appends the presets of the file to the items. False, and the items as they
// were, when the file does not exist or is empty; also when it cannot be read
// or holds what the items cannot (a NUL byte, UTF-16 text), and then failure
// (when given) receives the reason. Lines longer than a preset can be are not
// appended; setAside (when given) receives them.
bool LoadListFromFile(const std::string& path, ui::ComboBox& list, std::string* failure = nullptr,
                      std::vector<SetAsideLine>* setAside = nullptr);

// Writes every item that passes the filter, replacing the file whole. False
// when it cannot be written, with the system's reason; the file is then as
// it was.
bool SaveListToFile(const std::string& path, const ui::ComboBox& list, const std::string& find,
                    bool matchCase, std::string* failure = nullptr);

// The items, in their order.
std::vector<std::string> PresetItems(const ui::ComboBox& list);

// SaveListToFile for presets already read from the list.
bool SavePresetsToFile(const std::string& path, const std::vector<std::string>& presets,
                       const std::string& find, bool matchCase, std::string* failure = nullptr);

// "+": appends the text of the combo box, without its outer spaces, unless it
// is empty. Nothing else changes. False, and nothing added, when that text is
// longer than a preset can be.
bool AddPreset(ui::ComboBox& list);

// "-": removes the selected item and selects the one before it, or none.
void RemovePreset(ui::ComboBox& list);

// Widens the drop-down list to its widest item, measured in the context of the
// combo box's window parent, plus 30 pixels.
void FitDropDownWidth(ui::ComboBox& list);

// The warning for a presets file that cannot be read.
std::string CannotReadMessage(const std::string& path, const std::string& reason);
