#pragma once
#include <string>
#include <string_view>

// Small text and path helpers used wherever a text comes from a control, a
// file or a system call. All are pure; comparisons are exact and case-sensitive.
// Each walks the characters of the ANSI code page it is given (GetACP() for
// the system's texts), so that the second byte of a double-byte character is
// never taken for a separator, a dot or a space.

// Drops spaces, then line feeds, carriage returns and NULs, then spaces again,
// from both ends. Characters inside the text are never touched.
std::string TrimControlChars(std::string_view text, unsigned codePage);

// Whether TrimControlChars leaves nothing of the text. The answer is the same
// in every code page: a lead byte is never trimmed, and a text without one is
// trimmed alike in all of them.
bool TrimsToNothing(std::string_view text);

// One part of the file name at the end of a path: 1 the file name, 2 the base
// name, 3 the extension without its dot, 4 the dot and the extension (a lone
// "." when there is no dot). Any other part gives the empty text.
std::string PathPart(std::string_view path, int part, unsigned codePage);

// The directory part of a path, ending with the separator of its kind ("/" for
// a URL, "\" otherwise), or the empty text when the path holds no separator.
std::string DirectoryOf(std::string_view path, unsigned codePage);

// The text with a trailing backslash, unless it already ends with one.
std::string AddBackslash(std::string_view text, unsigned codePage);
