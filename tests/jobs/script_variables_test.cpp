#include <gtest/gtest.h>

#include <string>

#include "jobs/script_variables.h"

namespace {

// What the command interpreter makes of the text: "%%" is one "%", and
// "%NAME%" the variable's value.
std::string Expand(const ScriptWithVariables& s) {
    std::string out;
    for (std::size_t i = 0; i < s.Text.size(); ++i) {
        if (s.Text[i] != '%') {
            out += s.Text[i];
            continue;
        }
        const std::size_t end = s.Text.find('%', i + 1);
        const std::string name = s.Text.substr(i + 1, end - i - 1);
        if (name.empty())
            out += '%';
        for (const auto& [n, value] : s.Variables) {
            if (n == name)
                out += value;
        }
        i = end;
    }
    return out;
}

} // namespace

TEST(ScriptVariables, NonAsciiBytesBecomeReferencesToOneVariableEach) {
    struct Case {
        const char* in;
        const char* text;
        std::vector<std::pair<std::string, std::string>> variables;
    } cases[] = {
        {"ofr.exe  \"C:\\a b\\x.wav\"\r\n", "ofr.exe  \"C:\\a b\\x.wav\"\r\n", {}},
        {"", "", {}},
        {"Caf\xE9 cr\xE8me",
         "Caf%OMBREL_E9% cr%OMBREL_E8%me",
         {{"OMBREL_E9", "\xE9"}, {"OMBREL_E8", "\xE8"}}},
        // A byte used again refers to the same variable.
        {"\xE9t\xE9", "%OMBREL_E9%t%OMBREL_E9%", {{"OMBREL_E9", "\xE9"}}},
        // Beside a doubled "%" of the script's own, the reference still reads
        // as one.
        {"\"100%%\x80%%\"", "\"100%%%OMBREL_80%%%\"", {{"OMBREL_80", "\x80"}}},
        {"\x96\xFF", "%OMBREL_96%%OMBREL_FF%", {{"OMBREL_96", "\x96"}, {"OMBREL_FF", "\xFF"}}},
    };
    for (const Case& c : cases) {
        const ScriptWithVariables s = NonAsciiAsVariables(c.in);
        EXPECT_EQ(s.Text, c.text) << c.in;
        EXPECT_EQ(s.Variables, c.variables) << c.in;
    }
}

TEST(ScriptVariables, TheTextIsAsciiAndExpandsToTheScriptForEveryByte) {
    std::string script = "@echo off\r\nofr.exe \"50%% ";
    for (int b = 1; b < 256; ++b)
        script += static_cast<char>(b == '%' ? 'p' : b);
    script += "\"\r\n";
    const ScriptWithVariables s = NonAsciiAsVariables(script);
    for (const char c : s.Text)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_EQ(s.Variables.size(), 128u);
    std::string unescaped = script;
    unescaped.replace(unescaped.find("%%"), 2, "%");
    EXPECT_EQ(Expand(s), unescaped);
}
