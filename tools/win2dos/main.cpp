// win2dos FILE: converts a text file in place from the ANSI to the OEM code
// page, so that an older command interpreter shows its accented letters.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "oem_convert.h"

#ifdef _WIN32
#include <windows.h>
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
// The name is read as Unicode, so a file of any name can be opened; where the
// system cannot give it (CommandLineToArgvW is looked up, not linked, so the
// program still starts on the oldest systems), the C runtime's ANSI words.
int main() {
    using Split = wchar_t**(WINAPI*)(const wchar_t*, int*);
    std::vector<std::filesystem::path> args;
    HMODULE shell = LoadLibraryA("shell32.dll");
    const auto split = shell ? reinterpret_cast<Split>(reinterpret_cast<void*>(
                                   GetProcAddress(shell, "CommandLineToArgvW")))
                             : nullptr;
    int argc = 0;
    const wchar_t* line = GetCommandLineW();
    wchar_t** argv = split && line && *line ? split(line, &argc) : nullptr;
    if (argv) {
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        LocalFree(argv);
    } else {
        for (int i = 1; i < __argc; ++i) {
            const int n = MultiByteToWideChar(CP_ACP, 0, __argv[i], -1, nullptr, 0);
            std::wstring w(n > 0 ? n : 1, L'\0');
            MultiByteToWideChar(CP_ACP, 0, __argv[i], -1, w.data(), n);
            w.resize(w.size() - 1);
            args.emplace_back(w);
        }
    }
    if (shell)
        FreeLibrary(shell);
    return Run(args);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::filesystem::path>(argv + 1, argv + argc));
}
#endif
