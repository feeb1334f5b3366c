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

TEST(PresetFile, ParsesLinesBetweenCrLfSkippingBlankOnes) {
    const std::vector<ParseCase> cases = {
        {"a word, an empty line, three spaces, a word",
         "--a\r\n\r\n   \r\n--b\r\n",
         {"--a", "--b"}},
        {"outer spaces are kept", "  --a  \r\n", {"  --a  "}},
        {"a last line without CR LF", "--a\r\n--b", {"--a", "--b"}},
        {"line feeds alone do not end lines", "--a\n--b\n\n", {"--a\n--b\n\n"}},
        {"a lone CR stays inside its line", "--a\r--b\r\n", {"--a\r--b"}},
        {"only CR LF", "\r\n", {}},
        {"tabs and control characters count as text", "\t\r\n", {"\t"}},
        {"empty", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ParsePresets(c.Text), c.Presets);
    }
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
