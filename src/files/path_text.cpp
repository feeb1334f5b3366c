#include "files/path_text.h"

#include "files/ansi_chars.h"

namespace {

constexpr std::string_view kUrlMarker = "http://";

bool IsLineControl(char c) {
    return c == '\n' || c == '\r' || c == '\0';
}

enum class DirKind { Local, Url };

struct SplitPath {
    std::string_view Directory; // up to and including the last separator
    std::string_view FileName;
    DirKind Kind = DirKind::Local;
};

SplitPath Split(std::string_view path, unsigned codePage) {
    const auto last = FindLastCharOf(path, "\\/", codePage);
    if (last == std::string_view::npos)
        return {{}, path, DirKind::Local};
    const std::string_view taken = path.substr(0, last + 1);
    if (taken == kUrlMarker)
        return {path, {}, DirKind::Url};
    const DirKind kind = FindAtChar(taken, kUrlMarker, codePage) != std::string_view::npos
                             ? DirKind::Url
                             : DirKind::Local;
    return {taken, path.substr(last + 1), kind};
}

} // namespace

// The front needs no walking: its first byte begins a character, and none of
// the trimmed bytes is a lead byte. At the end only the run of trimmable
// single-byte characters may go; the byte before it can be the second half of
// a pair.
std::string TrimControlChars(std::string_view text, unsigned codePage) {
    const std::size_t run = TrailingRunOf(text, std::string_view(" \r\n\0", 4), codePage);
    std::size_t begin = 0;
    std::size_t end = text.size();
    const auto trimEnds = [&](auto trimmed) {
        while (begin < end && trimmed(text[begin]))
            ++begin;
        while (end > begin && end > run && trimmed(text[end - 1]))
            --end;
    };
    const auto space = [](char c) { return c == ' '; };
    trimEnds(space);
    trimEnds(IsLineControl);
    trimEnds(space);
    return std::string(text.substr(begin, end - begin));
}

bool TrimsToNothing(std::string_view text) {
    return TrimControlChars(text, 1252).empty();
}

std::string PathPart(std::string_view path, int part, unsigned codePage) {
    if (part < 1 || part > 4)
        return {};
    const std::string_view name = Split(path, codePage).FileName;
    if (part == 1)
        return std::string(name);
    const auto dot = FindLastCharOf(name, ".", codePage);
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (part == 2)
        return std::string(base);
    if (part == 3)
        return std::string(ext);
    return "." + std::string(ext);
}

std::string DirectoryOf(std::string_view path, unsigned codePage) {
    const SplitPath split = Split(path, codePage);
    if (split.Directory.empty())
        return {};
    std::string dir(split.Directory);
    const char separator = split.Kind == DirKind::Url ? '/' : '\\';
    if (dir.back() != separator)
        dir += separator;
    return dir;
}

std::string AddBackslash(std::string_view text, unsigned codePage) {
    std::string out(text);
    if (TrailingBackslashes(text, codePage) == 0)
        out += '\\';
    return out;
}
