#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "settings/ini_text.h"

namespace {

struct ReadingCase {
    const char* Text;
    const char* Separator;
    std::optional<int> Reading16;
    std::optional<int> Reading32;
};

TEST(IniText, IntegerReadingsRoundHalfToEvenWithinTheirRange) {
    const std::vector<ReadingCase> cases = {
        {"40000", ".", std::nullopt, 40000},
        {"-5", ".", -5, -5},
        {"+7", ".", 7, 7},
        {"4126.5", ".", 4126, 4126},
        {"4127.5", ".", 4128, 4128},
        {"4126,5", ",", 4126, 4126},
        {"4127,5", ",", 4128, 4128},
        {"4126.5", ",", std::nullopt, std::nullopt}, // another locale's separator
        {"-2.5", ".", -2, -2},
        {"2.500001", ".", 3, 3},
        {"2.4999", ".", 2, 2},
        {"0.5", ".", 0, 0},
        {".5", ".", 0, 0},
        {"5.", ".", 5, 5},
        {"32767", ".", 32767, 32767},
        {"32768", ".", std::nullopt, 32768},
        {"32767.5", ".", std::nullopt, 32768},
        {"-32768", ".", -32768, -32768},
        {"-32768.5", ".", -32768, -32768},
        {"-32769", ".", std::nullopt, -32769},
        {"2147483647", ".", std::nullopt, 2147483647},
        {"2147483648", ".", std::nullopt, std::nullopt},
        {"-2147483648", ".", std::nullopt, -2147483647 - 1},
        {"99999999999", ".", std::nullopt, std::nullopt},
        {"0000000000000000000042", ".", 42, 42},
        {"1.234568E+07", ".", std::nullopt, 12345680},
        {"15E-1", ".", 2, 2},
        {"1E-400", ".", 0, 0},
        {"1E400", ".", std::nullopt, std::nullopt},
        {"1E99999999999999999999", ".", std::nullopt, std::nullopt},
        {"abc", ".", std::nullopt, std::nullopt},
        {"12abc", ".", std::nullopt, std::nullopt},
        {"", ".", std::nullopt, std::nullopt},
        {"-", ".", std::nullopt, std::nullopt},
        {".", ".", std::nullopt, std::nullopt},
        {"1E", ".", std::nullopt, std::nullopt},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " with separator " + c.Separator);
        EXPECT_EQ(ReadInteger16(c.Text, c.Separator), c.Reading16);
        EXPECT_EQ(ReadInteger32(c.Text, c.Separator), c.Reading32);
    }
}

// Against the C library: strtod, then the default rounding of nearbyint,
// which takes a half to the even neighbour.
TEST(IniText, IntegerReadingsAgreeWithTheCLibraryOnRandomNumbers) {
    std::mt19937 random(12345);
    auto digits = [&](int most) {
        std::string text;
        const int n = std::uniform_int_distribution<int>(0, most)(random);
        for (int i = 0; i < n; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text = random() % 2 ? "-" : "";
        text += digits(11);
        if (random() % 2)
            text += std::string(".") + (random() % 2 ? "5" : "") + digits(3);
        if (random() % 5 == 0)
            text += "E" + std::string(random() % 2 ? "-" : "") + digits(2);
        SCOPED_TRACE(text);
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        const std::string mantissa = text.substr(0, text.find('E'));
        const bool parsed = *end == 0 && mantissa.find_first_of("0123456789") != std::string::npos;
        std::optional<int> expected;
        const double rounded = std::nearbyint(number);
        if (parsed && rounded >= -2147483648.0 && rounded <= 2147483647.0)
            expected = static_cast<int>(rounded);
        EXPECT_EQ(ReadInteger32(text, "."), expected);
    }
}

TEST(IniText, BooleanReadingTakesTrueFalseAndNumbers) {
    const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
        {"True", true}, {"False", false},   {"TRUE", true},        {"false", false},
        {"1", true},    {"0", false},       {"-1", true},          {"0,0", false},
        {"0,25", true}, {"", std::nullopt}, {"yes", std::nullopt}, {"Truex", std::nullopt},
    };
    for (const auto& [text, reading] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadBoolean(text, ","), reading);
    }
}

TEST(IniText, OptionButtonIsSelectedOnlyByExactlyTrue) {
    for (const char* text : {"true", "TRUE", "1", "-1", "", "True "})
        EXPECT_FALSE(OptionButtonValue(text)) << text;
    EXPECT_TRUE(OptionButtonValue("True"));
}

