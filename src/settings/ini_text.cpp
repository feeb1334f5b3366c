#include "settings/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/ascii.h"
#include "files/program_folder.h"

namespace {

// A decimal number as written: 0.Digits times ten to the power Point, with
// Digits free of leading zeros (empty for zero).
struct DecimalNumber {
    bool Negative = false;
    std::string Digits;
    long long Point = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses the whole text: [+|-] digits [separator digits] [E|e [+|-] digits],
// with at least one digit before the exponent. The exponent saturates, which
// is far beyond any range that the readings accept.
std::optional<DecimalNumber> ParseDecimal(std::string_view text, std::string_view separator) {
    DecimalNumber number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number.Negative = text[i++] == '-';
    std::string digits;
    long long wholeDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++wholeDigits)
        digits += text[i];
    if (!separator.empty() && text.substr(i, separator.size()) == separator) {
        i += separator.size();
        for (; i < text.size() && IsDigit(text[i]); ++i)
            digits += text[i];
    }
    if (digits.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        const std::size_t start = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == start)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return number; // zero, whatever its sign
    number.Digits = digits.substr(first);
    number.Point = wholeDigits - static_cast<long long>(first) + exponent;
    return number;
}

// The number rounded to an integer, a half to the even neighbour, when it
// lies within [low, high].
std::optional<long long> RoundWithin(const DecimalNumber& number, long long low, long long high) {
    if (number.Digits.empty())
        return 0;
    // Nothing of 11 digits or more fits the 32-bit range.
    if (number.Point > 10)
        return std::nullopt;
    long long whole = 0;
    std::string_view fraction = number.Digits;
    if (number.Point > 0) {
        const std::size_t n = static_cast<std::size_t>(number.Point);
        for (std::size_t k = 0; k < n; ++k)
            whole = whole * 10 + (k < number.Digits.size() ? number.Digits[k] - '0' : 0);
        fraction = n < number.Digits.size() ? fraction.substr(n) : std::string_view{};
    } else if (number.Point < 0) {
        fraction = {}; // below 0.1: rounds to 0
    }
    if (!fraction.empty()) {
        const bool aboveHalf =
            fraction[0] > '5' ||
            (fraction[0] == '5' && fraction.find_first_not_of('0', 1) != std::string_view::npos);
        const bool half = !aboveHalf && fraction[0] == '5';
        if (aboveHalf || (half && whole % 2 != 0))
            ++whole;
    }
    const long long value = number.Negative ? -whole : whole;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> ReadInteger(std::string_view text, std::string_view separator, long long low,
                               long long high) {
    const auto number = ParseDecimal(text, separator);
    if (!number)
        return std::nullopt;
    const auto value = RoundWithin(*number, low, high);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lower[i])
            return false;
    }
    return true;
}

// As the general format with 7 significant digits (%.7G) writes it, built
// from the digits and exponent of %.6E so that neither the C library's
// decimal point nor its exponent width shows: 4126.5, 4050, 1.234568E+07.
std::string SingleText(float value, std::string_view separator) {
    char buffer[48];
    const int n = std::snprintf(buffer, sizeof buffer, "%.6E", static_cast<double>(value));
    if (n <= 0 || n >= static_cast<int>(sizeof buffer))
        return "0";
    const std::string text(buffer, n);
    const std::size_t e = text.find('E');
    if (e == std::string::npos) // infinite or not a number: no window has one
        return text;
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (IsDigit(text[i]))
            digits += text[i];
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    const std::size_t last = digits.find_last_not_of('0');
    if (last == std::string::npos)
        return "0";
    digits.erase(last + 1);

    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 7) {
        out += digits[0];
        if (digits.size() > 1)
            out.append(separator).append(digits, 1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10)
            out += '0';
        return out + std::to_string(magnitude);
    }
    if (exponent < 0) {
        out.append("0").append(separator).append(static_cast<std::size_t>(-exponent - 1), '0');
        return out + digits;
    }
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole)
        return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + std::string(separator) + digits.substr(whole);
}

