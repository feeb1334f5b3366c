// Texts in the ANSI code page, for the test programs that read wide command
// lines or write their cases in UTF-8.
#pragma once
#include <windows.h>

#include <string>

// A wide text in the ANSI code page (characters it lacks become its default).
inline std::string AnsiFromWide(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi.data(), n, nullptr, nullptr);
    return ansi;
}

// A text written in UTF-8, in the ANSI code page.
inline std::string AnsiFromUtf8(const char* utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    return AnsiFromWide(wide.c_str());
}
