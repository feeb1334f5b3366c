#pragma once
#include <cstddef>
#include <string_view>

// Walking a text in an ANSI code page character by character. In the ANSI
// pages of Japanese, Chinese and Korean Windows (932, 936, 949, 950) a lead
// byte and the byte after it are one character, and that second byte can be
// a backslash or a letter; every other ANSI page has one byte per character.
// The lead bytes are those the system's IsDBCSLeadByteEx names, kept here so
// that the code on names and values needs no Windows. A lead byte at the end
// of the text or before a NUL is a character of its own, as for CharNextExA.
//
// Spaces, line breaks, NULs, "/", ".", ":", "%" and the double quote are never
// the second byte of a character in these pages, but letters are, and in 932,
// 936 and 950 so is "\".

// Whether the code page has characters of two bytes.
bool IsDoubleBytePage(unsigned codePage);

// Whether the byte begins a character of two bytes in the code page.
bool IsLeadByte(unsigned codePage, char byte);

// Where the character after the one that begins at `at` begins.
std::size_t NextChar(std::string_view text, std::size_t at, unsigned codePage);

// Where the last single-byte character that is one of `set` begins, or npos.
std::size_t FindLastCharOf(std::string_view text, std::string_view set, unsigned codePage);

// Where `what` stands first in the text beginning at a character, or npos.
std::size_t FindAtChar(std::string_view text, std::string_view what, unsigned codePage);

// The first `count` characters of the text, or all of it when it has fewer.
std::string_view FirstChars(std::string_view text, std::size_t count, unsigned codePage);

// The last `count` characters of the text, or all of it when it has fewer.
std::string_view LastChars(std::string_view text, std::size_t count, unsigned codePage);

// Where the run of single-byte characters out of `set` that ends the text
// begins: the text's length when its last character is not one of them.
std::size_t TrailingRunOf(std::string_view text, std::string_view set, unsigned codePage);

// How many backslash characters end the text.
std::size_t TrailingBackslashes(std::string_view text, unsigned codePage);
