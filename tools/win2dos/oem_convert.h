#pragma once
#include <array>
#include <filesystem>
#include <string>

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
// failure returns false with the reason; the file is then as it was.
bool ConvertFileInPlace(const std::filesystem::path& path, const ByteTable& table,
                        std::string* reason);
