#pragma once
#include <string>
#include <string_view>

// Letter case of the names the program itself knows (property names, "true"
// and "false" in the settings file): ASCII only, whatever the code page.

inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}
