#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The answer of the open-files dialog, and the arithmetic that centres it:
// pure, so that they build natively too.

struct OpenFileResult {
    std::vector<std::string> Files; // the names without folder, in the dialog's order
    // The folder of the files: with its trailing "\" for a single file, as the
    // dialog gave it (normally without one) for several; empty when cancelled.
    std::string Directory;
    bool Cancelled = true; // cancelled or failed: no files
    int Count() const { return static_cast<int>(Files.size()); }
};

// Reads a confirmed selection from the dialog's file buffer (all of it, as
// long as the dialog was told it is), the offset of the file name that the
// dialog reported, and the text of its file title buffer. An empty title means
// several files: the folder, then each name, each followed by a NUL, and one
// more NUL after the last. Otherwise the buffer holds the full path of one file
// and the offset points at its name. Answers nothing when the buffer does not
// hold a whole answer (no end to it), as when the dialog cut a long selection
// to the buffer's size.
std::optional<OpenFileResult> ReadOpenFileAnswer(std::string_view buffer, std::size_t fileOffset,
                                                 std::string_view title);

// Where a window of the given length starts when centred on a span (the screen
// or its owner): start + length / 2 - window / 2 in pixels, a half rounded to
// the even neighbour.
int CentredStart(int spanStart, int spanLength, int windowLength);
