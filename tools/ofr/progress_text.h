#pragma once
// The texts of the progress line, apart from the console that shows them.
#include <cstddef>
#include <string>

namespace ofr_cli {

// The characters of UTF-8 text (not its bytes), for fitting it to columns.
size_t Characters(const std::string& utf8);

// The last characters of a name that fit the width, "..." before them when
// the start is cut off.
std::string LastCharacters(const std::string& utf8, size_t width);

// Whole seconds as m:ss.
std::string MinutesAndSeconds(double seconds);

// The progress line of one file: its name, shortened from the left to fit
// the console's 79 columns, the per cent done (part is 0 to 1), the speed in
// times real time and the time left, from the seconds spent and the seconds
// of audio in the whole file.
std::string ProgressText(const std::string& name, double part, double elapsed, double audio);

} // namespace ofr_cli
