#pragma once
#include <string>
#include <string_view>

// Writing values into the lines of a batch file so that the program on the
// other end receives them exactly as they are.
//
// The command interpreter expands "%" inside a batch file even between double
// quotes, so every "%" is doubled ("%" is never the second byte of a
// double-byte character, so this needs no code page). Between double quotes "& ^ ! ( ) < > |"
// pass unchanged. A double quote inside a value cannot be written safely in
// every command interpreter; callers refuse such values before they get here.

// The text with every "%" written "%%".
std::string EscapePercent(std::string_view text);

// Q + text + Q for a path that the interpreter or a tool reads, with "%"
// doubled. Used for file names, folders and the program folder.
std::string BatchQuoted(std::string_view text);

// As BatchQuoted, and trailing backslashes doubled before the closing quote,
// so that the C runtime of the tool reads them as written instead of taking
// the last one as an escaped quote. Used for tag values and the scheme. The
// backslashes are characters of the ANSI code page: the second byte of a
// double-byte character is no backslash to the tool.
std::string BatchQuotedArgument(std::string_view text, unsigned codePage);
