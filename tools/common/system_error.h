#pragma once
#include <string>

namespace tool {

// The system's text for an error code (GetLastError on Windows, errno
// elsewhere) as UTF-8, without its line end and closing full stop, so that it
// fits inside a line of our own; "system error N" when the system has none.
std::string SystemErrorText(unsigned long code);

} // namespace tool
