#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// presets.cfg: one option string per line, in list order, each followed by
// CR LF; nothing quoted, escaped or trimmed. Pure, so that it builds natively.

// The longest option string a preset can be, in characters (bytes) of the
// ANSI code page. go.bat gives the option string to every codec command with
// the program's name and two quoted paths of up to 260 characters each: with
// 1,024 that line stays within 2,047 characters, the longest command line of
// cmd.exe on NT 4 and 2000 (later systems take 8,191).
inline constexpr std::size_t kLongestPreset = 1024;

// A line of presets.cfg that is not a preset because it is longer than one
// can be: it stays out of the list, and in the file.
struct SetAsideLine {
    std::size_t Number = 0; // of the file's lines, as they are read, from 1
    std::size_t Before = 0; // how many of the file's presets come before it
    std::string Text;
};

struct PresetLines {
    std::vector<std::string> Presets;
    std::vector<SetAsideLine> SetAside;
};

// The presets of a file's text: its lines, skipping those that are empty once
// control characters and spaces are trimmed; kept lines are taken untrimmed,
// and set aside when longer than kLongestPreset. A line ends at CR LF, and
// also at a lone LF or CR, as files written on other systems end them: a
// preset holding a line break would put it into go.bat. A text after the
// last line end is a line too.
PresetLines ReadPresetLines(std::string_view text);

// The lines to write back: the presets of the list, which began as loaded,
// with the lines set aside at the start back where they stood: after the
// loaded preset they followed, of those still in the list (a removed one
// leaves its place to the next), and before the presets added since, which
// come last as "+" appends them.
std::vector<std::string> PresetLinesToWrite(const std::vector<std::string>& presets,
                                            const std::vector<std::string>& loaded,
                                            const std::vector<SetAsideLine>& setAside);

// The start's warning for the lines set aside, naming the file and the lines.
std::string SetAsideMessage(const std::string& path, const std::vector<SetAsideLine>& setAside);

// Why "+" does not add a text longer than a preset can be.
std::string PresetTooLongMessage();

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
// text without its leading and trailing spaces (possibly empty), which may be
// longer than kLongestPreset.
std::optional<std::string> PresetToAdd(std::string_view text);
