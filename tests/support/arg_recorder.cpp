// Stands in for the tools that the job script runs. Appends one record to the
// file named by OMBREL_RECORD_LOG: its own file name, then each argument as
// the tool's C runtime would split it, separated by character 31, and a line
// feed. Fails with status 1 when an argument holds the word "fail".
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "ansi_text.h"

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string record(self, n);
    record = record.substr(record.find_last_of('\\') + 1);
    bool fail = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = AnsiFromWide(argv[i]);
        record += '\x1f' + arg;
        fail = fail || arg.find("fail") != std::string::npos;
    }
    record += '\n';

    char log[MAX_PATH];
    const DWORD m = GetEnvironmentVariableA("OMBREL_RECORD_LOG", log, sizeof log);
    if (m == 0 || m >= sizeof log)
        return 2;
    HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return fail ? 1 : 0;
}
