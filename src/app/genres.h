#pragma once
#include <array>
#include <cstddef>

// The genre names of the tag window's combo box, in the order it lists them.
inline constexpr std::size_t kGenreCount = 148;
extern const std::array<const char*, kGenreCount> kGenreNames;
