// ofr: the command line over the codec library.
#include <string>
#include <vector>

#include "cli.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

// The command line as Unicode, so that any file name the command interpreter
// passes arrives intact, whatever the code page.
int main() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide && i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, s.data(), n, nullptr, nullptr);
        args.push_back(s);
    }
    LocalFree(wide);
    return ofr_cli::RunCommandLine(args);
}
#else
int main(int argc, char** argv) {
    return ofr_cli::RunCommandLine({argv + 1, argv + argc});
}
#endif
