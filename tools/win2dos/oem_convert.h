#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// win2dos: converts a text file in place from the ANSI code page to the
// console's OEM code page. A job script runs it on itself while the command
// interpreter reads it, so one byte goes in for each byte out: the file keeps
// its length, and its line ends, which are ASCII, stay as they are.

// For each ANSI byte, its OEM byte.
using ByteTable = std::array<unsigned char, 256>;

// The table of this system: ASCII maps to itself; a character that the OEM
// code page lacks becomes its default character. On Windows from the
// system's code pages; natively from 1252 to 437, the pages of a US system.
ByteTable AnsiToOemTable();

// Every byte replaced by its table entry.
void ConvertBytes(std::string& bytes, const ByteTable& table);

// Converts the file in place, writing only the bytes that change. On
// failure returns false with the reason; the file is then as it was. A
// read-only file, one larger than kLargestFile and one that is not text
// are refused with reasons of the tool's own.
bool ConvertFileInPlace(const std::filesystem::path& path, const ByteTable& table,
                        std::string* reason);

// Far larger than any script.
inline constexpr std::uint64_t kLargestFile = 256u << 20;

inline constexpr const char* kReadOnlyReason = "the file is read-only";
inline constexpr const char* kTooLargeReason = "the file is larger than 256 MiB: not a script";

// Why bytes read from a file cannot be converted as text, or the empty text
// when they can. A NUL byte marks a file that is not text (UTF-16 or binary
// data), which a byte table would spoil beyond repair.
std::string NotTextReason(std::string_view bytes);