template <typename Char> constexpr Char kBlanks[] = {' ', '\t', '\v', '\f', 0};
template <typename Char> constexpr Char kLineEnds[] = {'\r', '\n', 0};

// A line as the profile functions take it: a section when it opens with "["
// and holds a "]", a comment when it opens with ";", a key when a name
// stands before an "=". Blanks before it do not count.
enum class LineKind { Blank, Section, Comment, Key, Stray };

template <typename Char> LineKind KindOf(std::basic_string_view<Char> line) {
    const std::size_t first = line.find_first_not_of(std::basic_string_view<Char>(kBlanks<Char>));
    if (first == line.npos)
        return LineKind::Blank;
    if (line[first] == '[' && line.find(']', first) != line.npos)
        return LineKind::Section;
    if (line[first] == ';')
        return LineKind::Comment;
    if (line[first] != '=' && line.find('=', first) != line.npos)
        return LineKind::Key;
    return LineKind::Stray;
}

// The text (bytes, or UTF-16 code units) split into lines at CR and at LF:
// whether it holds no NUL, and its lines are all blank or one of them is a
// line of a settings file.
template <typename Char> bool IsSettingsLines(std::basic_string_view<Char> text) {
    if (text.find(Char(0)) != text.npos)
        return false;
    const std::basic_string_view<Char> lineEnds(kLineEnds<Char>);
    bool onlyBlank = true;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find_first_of(lineEnds, start), text.size());
        const LineKind kind = KindOf(text.substr(start, end - start));
        if (kind != LineKind::Blank && kind != LineKind::Stray)
            return true;
        onlyBlank = onlyBlank && kind == LineKind::Blank;
        start = end + 1;
    }
    return onlyBlank;
}

} // namespace

bool IsSettingsText(std::string_view bytes, bool keepsUtf16) {
    if (bytes.starts_with("\xfe\xff"))
        return false;
    if (bytes.starts_with("\xff\xfe")) {
        if (!keepsUtf16 || bytes.size() % 2 != 0)
            return false;
        std::u16string units;
        for (std::size_t i = 2; i < bytes.size(); i += 2)
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
        return IsSettingsLines(std::u16string_view(units));
    }
    if (bytes.starts_with("\xef\xbb\xbf"))
        bytes.remove_prefix(3);
    return IsSettingsLines(bytes);
}

std::string NotSettingsFileMessage(const std::string& path) {
    return "Cannot save the window settings: " + path +
           " is not a settings file; it is kept as it was.";
}

std::string SettingsFileIn(const std::string& programFolder) {
    return InProgramFolder(programFolder, kSettingsFileName);
}

std::string ValueText(const IniValue& value, std::string_view decimalSeparator) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    if (const int* i = std::get_if<int>(&value))
        return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value))
        return SingleText(*f, decimalSeparator);
    return std::get<std::string>(value);
}

std::optional<int> ReadInteger16(std::string_view text, std::string_view decimalSeparator) {
    return ReadInteger(text, decimalSeparator, INT16_MIN, INT16_MAX);
}

std::optional<int> ReadInteger32(std::string_view text, std::string_view decimalSeparator) {
    return ReadInteger(text, decimalSeparator, INT32_MIN, INT32_MAX);
}

std::optional<bool> ReadBoolean(std::string_view text, std::string_view decimalSeparator) {
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    const auto number = ParseDecimal(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    return !number->Digits.empty();
}

bool OptionButtonValue(std::string_view text) {
    return text == "True";
}

bool IsTrueText(std::string_view text) {
    return EqualsIgnoringCase(text, "true") || text == "1";
}

std::string KeyStem(std::string_view formName, std::string_view controlName,
                    std::optional<int> index) {
    std::string stem;
    stem.append(formName).append(".").append(controlName);
    if (index)
        stem.append("(").append(std::to_string(*index)).append(")");
    return stem;
}
