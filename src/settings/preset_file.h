#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// presets.cfg: one option string per line, in list order, each followed by
// CR LF; nothing quoted, escaped or trimmed. Pure, so that it builds natively.

// The presets of a file's text: its lines, skipping those that are empty once
// control characters and spaces are trimmed; kept lines are taken untrimmed.
// A line ends at CR LF, and also at a lone LF or CR, as files written on other
// systems end them: a preset holding a line break would put it into go.bat.
// A text after the last line end is a line too.
std::vector<std::string> ParsePresets(std::string_view text);

// Why a file's bytes cannot be held by the preset list, or nullopt when they
// can: the list's items end at a NUL, so a file holding one (UTF-16 text,
// binary data) would come back cut.
std::optional<std::string> PresetFileRefusal(std::string_view bytes);

// Lower-cases a text in the system's code page.
using LowerCase = std::function<std::string(std::string_view)>;

// Whether a preset is written under a filter: every one for an empty find
// text, else those holding it exactly (match case) or in lower case.
bool PresetPasses(std::string_view preset, std::string_view find, bool matchCase,
                  const LowerCase& lower);

// The file's text for the presets that pass the filter.
std::string PresetFileText(const std::vector<std::string>& presets, std::string_view find,
                           bool matchCase, const LowerCase& lower);

// What "+" adds for the combo box's text: nothing for an empty text, else the
// text without its leading and trailing spaces (possibly empty).
std::optional<std::string> PresetToAdd(std::string_view text);