TEST(IniText, ValueTextsReadBackAsTheRoundedNumber) {
    struct Case {
        IniValue Value;
        const char* Separator;
        std::string Text;
        std::optional<int> Reading32;
    };
    const std::vector<Case> cases = {
        {true, ".", "True", std::nullopt},
        {false, ".", "False", std::nullopt},
        {-5, ".", "-5", -5},
        {0, ".", "0", 0},
        {4050.0f, ".", "4050", 4050},
        {4126.5f, ".", "4126.5", 4126},
        {4126.5f, ",", "4126,5", 4126},
        {-165.0f, ".", "-165", -165},
        {-0.0f, ".", "0", 0},
        {0.1f, ".", "0.1", 0},
        {1234567.0f, ".", "1234567", 1234567},
        {12345678.0f, ".", "1.234568E+07", 12345680},
        {1.0e-5f, ".", "1E-05", 0},
        {2.5e-7f, ",", "2,5E-07", 0},
        {0.0001f, ".", "0.0001", 0},
        {123456.8f, ".", "123456.8", 123457},
        {std::string("Acid Jazz"), ".", "Acid Jazz", std::nullopt},
        {std::string(), ".", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string text = ValueText(c.Value, c.Separator);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(ReadInteger32(text, c.Separator), c.Reading32);
    }
}

TEST(IniText, KeyStemTakesTheIndexOnlyForArrayMembers) {
    EXPECT_EQ(KeyStem("frmMain", "chkTag", std::nullopt), "frmMain.chkTag");
    EXPECT_EQ(KeyStem("frmAbout", "lblDescription", 3), "frmAbout.lblDescription(3)");
    EXPECT_EQ(KeyStem("frmMain", "lvMp3", 0), "frmMain.lvMp3(0)");
}

TEST(IniText, SettingsFileAlwaysInsertsTheBackslash) {
    EXPECT_EQ(SettingsFileIn("Z:\\x\\dist"), "Z:\\x\\dist\\Ombrel.ini");
    EXPECT_EQ(SettingsFileIn("C:\\"), "C:\\\\Ombrel.ini");
}

// A plain ASCII text as UTF-16 bytes, its mark first.
std::string Utf16(std::string_view text, bool littleEndian = true) {
    std::string bytes = littleEndian ? "\xff\xfe" : "\xfe\xff";
    for (char c : text)
        bytes.append(littleEndian ? std::string{c, '\0'} : std::string{'\0', c});
    return bytes;
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(19);
    std::string bytes;
    while (bytes.size() < n)
        bytes += static_cast<char>(random());
    return bytes;
}

TEST(IniText, OnlySettingsTextIsWrittenInto) {
    struct Case {
        const char* What;
        std::string Bytes;
        bool Text;             // where the profile functions keep UTF-16
        bool TextWithoutUtf16; // where they know ANSI text only
    };
    const std::string written = "[Form Data]\r\nfrmMain.Left=165\r\nfrmMain.Tag=\r\n";
    const std::vector<Case> cases = {
        {"an empty file", "", true, true},
        {"blank lines only", " \r\n\t\r\n\r\n", true, true},
        {"as the program writes it", written, true, true},
        {"a comment alone", "; my settings\r\n", true, true},
        {"a section alone, blanks before it", "  [Form Data]", true, true},
        {"a key alone, before any section", "frmMain.Left=165", true, true},
        {"the user's comments, sections and stray lines",
         "; kept\r\n\r\nstray line\r\n[Mine]\r\n# hash\r\n" + written, true, true},
        {"lines ended by LF or CR alone", "[Form Data]\nfrmMain.Left=165\rx=1", true, true},
        {"a UTF-8 mark", "\xef\xbb\xbf" + written, true, true},
        {"a NUL after good lines", written + std::string(1, '\0') + "x=1\r\n", false, false},
        {"a NUL alone", std::string(1, '\0'), false, false},
        {"stray lines only", "hello\r\nworld\r\n", false, false},
        {"an equals sign with no name before it", "=165\r\n", false, false},
        {"a bracket that never closes", "[Form Data\r\n", false, false},
        {"random bytes", RandomBytes(20000), false, false},
        {"UTF-16 with the little-endian mark", Utf16(written), true, false},
        {"the little-endian mark alone", "\xff\xfe", true, false},
        {"the little-endian mark and an odd byte", Utf16(written) + "x", false, false},
        {"the little-endian mark before ANSI text", "\xff\xfe" + written, false, false},
        {"the little-endian mark before stray lines", Utf16("hello\r\n"), false, false},
        {"UTF-16 with the big-endian mark", Utf16(written, false), false, false},
        {"UTF-16 without a mark", Utf16(written).substr(2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(IsSettingsText(c.Bytes, true), c.Text);
        EXPECT_EQ(IsSettingsText(c.Bytes, false), c.TextWithoutUtf16);
    }
    EXPECT_EQ(NotSettingsFileMessage("C:\\Ombrel\\Ombrel.ini"),
              "Cannot save the window settings: C:\\Ombrel\\Ombrel.ini is not a settings "
              "file; it is kept as it was.");
}

} // namespace
