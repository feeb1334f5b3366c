#pragma once
#include <optional>
#include <string>

#include <windows.h>

// Whole files in and out, and the system's reasons when that fails.

// The system's text for an error code, without its line end.
std::string SystemErrorText(DWORD error);

// Writes the text followed by CR LF, byte for byte (the text is already in the
// ANSI code page). With append the text goes at the end of the file; otherwise
// the file is replaced whole: the text goes to a temporary file beside it that
// takes the file's place only once it is complete, so a failed write leaves
// the earlier file as it was. On failure returns false and the system's reason.
bool WriteTextFile(const std::string& text, const std::string& path, bool append,
                   std::string* reason = nullptr);

// Replaces the file whole with the bytes as they are, the same safe way as
// WriteTextFile; on failure returns false and the system's reason.
bool WriteWholeFile(const std::string& bytes, const std::string& path,
                    std::string* reason = nullptr);

// The bytes of the file, of at most largestMiB MiB; nullopt with the reason
// when it cannot be read or is larger. A file that shrinks while it is read
// gives what it still holds.
std::optional<std::string> ReadWholeFile(const std::string& path, DWORD largestMiB,
                                         std::string* reason = nullptr);
