#include "files/path_text.h"

namespace {

constexpr std::string_view kUrlMarker = "http://";

bool IsLineControl(char c) { return c == '\n' || c == '\r' || c == '\0'; }

std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

enum class DirKind { Local, Url };

struct SplitPath {
    std::string_view Directory; // up to and including the last separator
    std::string_view FileName;
    DirKind Kind = DirKind::Local;
};

SplitPath Split(std::string_view path) {
    const auto last = path.find_last_of("\\/");
    if (last == std::string_view::npos)
        return {{}, path, DirKind::Local};
    const std::string_view taken = path.substr(0, last + 1);
    if (taken == kUrlMarker)
        return {path, {}, DirKind::Url};
    const DirKind kind =
        taken.find(kUrlMarker) != std::string_view::npos ? DirKind::Url : DirKind::Local;
    return {taken, path.substr(last + 1), kind};
}

} // namespace

std::string TrimControlChars(std::string_view text) {
    std::string_view s = TrimSpaces(text);
    while (!s.empty() && IsLineControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsLineControl(s.back()))
        s.remove_suffix(1);
    return std::string(TrimSpaces(s));
}

std::string PathPart(std::string_view path, int part) {
    if (part < 1 || part > 4)
        return {};
    const std::string_view name = Split(path).FileName;
    if (part == 1)
        return std::string(name);
    const auto dot = name.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (part == 2)
        return std::string(base);
    if (part == 3)
        return std::string(ext);
    return "." + std::string(ext);
}

std::string DirectoryOf(std::string_view path) {
    const SplitPath split = Split(path);
    if (split.Directory.empty())
        return {};
    std::string dir(split.Directory);
    const char separator = split.Kind == DirKind::Url ? '/' : '\\';
    if (dir.back() != separator)
        dir += separator;
    return dir;
}

std::string AddBackslash(std::string_view text) {
    std::string out(text);
    if (out.empty() || out.back() != '\\')
        out += '\\';
    return out;
}
