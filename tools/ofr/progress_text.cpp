#include "progress_text.h"

#include <algorithm>
#include <cstdio>

namespace ofr_cli {

size_t Characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::string LastCharacters(const std::string& utf8, size_t width) {
    if (Characters(utf8) <= width)
        return utf8;
    if (width <= 3)
        return std::string(width, '.');
    size_t keep = width - 3, at = utf8.size();
    while (at > 0 && keep > 0) {
        --at;
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80)
            --keep;
    }
    return "..." + utf8.substr(at);
}

std::string MinutesAndSeconds(double seconds) {
    const long whole = long(seconds + 0.5);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld", whole / 60, whole % 60);
    return buffer;
}

std::string ProgressText(const std::string& name, double part, double elapsed, double audio) {
    char tail[96];
    int n = std::snprintf(tail, sizeof tail, "  %3.0f%%", 100 * part);
    if (elapsed > 0 && part > 0)
        std::snprintf(tail + n, sizeof tail - n, "  %.1fx  %s left", audio * part / elapsed,
                      MinutesAndSeconds(elapsed * (1 - part) / part).c_str());
    const std::string tailText = tail;
    constexpr size_t kColumns = 79;
    const size_t room = kColumns - std::min(kColumns, tailText.size() + 2);
    return "  " + LastCharacters(name, room) + tailText;
}

} // namespace ofr_cli
