#pragma once
#include <string>

#include "ui/form.h"

// Any window's geometry, control layout and control values in Ombrel.ini.
// The routines know no particular window: they walk its controls by
// position, pick them by type name and read and set properties by name. Each
// read, set and write is a step of its own; a step that fails is skipped and
// the next one runs. Nothing is reported.

// "Form Data": position and size while the window is normal, its tag, and
// whether it is maximised. A minimised window writes nothing.
void SaveFormGeometry(const ui::Form& form, const std::string& file);

// Applies the stored position and size (32-bit readings), tag and maximised
// state (any stored state but 1, which is read as normal) to a window being
// loaded. The first value that does not read or that the window refuses ends
// it, with false. Then a window that no monitor shows is brought into view.
bool LoadFormGeometry(ui::Form& form, const std::string& file);

// List view column widths, cool bar bands and sliding dividers.
void SaveControlLayout(ui::Form& form, const std::string& file);
void LoadControlLayout(ui::Form& form, const std::string& file);

// The values of check boxes, option buttons, sliders, scroll bars, text and
// combo boxes, folder, drive and file controls and the explorer views. With
// saveTexts false every text box is written empty; a text box with a
// password character always is. Saving sets an explorer list view's empty
// pattern to "*.*".
void SaveControlValues(ui::Form& form, const std::string& file, bool saveTexts);
void LoadControlValues(ui::Form& form, const std::string& file);

// The three in their order. A file that is there but is not a settings file
// (IsSettingsFile) is left as it is: nothing is written, and the answer is
// false.
bool SaveFormSettings(ui::Form& form, const std::string& file, bool saveTexts);
// Restores geometry, layout and values, each step running whatever became of
// the one before. With reset, deletes the settings file instead (the
// settings of every window) and restores nothing.
void LoadFormSettings(ui::Form& form, const std::string& file, bool reset);
