#pragma once
#include <string>

#include "files/program_folder.h"
#include "settings/ini_text.h"

// Ombrel.ini through the system's private-profile functions. Every read and
// write of the settings file goes through here, and every function takes the
// file's name as SettingsFilesOf gives it. Nothing is reported: an
// absent file, section or key reads as the empty text, and a write that the
// system refuses (a read-only file, a folder the user may not write to) is
// left at that.

inline constexpr const char* kFormSection = "Form Data";
inline constexpr const char* kControlSection = "Control Data";

// The one choice of the settings file, from the folders of a run: where the
// windows read their starting state and where they save it, one file but
// while only the program folder has one.
struct SettingsFiles {
    // The own folder's Ombrel.ini, or the program folder's while only it has one.
    std::string Read;
    // The own folder's Ombrel.ini.
    std::string Write;
};
SettingsFiles SettingsFilesOf(const ProgramFolders& folders);

// The user's decimal separator, as the locale settings give it; "." when the
// system gives none.
std::string UserDecimalSeparator();

// Writes a value text (in the user's locale for numbers) under the key. A
// value always has a text, so no key or section is ever deleted: an empty
// text leaves "key=".
void WriteIniValue(const std::string& section, const std::string& key, const IniValue& value,
                   const std::string& file);

// Writes a text as it is.
void WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                  const std::string& file);

// The stored value, whatever its length; empty when there is none.
std::string ReadIniValue(const std::string& section, const std::string& key,
                         const std::string& file);

// Whether the profile functions may write into the file without changing
// what they do not understand of it: true when it is absent, holds settings
// text (IsSettingsText), or cannot be read at all (then the writes fail as
// well); false for any other file, and for one too large to be a settings
// file.
bool IsSettingsFile(const std::string& file);

// Whether the stored value is "true" in any letter case or "1".
bool ReadIniBool(const std::string& section, const std::string& key, const std::string& file);
