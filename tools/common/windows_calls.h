#pragma once
// The wide-character calls the tools need, each chosen at run time: the wide
// function on the NT family, looked up there (the 95 family has most of them
// only as stubs that fail, so no program of ours imports one), and the ANSI
// function on the 95 family, with the name in the ANSI code page. Names and
// texts are UTF-8.
#include <windows.h>

#include <string>

namespace tool {

// True on Windows 95, 98 and ME.
bool IsWindows95Family();

// FILE_SHARE_DELETE is left out on the 95 family, which knows no such sharing.
HANDLE CreateFileUtf8(const std::string& name, DWORD access, DWORD share, DWORD creation,
                      DWORD flags);
DWORD GetFileAttributesUtf8(const std::string& name);
bool DeleteFileUtf8(const std::string& name);
// Renames a file; with replace an existing target is replaced. The 95 family
// cannot replace in one step: the target is deleted first there.
bool MoveFileUtf8(const std::string& from, const std::string& to, bool replace);
// True when both are the same file name, compared as the file system does,
// without regard to case.
bool SameFileNameUtf8(const std::string& a, const std::string& b);
bool CreateDirectoryUtf8(const std::string& name);
// The console window's title; false without a console.
bool ConsoleTitleUtf8(std::string* title);
bool SetConsoleTitleUtf8(const std::string& title);
// Writes the text to a console; false when the handle is not a console.
bool WriteConsoleUtf8(HANDLE console, const std::string& text);

// The text in the ANSI code page and back, by way of UTF-16.
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

} // namespace tool
