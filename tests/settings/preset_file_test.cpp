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
        EXPECT_EQ(ReadPresetLines(c.Text).Presets, c.Presets);
    }
}

// Lines longer than a preset can be are set aside with their numbers as an
// editor counts them and the count of presets before them; a blank line
// stays a blank line whatever its length.
TEST(PresetFile, SetsAsideLinesLongerThanAPresetCanBe) {
    const std::string longest(kLongestPreset, 'x');
    const std::string over(kLongestPreset + 1, 'y');
    const std::string far(70000, 'z');
    const PresetLines lines =
        ReadPresetLines("--a\r\n" + over + "\n\r\n" + longest + "\r" + far + "\r\n" +
                        std::string(2000, ' ') + "\r\n--b\r\n" + over);
    EXPECT_EQ(lines.Presets, (std::vector<std::string>{"--a", longest, "--b"}));
    ASSERT_EQ(lines.SetAside.size(), 3u);
    const std::vector<std::pair<std::size_t, std::size_t>> places = {{2, 1}, {5, 2}, {8, 3}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(lines.SetAside[i].Number, places[i].first);
        EXPECT_EQ(lines.SetAside[i].Before, places[i].second);
    }
    EXPECT_EQ(lines.SetAside[0].Text, over);
    EXPECT_EQ(lines.SetAside[1].Text, far);
    EXPECT_EQ(lines.SetAside[2].Text, over);
}

// The lines set aside go back after the loaded presets they followed, of
// those still in the list, and before the presets added since.
TEST(PresetFile, LinesSetAsideGoBackInTheirPlaces) {
    const std::vector<SetAsideLine> aside = {{1, 0, "L0"}, {3, 1, "L1"}, {6, 3, "L3"}};
    const std::vector<std::string> loaded = {"a", "b", "c"};
    struct Case {
        const char* What;
        std::vector<std::string> Presets;
        std::vector<std::string> Lines;
    };
    const std::vector<Case> cases = {
        {"unchanged", {"a", "b", "c"}, {"L0", "a", "L1", "b", "c", "L3"}},
        {"one added", {"a", "b", "c", "d"}, {"L0", "a", "L1", "b", "c", "L3", "d"}},
        {"the first removed", {"b", "c"}, {"L0", "L1", "b", "c", "L3"}},
        {"the middle removed, one added", {"a", "c", "b"}, {"L0", "a", "L1", "c", "L3", "b"}},
        {"all removed", {}, {"L0", "L1", "L3"}},
        {"all removed, one added", {"a"}, {"L0", "a", "L1", "L3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(PresetLinesToWrite(c.Presets, loaded, aside), c.Lines);
    }
    EXPECT_EQ(PresetLinesToWrite({"a", "x"}, {"a"}, {}), (std::vector<std::string>{"a", "x"}));
}

TEST(PresetFile, TheWarningNamesTheFileAndItsLines) {
    const std::string reason = " longer than 1,024 characters, the most a preset can hold, as each "
                               "codec command in go.bat carries it with two paths.";
    const auto lines = [](std::size_t count) {
        std::vector<SetAsideLine> aside;
        for (std::size_t i = 0; i < count; ++i)
            aside.push_back({2 * i + 3, i, "x"});
        return aside;
    };
    EXPECT_EQ(SetAsideMessage("C:\\P\\presets.cfg", lines(1)),
              "Presets left out of C:\\P\\presets.cfg:\r\nLine 3 is" + reason +
                  " The file keeps it as it is.");
    EXPECT_EQ(SetAsideMessage("p", lines(3)), "Presets left out of p:\r\nLines 3, 5 and 7 are" +
                                                  reason + " The file keeps them as they are.");
    EXPECT_EQ(SetAsideMessage("p", lines(10)),
              "Presets left out of p:\r\nLines 3, 5, 7, 9, 11, 13, 15, 17, 19 and 21 are" + reason +
                  " The file keeps them as they are.");
    EXPECT_EQ(
        SetAsideMessage("p", lines(100000)),
        "Presets left out of p:\r\nLines 3, 5, 7, 9, 11, 13, 15, 17, 19, 21 and 99,990 more are" +
            reason + " The file keeps them as they are.");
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
