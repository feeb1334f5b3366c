#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The texts of Ombrel.ini: its name, the key stem of a control, how values are
// written and how they are read back. Pure, so that it builds natively; the
// decimal separator is the user's, which the caller asks the system for.

// A value to be written: the same alternatives as a control's property.
using IniValue = std::variant<bool, int, float, std::string>;

// The settings file of a program folder: folder + "\" + "Ombrel.ini", the
// backslash always inserted, so a drive root gives C:\\Ombrel.ini.
std::string SettingsFileIn(const std::string& programFolder);

// Integers in decimal with "-" before a negative one; booleans "True" or
// "False"; texts unchanged; single-precision numbers with at most 7
// significant digits, a whole number without separator, a fraction with the
// given decimal separator, and very large or small ones with an exponent
// (1.234568E+07), which the readings below accept too.
std::string ValueText(const IniValue& value, std::string_view decimalSeparator);

// The 16-bit reading: the text as a decimal number (optional sign, digits
// with the given separator, optional exponent), rounded to the nearest
// integer with a half to the even neighbour, and accepted in -32768..32767.
// Empty texts, other texts and numbers outside the range give nothing.
std::optional<int> ReadInteger16(std::string_view text, std::string_view decimalSeparator);

// The same reading with the 32-bit range, for a window's position and size,
// which exceed 32767 twips on wide screens and second monitors.
std::optional<int> ReadInteger32(std::string_view text, std::string_view decimalSeparator);

// The boolean reading: "True" or "False" in any letter case, or a number,
// where 0 is false and every other number true; nothing for other texts.
std::optional<bool> ReadBoolean(std::string_view text, std::string_view decimalSeparator);

// What a stored option button's value means: selected for exactly "True"
// (letter case significant), cleared for every other text.
bool OptionButtonValue(std::string_view text);

// ReadIniBool's rule: true for "true" in any letter case and for "1", the
// whole text compared; false otherwise.
bool IsTrueText(std::string_view text);

// Whether a file's bytes are settings text that the profile functions may
// write into: no NUL anywhere, and either nothing but blank lines or at least
// one line that is a section, a key or a comment. The profile functions
// rewrite the whole file from what they understood of it, so binary data
// would come back changed; a text with no settings line is some other file.
// UTF-16 text with the little-endian mark counts by the same rule where the
// system's profile functions keep it (keepsUtf16: the NT family); none keeps
// the big-endian mark.
bool IsSettingsText(std::string_view bytes, bool keepsUtf16);

// The warning at close for a settings file that is not one.
std::string NotSettingsFileMessage(const std::string& path);

// The start of every key of a control in "Control Data": window name, ".",
// control name, and "(" index ")" for a member of a control array.
std::string KeyStem(std::string_view formName, std::string_view controlName,
                    std::optional<int> index);
