#include "settings/preset_file.h"

#include "files/path_text.h"

std::vector<std::string> ParsePresets(std::string_view text) {
    std::vector<std::string> presets;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!TrimsToNothing(line))
            presets.emplace_back(line);
        if (end == std::string_view::npos)
            return presets;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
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
