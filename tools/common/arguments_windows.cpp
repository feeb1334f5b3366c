#include "arguments.h"

#include <windows.h>

#include "utf.h"
#include "windows_calls.h"

namespace tool {

std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    if (!IsWindows95Family()) {
        // CommandLineToArgvW is looked up: the 95 family's shell32 lacks it.
        using Split = wchar_t**(WINAPI*)(const wchar_t*, int*);
        HMODULE shell = LoadLibraryA("shell32.dll");
        const auto split = shell ? reinterpret_cast<Split>(reinterpret_cast<void*>(
                                       GetProcAddress(shell, "CommandLineToArgvW")))
                                 : nullptr;
        const wchar_t* line = GetCommandLineW();
        int count = 0;
        wchar_t** words = split && line && *line ? split(line, &count) : nullptr;
        if (words) {
            for (int i = 1; i < count; ++i) {
                const std::wstring_view w(words[i]);
                args.push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
            }
            LocalFree(words);
        }
        if (shell)
            FreeLibrary(shell);
        if (words)
            return args;
    }
    for (int i = 1; i < argc; ++i)
        args.push_back(AnsiToUtf8(argv[i]));
    return args;
}

} // namespace tool
