// Tag: the APEv2 tagger that the job scripts run after each encoded file.
#include <string>
#include <vector>

#include "tagger.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include "utf.h"

// The command line is read as Unicode, so that names and values in any
// language arrive whole, whatever the system's code page.
int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return kTagUsage;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view w(argv[i]);
        args.push_back(Utf16ToUtf8(std::u16string(w.begin(), w.end())));
    }
    LocalFree(argv);
    return RunTagger(args);
}
#else
int main(int argc, char** argv) {
    return RunTagger(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
