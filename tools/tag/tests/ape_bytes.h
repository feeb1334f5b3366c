#pragma once
// Hand-made APE tag bytes for tests, damaged as a case needs.
#include <cstdint>
#include <string>

inline std::string Le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string ApeItem(const std::string& key, const std::string& value,
                           std::uint32_t flags = 0) {
    return Le32(static_cast<std::uint32_t>(value.size())) + Le32(flags) + key + '\0' + value;
}

inline std::string ApeFooter(std::uint32_t size, std::uint32_t count,
                             std::uint32_t flags = 0x80000000u, std::uint32_t version = 2000) {
    return "APETAGEX" + Le32(version) + Le32(size) + Le32(count) + Le32(flags) +
           std::string(8, '\0');
}

// A sound tag around the given item bytes.
inline std::string ApeTagOf(const std::string& items, std::uint32_t count) {
    const auto size = static_cast<std::uint32_t>(items.size() + 32);
    return ApeFooter(size, count, 0xA0000000u) + items + ApeFooter(size, count);
}

inline std::string Id3v1(const std::string& title = "Old") {
    std::string tag = "TAG" + title;
    tag.resize(128, '\0');
    return tag;
}
