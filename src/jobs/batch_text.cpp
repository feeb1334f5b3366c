#include "jobs/batch_text.h"

std::string EscapePercent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

std::string BatchQuoted(std::string_view text) {
    return '"' + EscapePercent(text) + '"';
}

std::string BatchQuotedArgument(std::string_view text) {
    std::size_t trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == '\\')
        ++trailing;
    return '"' + EscapePercent(text) + std::string(trailing, '\\') + '"';
}
