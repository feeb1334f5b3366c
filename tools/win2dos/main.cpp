// win2dos FILE: converts a text file in place from the ANSI to the OEM code
// page, so that an older command interpreter shows its accented letters.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "arguments.h"
#include "exit_status.h"
#include "oem_convert.h"

namespace {

int Run(const std::vector<std::filesystem::path>& args) {
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("win2dos " WIN2DOS_VERSION "\n", stdout);
        return tool::kExitOk;
    }
    if (args.size() != 1 || args[0] == "--help") {
        std::fputs("usage: win2dos FILE\n"
                   "Converts the text file in place from the ANSI code page to the console's "
                   "OEM code page,\nbyte for byte: its length and line ends stay as they are.\n",
                   args.size() == 1 ? stdout : stderr);
        std::fputs(tool::kExitStatusHelp, args.size() == 1 ? stdout : stderr);
        return args.size() == 1 ? tool::kExitOk : tool::kExitUsage;
    }
    std::string reason;
    if (!ConvertFileInPlace(args[0], AnsiToOemTable(), &reason)) {
        std::fprintf(stderr, "win2dos: %s: %s\n", args[0].string().c_str(), reason.c_str());
        return tool::kExitError;
    }
    return tool::kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> args;
    for (const std::string& arg : tool::Arguments(argc, argv))
        args.emplace_back(std::u8string(arg.begin(), arg.end()));
    return Run(args);
}
