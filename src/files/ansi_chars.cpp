#include "files/ansi_chars.h"

#include <vector>

namespace {

// Where each character of the text begins, in order.
std::vector<std::size_t> CharStarts(std::string_view text, unsigned codePage) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at = NextChar(text, at, codePage))
        starts.push_back(at);
    return starts;
}

} // namespace

bool IsDoubleBytePage(unsigned codePage) {
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool IsLeadByte(unsigned codePage, char byte) {
    const auto b = static_cast<unsigned char>(byte);
    switch (codePage) {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    default:
        return false;
    }
}

std::size_t NextChar(std::string_view text, std::size_t at, unsigned codePage) {
    if (at + 1 < text.size() && IsLeadByte(codePage, text[at]) && text[at + 1] != '\0')
        return at + 2;
    return at + 1;
}

std::size_t FindLastCharOf(std::string_view text, std::string_view set, unsigned codePage) {
    std::size_t found = std::string_view::npos;
    for (std::size_t at = 0, next; at < text.size(); at = next) {
        next = NextChar(text, at, codePage);
        if (next == at + 1 && set.find(text[at]) != std::string_view::npos)
            found = at;
    }
    return found;
}

std::size_t FindAtChar(std::string_view text, std::string_view what, unsigned codePage) {
    for (std::size_t at = 0; at < text.size(); at = NextChar(text, at, codePage)) {
        if (text.substr(at).starts_with(what))
            return at;
    }
    return what.empty() ? 0 : std::string_view::npos;
}

std::string_view FirstChars(std::string_view text, std::size_t count, unsigned codePage) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n)
        end = NextChar(text, end, codePage);
    return text.substr(0, end);
}

std::string_view LastChars(std::string_view text, std::size_t count, unsigned codePage) {
    const std::vector<std::size_t> starts = CharStarts(text, codePage);
    if (starts.size() <= count)
        return text;
    return text.substr(starts[starts.size() - count]);
}

std::size_t TrailingRunOf(std::string_view text, std::string_view set, unsigned codePage) {
    std::size_t run = 0;
    for (std::size_t at = 0, next; at < text.size(); at = next) {
        next = NextChar(text, at, codePage);
        if (next != at + 1 || set.find(text[at]) == std::string_view::npos)
            run = next;
    }
    return run;
}

std::size_t TrailingBackslashes(std::string_view text, unsigned codePage) {
    return text.size() - TrailingRunOf(text, "\\", codePage);
}
