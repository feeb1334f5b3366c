#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "settings/preset_file.h"

namespace {

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

struct ParseCase {
    const char* What;
    std::string Text;
    std::vector<std::string> Presets;
};

TEST(PresetFile, ParsesLinesSkippingBlankOnes) {
    const std::vector<ParseCase> cases = {
        {"a word, an empty line, three spaces, a word",
         "--a\r\n\r\n   \r\n--b\r\n",
         {"--a", "--b"}},
        {"outer spaces are kept", "  --a  \r\n", {"  --a  "}},
        {"a last line without CR LF", "--a\r\n--b", {"--a", "--b"}},
        {"line feeds alone end lines", "--a\n--b\n\n", {"--a", "--b"}},
        {"carriage returns alone end lines", "--a\r--b\r", {"--a", "--b"}},
        {"line ends of every kind mixed", "--a\r\r\n--b\n\r--c\r\n", {"--a", "--b", "--c"}},
        {"only CR LF", "\r\n", {}},
        {"tabs and control characters count as text", "\t\r\n", {"\t"}},
        {"empty", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ParsePresets(c.Text), c.Presets);
    }
}

TEST(PresetFile, RefusesFilesTheListCannotHold) {
    using namespace std::string_literals;
    const std::string nul = "The file holds a NUL byte, which no preset can hold.";
    const std::string utf16 = "The file is UTF-16 text; presets are read in the ANSI code page.";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"--a\r\n--b\0c\r\n"s, nul},
        {"\xff\xfe-\0-\0a\0\r\0\n\0"s, utf16},
        {"\xfe\xff\0-\0-\0a"s, utf16},
        {"\0"s, nul},
        {"--a\r\n\xe9t\xe9\r\n", std::nullopt},
        {"\xef\xbb\xbf--a\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [bytes, refusal] : cases)
        EXPECT_EQ(PresetFileRefusal(bytes), refusal) << bytes.size() << " bytes";
}

TEST(PresetFile, WritesEveryPassingPresetWithCrLf) {
    const std::vector<std::string> presets = {"--MODE fast", "--mode best", "", "-x Mode"};
    EXPECT_EQ(PresetFileText(presets, "", true, AsciiLower),
              "--MODE fast\r\n--mode best\r\n\r\n-x Mode\r\n");
    EXPECT_EQ(PresetFileText(presets, "MODE", false, AsciiLower),
              "--MODE fast\r\n--mode best\r\n-x Mode\r\n");
    EXPECT_EQ(PresetFileText(presets, "MODE", true, AsciiLower), "--MODE fast\r\n");
    EXPECT_EQ(PresetFileText({}, "", true, AsciiLower), "");
}

TEST(PresetFile, PlusTakesTheTextWithoutOuterSpaces) {
    EXPECT_EQ(PresetToAdd("  --mode fast  "), "--mode fast");
    EXPECT_EQ(PresetToAdd("   "), "");
    EXPECT_EQ(PresetToAdd("\t-x\t"), "\t-x\t");
    EXPECT_FALSE(PresetToAdd(""));
}

} // namespace
