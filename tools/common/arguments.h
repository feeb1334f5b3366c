#pragma once
#include <string>
#include <vector>

namespace tool {

// The program's arguments (without its own name) as UTF-8. On the Windows NT
// family they are read as Unicode, so that a name in any language arrives
// whole; on the 95 family, which has no Unicode command line, they are the
// ANSI words of the C runtime, converted; elsewhere they are taken as they
// come.
std::vector<std::string> Arguments(int argc, char** argv);

} // namespace tool
