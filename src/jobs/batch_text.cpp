#include "jobs/batch_text.h"

#include "files/ansi_chars.h"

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

std::string BatchQuotedArgument(std::string_view text, unsigned codePage) {
    const std::size_t trailing = TrailingBackslashes(text, codePage);
    return '"' + EscapePercent(text) + std::string(trailing, '\\') + '"';
}
