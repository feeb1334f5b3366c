#include "system_error.h"

#include <windows.h>

#include "utf.h"
#include "windows_calls.h"

namespace tool {

namespace {

// The wide text on the NT family (FormatMessageW, looked up: a stub on the 95
// family); the ANSI text there.
std::string FormattedText(DWORD code) {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    using FormatW = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*);
    const auto formatW = IsWindows95Family()
                             ? nullptr
                             : reinterpret_cast<FormatW>(reinterpret_cast<void*>(GetProcAddress(
                                   GetModuleHandleA("kernel32.dll"), "FormatMessageW")));
    std::string text;
    if (formatW) {
        wchar_t* buffer = nullptr;
        const DWORD n =
            formatW(kFlags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (n && buffer)
            text = Utf16ToUtf8(std::u16string(buffer, buffer + n));
        if (buffer)
            LocalFree(buffer);
        return text;
    }
    char* buffer = nullptr;
    const DWORD n =
        FormatMessageA(kFlags, nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    if (n && buffer)
        text = AnsiToUtf8(std::string(buffer, n));
    if (buffer)
        LocalFree(buffer);
    return text;
}

} // namespace

std::string SystemErrorText(unsigned long code) {
    std::string text = FormattedText(code);
    while (!text.empty() &&
           (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "system error " + std::to_string(code) : text;
}

} // namespace tool
