#include "jobs/script_variables.h"

#include <array>

std::string ByteVariableName(unsigned char byte) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    return std::string("OMBREL_") + kHex[byte >> 4] + kHex[byte & 15];
}

ScriptWithVariables NonAsciiAsVariables(std::string_view script) {
    ScriptWithVariables result;
    result.Text.reserve(script.size());
    std::array<bool, 256> named{};
    for (const char c : script) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result.Text += c;
            continue;
        }
        const std::string name = ByteVariableName(byte);
        result.Text += '%' + name + '%';
        if (!named[byte]) {
            named[byte] = true;
            result.Variables.emplace_back(name, std::string(1, c));
        }
    }
    return result;
}
