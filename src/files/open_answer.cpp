#include "files/open_answer.h"

#include <cmath>

#include "files/path_text.h"

namespace {

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

std::optional<OpenFileResult> ReadOpenFileAnswer(std::string_view buffer, std::size_t fileOffset,
                                                 std::string_view title) {
    OpenFileResult result;
    result.Cancelled = false;
    if (!TrimsToNothing(UpToNul(title))) {
        const auto end = buffer.find('\0');
        if (end == std::string_view::npos || fileOffset > end)
            return std::nullopt;
        result.Directory = buffer.substr(0, fileOffset);
        result.Files.emplace_back(buffer.substr(fileOffset, end - fileOffset));
        return result;
    }
    const auto end = buffer.find(std::string_view("\0\0", 2));
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = buffer.substr(0, end + 1);
    result.Directory = UpToNul(rest);
    rest.remove_prefix(result.Directory.size() + 1);
    while (!rest.empty()) {
        const std::string_view name = UpToNul(rest);
        result.Files.emplace_back(name);
        rest.remove_prefix(name.size() + 1);
    }
    return result;
}

int CentredStart(int spanStart, int spanLength, int windowLength) {
    // Twice the place is a whole number, so its half is exact and only a
    // half needs rounding; nearbyint rounds it to the even neighbour.
    const double twice = 2.0 * spanStart + spanLength - windowLength;
    return static_cast<int>(std::nearbyint(twice / 2));
}
