#include "ui/property.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ui {

std::optional<int> AsInt(const PropertyValue& value) {
    if (auto b = std::get_if<bool>(&value))
        return *b ? -1 : 0;
    if (auto i = std::get_if<int>(&value))
        return *i;
    if (auto f = std::get_if<float>(&value)) {
        if (!std::isfinite(*f) || std::fabs(*f) > 2147483647.0f)
            return std::nullopt;
        return static_cast<int>(std::nearbyint(*f)); // a half to the even neighbour
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const PropertyValue& value) {
    if (auto f = std::get_if<float>(&value))
        return *f;
    if (auto i = AsInt(value))
        return static_cast<float>(*i);
    return std::nullopt;
}

std::optional<bool> AsBool(const PropertyValue& value) {
    if (auto b = std::get_if<bool>(&value))
        return *b;
    if (auto f = AsFloat(value))
        return *f != 0;
    return std::nullopt;
}

std::optional<std::string> AsText(const PropertyValue& value) {
    if (auto s = std::get_if<std::string>(&value))
        return *s;
    if (auto i = std::get_if<int>(&value))
        return std::to_string(*i);
    return std::nullopt;
}

std::optional<PropertyPath> ParsePropertyPath(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    PropertyPath path;
    std::size_t at = 0;
    while (at < name.size()) {
        const std::size_t open = name.find('(', at);
        path.Key += LowerAscii(name.substr(at, open - at));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = name.find(')', open);
        if (path.Item || close == std::string_view::npos || close == open + 1)
            return std::nullopt;
        int item = 0;
        const char* first = name.data() + open + 1;
        const char* last = name.data() + close;
        const auto [end, error] = std::from_chars(first, last, item);
        if (error != std::errc() || end != last)
            return std::nullopt;
        path.Item = item;
        path.Key += "()";
        at = close + 1;
    }
    // A ")" of its own.
    if (std::count(path.Key.begin(), path.Key.end(), ')') != (path.Item ? 1 : 0))
        return std::nullopt;
    return path;
}

std::string PathText(const PropertyPath& path) {
    if (!path.Item)
        return path.Key;
    std::string text = path.Key;
    const std::size_t marker = text.find("()");
    return text.insert(marker + 1, std::to_string(*path.Item));
}

} // namespace ui
