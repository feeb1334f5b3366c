#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Wine's command interpreter (8.0) decodes a batch file in the OEM code page
// whatever "chcp" says, so a script written in a different ANSI page reaches
// the tools with its accented names garbled, and a conversion to the OEM page
// loses what that page lacks (page 437 has no "–", "œ" or "€"). Only the
// environment and the command line reach it in Unicode. So under Wine every
// byte from 0x80 up is written as a reference to a variable that holds that
// one character: the file is plain ASCII, which any page reads alike, and the
// interpreter expands the references back into the names as the ANSI page
// has them. A variable's value holds no "%", so no expansion goes further.
struct ScriptWithVariables {
    std::string Text;
    // Name and value (one byte of the ANSI page) of each variable the text
    // refers to, in the order of first use.
    std::vector<std::pair<std::string, std::string>> Variables;
};

// The variable for the byte: "OMBREL_" and its value in two hex digits.
std::string ByteVariableName(unsigned char byte);

// The script with every byte from 0x80 up written as "%" + its variable's
// name + "%". Only for a single-byte ANSI page: the bytes of a double-byte
// character would be parted.
ScriptWithVariables NonAsciiAsVariables(std::string_view script);
