#include "settings/preset_file.h"

#include "files/path_text.h"

namespace {

// The line numbers named in the warning; a file of many long lines is named
// by its first ones and a count.
constexpr std::size_t kLinesNamed = 10;

// A count with its thousands set apart, as the messages write them: 1,024.
std::string Grouped(std::size_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string TooLongReason() {
    return " longer than " + Grouped(kLongestPreset) +
           " characters, the most a preset can hold, as each codec command in go.bat carries it "
           "with two paths.";
}

} // namespace

std::string PresetTooLongMessage() {
    return "This option string is" + TooLongReason() + " It is not added to the presets.";
}

PresetLines ReadPresetLines(std::string_view text) {
    PresetLines lines;
    std::size_t start = 0;
    for (std::size_t number = 1;; ++number) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (TrimsToNothing(line)) {
            // a blank line is no preset, whatever its length
        } else if (line.size() > kLongestPreset) {
            lines.SetAside.push_back({number, lines.Presets.size(), std::string(line)});
        } else {
            lines.Presets.emplace_back(line);
        }
        if (end == std::string_view::npos)
            return lines;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::vector<std::string> PresetLinesToWrite(const std::vector<std::string>& presets,
                                            const std::vector<std::string>& loaded,
                                            const std::vector<SetAsideLine>& setAside) {
    std::vector<std::string> lines;
    lines.reserve(presets.size() + setAside.size());
    std::size_t next = 0; // of the presets
    std::size_t aside = 0;
    for (std::size_t i = 0; i <= loaded.size(); ++i) {
        for (; aside < setAside.size() && setAside[aside].Before <= i; ++aside)
            lines.push_back(setAside[aside].Text);
        // The presets keep their order; a loaded one is there still when it
        // is the next of the list.
        if (i < loaded.size() && next < presets.size() && presets[next] == loaded[i])
            lines.push_back(presets[next++]);
    }
    for (; aside < setAside.size(); ++aside)
        lines.push_back(setAside[aside].Text);
    lines.insert(lines.end(), presets.begin() + static_cast<std::ptrdiff_t>(next), presets.end());
    return lines;
}

std::string SetAsideMessage(const std::string& path, const std::vector<SetAsideLine>& setAside) {
    const std::size_t count = setAside.size();
    const std::size_t named = count > kLinesNamed ? kLinesNamed : count;
    std::string numbers;
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            numbers += (i + 1 == named && named == count) ? " and " : ", ";
        numbers += std::to_string(setAside[i].Number);
    }
    if (named < count)
        numbers += " and " + Grouped(count - named) + " more";
    const bool one = count == 1;
    return "Presets left out of " + path + ":\r\n" + (one ? "Line " : "Lines ") + numbers +
           (one ? " is" : " are") + TooLongReason() + " The file keeps " +
           (one ? "it as it is." : "them as they are.");
}

std::optional<std::string> PresetFileRefusal(std::string_view bytes) {
    if (bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff"))
        return "The file is UTF-16 text; presets are read in the ANSI code page.";
    if (bytes.find('\0') != std::string_view::npos)
        return "The file holds a NUL byte, which no preset can hold.";
    return std::nullopt;
}

bool PresetPasses(std::string_view preset, std::string_view find, bool matchCase,
                  const LowerCase& lower) {
    if (find.empty())
        return true;
    if (matchCase)
        return preset.find(find) != std::string_view::npos;
    return lower(preset).find(lower(find)) != std::string::npos;
}

std::string PresetFileText(const std::vector<std::string>& presets, std::string_view find,
                           bool matchCase, const LowerCase& lower) {
    std::string text;
    for (const std::string& preset : presets) {
        if (PresetPasses(preset, find, matchCase, lower))
            text += preset + "\r\n";
    }
    return text;
}

std::optional<std::string> PresetToAdd(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}
