// win2dos FILE: converts a text file in place from the ANSI to the OEM code
// page, so that an older command interpreter shows its accented letters.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "oem_convert.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

int Run(const std::vector<std::filesystem::path>& args) {
    if (args.size() != 1 || args[0] == "--help") {
        std::fputs("usage: win2dos FILE\n"
                   "Converts the text file in place from the ANSI code page to the console's "
                   "OEM code page,\nbyte for byte: its length and line ends stay as they are.\n",
                   args.size() == 1 ? stdout : stderr);
        return args.size() == 1 ? 0 : 1;
    }
    std::string reason;
    if (!ConvertFileInPlace(args[0], AnsiToOemTable(), &reason)) {
        std::fprintf(stderr, "win2dos: %s: %s\n", args[0].string().c_str(), reason.c_str());
        return 1;
    }
    return 0;
}

} // namespace

#ifdef _WIN32
// The name is read as Unicode, so a file of any name can be opened.
int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::filesystem::path> args;
    for (int i = 1; argv && i < argc; ++i)
        args.emplace_back(argv[i]);
    if (argv)
        LocalFree(argv);
    return Run(args);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::filesystem::path>(argv + 1, argv + argc));
}
#endif
