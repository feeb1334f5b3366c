#include "windows_calls.h"

#include "utf.h"

namespace tool {

namespace {

std::wstring Wide(const std::string& utf8) {
    const std::u16string w = Utf8ToUtf16(utf8);
    return std::wstring(w.begin(), w.end());
}

// A kernel32 function of the NT family by name, cast to its type.
template <typename Fn> Fn FromKernel32(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

} // namespace

bool IsWindows95Family() {
    return (GetVersion() & 0x80000000u) != 0;
}

std::string Utf8ToAnsi(const std::string& text) {
    const std::wstring w = Wide(text);
    const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string ansi(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), ansi.data(), n,
                            nullptr, nullptr);
    return ansi;
}

std::string AnsiToUtf8(const std::string& text) {
    const int n =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string w(n > 0 ? n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                            reinterpret_cast<wchar_t*>(w.data()), n);
    return Utf16ToUtf8(w);
}

HANDLE CreateFileUtf8(const std::string& name, DWORD access, DWORD share, DWORD creation,
                      DWORD flags) {
    using Fn = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("CreateFileW"))
            return real(Wide(name).c_str(), access, share, nullptr, creation, flags, nullptr);
    // The 95 family refuses FILE_SHARE_DELETE as an invalid parameter.
    return CreateFileA(Utf8ToAnsi(name).c_str(), access, share & ~FILE_SHARE_DELETE, nullptr,
                       creation, flags, nullptr);
}

DWORD GetFileAttributesUtf8(const std::string& name) {
    using Fn = DWORD(WINAPI*)(LPCWSTR);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("GetFileAttributesW"))
            return real(Wide(name).c_str());
    return GetFileAttributesA(Utf8ToAnsi(name).c_str());
}

bool DeleteFileUtf8(const std::string& name) {
    using Fn = BOOL(WINAPI*)(LPCWSTR);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("DeleteFileW"))
            return real(Wide(name).c_str()) != 0;
    return DeleteFileA(Utf8ToAnsi(name).c_str()) != 0;
}

bool MoveFileUtf8(const std::string& from, const std::string& to, bool replace) {
    using Fn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("MoveFileExW"))
            return real(Wide(from).c_str(), Wide(to).c_str(),
                        replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
    const std::string ansiFrom = Utf8ToAnsi(from), ansiTo = Utf8ToAnsi(to);
    if (replace && !DeleteFileA(ansiTo.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    return MoveFileA(ansiFrom.c_str(), ansiTo.c_str()) != 0;
}

bool SameFileNameUtf8(const std::string& a, const std::string& b) {
    using Fn = int(WINAPI*)(LCID, DWORD, LPCWSTR, int, LPCWSTR, int);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("CompareStringW"))
            return real(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, Wide(a).c_str(), -1,
                        Wide(b).c_str(), -1) == CSTR_EQUAL;
    return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, Utf8ToAnsi(a).c_str(), -1,
                          Utf8ToAnsi(b).c_str(), -1) == CSTR_EQUAL;
}

bool CreateDirectoryUtf8(const std::string& name) {
    using Fn = BOOL(WINAPI*)(LPCWSTR, LPSECURITY_ATTRIBUTES);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("CreateDirectoryW"))
            return real(Wide(name).c_str(), nullptr) != 0;
    return CreateDirectoryA(Utf8ToAnsi(name).c_str(), nullptr) != 0;
}

// The title calls are looked up too, the ANSI ones as well: a title is a
// nicety that no program should fail to start for.
bool ConsoleTitleUtf8(std::string* title) {
    using WideFn = DWORD(WINAPI*)(LPWSTR, DWORD);
    using AnsiFn = DWORD(WINAPI*)(LPSTR, DWORD);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<WideFn>("GetConsoleTitleW")) {
            wchar_t buffer[1024] = {};
            if (!real(buffer, 1024))
                return false;
            const std::wstring w(buffer);
            *title = Utf16ToUtf8(std::u16string(w.begin(), w.end()));
            return true;
        }
    const auto ansi = FromKernel32<AnsiFn>("GetConsoleTitleA");
    char buffer[1024] = {};
    if (!ansi || !ansi(buffer, sizeof buffer))
        return false;
    *title = AnsiToUtf8(buffer);
    return true;
}

bool SetConsoleTitleUtf8(const std::string& title) {
    using WideFn = BOOL(WINAPI*)(LPCWSTR);
    using AnsiFn = BOOL(WINAPI*)(LPCSTR);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<WideFn>("SetConsoleTitleW"))
            return real(Wide(title).c_str()) != 0;
    const auto ansi = FromKernel32<AnsiFn>("SetConsoleTitleA");
    return ansi && ansi(Utf8ToAnsi(title).c_str()) != 0;
}

// The 95 family's console takes text in its own code page only.
bool WriteConsoleUtf8(HANDLE console, const std::string& text) {
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !console || !GetConsoleMode(console, &mode))
        return false;
    DWORD written = 0;
    using Fn = BOOL(WINAPI*)(HANDLE, const void*, DWORD, LPDWORD, LPVOID);
    if (!IsWindows95Family())
        if (const auto real = FromKernel32<Fn>("WriteConsoleW")) {
            const std::wstring w = Wide(text);
            return real(console, w.data(), static_cast<DWORD>(w.size()), &written, nullptr) != 0;
        }
    const std::wstring w = Wide(text);
    UINT page = GetConsoleOutputCP();
    if (page == 0)
        page = GetOEMCP();
    const int n = WideCharToMultiByte(page, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(page, 0, w.data(), static_cast<int>(w.size()), bytes.data(), n, nullptr,
                            nullptr);
    return WriteConsoleA(console, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) != 0;
}

} // namespace tool
