// Tag: the APEv2 tagger that the job scripts run after each encoded file.
#include <string>
#include <vector>

#include "tagger.h"

#ifdef _WIN32
#include <windows.h>

#include "utf.h"

// The command line is read as Unicode, so that names and values in any
// language arrive whole, whatever the system's code page. Where the system
// cannot give it (CommandLineToArgvW is looked up, not linked, so the program
// still starts on the oldest systems), the C runtime's ANSI words are used.
std::vector<std::string> Arguments() {
    using Split = wchar_t**(WINAPI*)(const wchar_t*, int*);
    std::vector<std::string> args;
    HMODULE shell = LoadLibraryA("shell32.dll");
    const auto split = shell ? reinterpret_cast<Split>(reinterpret_cast<void*>(
                                   GetProcAddress(shell, "CommandLineToArgvW")))
                             : nullptr;
    int argc = 0;
    const wchar_t* line = GetCommandLineW();
    wchar_t** argv = split && line && *line ? split(line, &argc) : nullptr;
    if (argv) {
        for (int i = 1; i < argc; ++i) {
            const std::wstring_view w(argv[i]);
            args.push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
        }
        LocalFree(argv);
    } else {
        for (int i = 1; i < __argc; ++i) {
            const int n = MultiByteToWideChar(CP_ACP, 0, __argv[i], -1, nullptr, 0);
            std::u16string w(n > 0 ? n : 1, u'\0');
            MultiByteToWideChar(CP_ACP, 0, __argv[i], -1, reinterpret_cast<wchar_t*>(w.data()), n);
            w.resize(w.size() - 1);
            args.push_back(Utf16ToUtf8(w));
        }
    }
    if (shell)
        FreeLibrary(shell);
    return args;
}

int main() {
    return RunTagger(Arguments());
}
#else
int main(int argc, char** argv) {
    return RunTagger(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
