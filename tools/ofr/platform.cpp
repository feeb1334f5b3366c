#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "system_error.h"

#ifdef _WIN32
#include <windows.h>

#include "utf.h"
#include "windows_calls.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ofr_cli {

namespace {

constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kCopyBuffer = 1 << 20;

// The folders a path names, from its top down, without a drive ("C:"), a
// root or a share ("\\\\server\\share"), none of which can be created.
std::vector<std::string> FolderChain(const std::string& path) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    size_t start = 0;
    if (path.size() >= 2 && path[1] == ':')
        start = 2;
    else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
        int parts = 0; // the server and the share
        for (start = 2; start < path.size() && parts < 2; ++start)
            if (separator(path[start]) || start + 1 == path.size())
                ++parts;
    }
    std::vector<std::string> chain;
    for (size_t i = start; i <= path.size(); ++i) {
        const bool end = i == path.size() || separator(path[i]);
        if (end && i > start && !separator(path[i - 1]))
            chain.push_back(path.substr(0, i));
    }
    return chain;
}

std::string breakFile;

#ifdef _WIN32
// The handler ends the program itself: left to the system's default, Wine
// ends it with status 0, which a job script takes for success.
BOOL WINAPI OnBreak(DWORD) {
    if (!breakFile.empty())
        tool::DeleteFileUtf8(breakFile);
    ExitProcess(1);
    return TRUE;
}
#else
void OnBreak(int sig) {
    if (!breakFile.empty())
        unlink(breakFile.c_str());
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif

} // namespace

#ifdef _WIN32

std::string LastErrorText() {
    return tool::SystemErrorText(GetLastError());
}

std::unique_ptr<FileReader> FileReader::Open(const std::string& path, std::string* error) {
    HANDLE h = tool::CreateFileUtf8(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) {
        *error = LastErrorText();
        return nullptr;
    }
    // GetFileSize with its high part, not GetFileSizeEx: NT 4 has only this one.
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(h, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        *error = LastErrorText();
        CloseHandle(h);
        return nullptr;
    }
    std::unique_ptr<FileReader> r(new FileReader);
    r->handle_ = h;
    r->size_ = uint64_t(high) << 32 | low;
    return r;
}

std::unique_ptr<FileReader> FileReader::OpenStandardInput(std::string* error) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (GetConsoleMode(in, &mode)) {
        *error = "standard input is the console; pipe or redirect a file into it";
        return nullptr;
    }
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameA(folder, "ofr", 0, name)) {
        *error = "cannot create a temporary file: " + LastErrorText();
        return nullptr;
    }
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = "cannot create a temporary file: " + LastErrorText();
        DeleteFileA(name);
        return nullptr;
    }
    std::unique_ptr<FileReader> r(new FileReader);
    r->handle_ = h;
    std::vector<char> buffer(kCopyBuffer);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
            // The writer closing its end of a pipe is the end of the input.
            if (GetLastError() == ERROR_BROKEN_PIPE)
                break;
            *error = "cannot read standard input: " + LastErrorText();
            return nullptr;
        }
        if (got == 0)
            break;
        DWORD wrote = 0;
        if (!WriteFile(h, buffer.data(), got, &wrote, nullptr) || wrote != got) {
            *error = "cannot keep standard input in a temporary file: " + LastErrorText();
            return nullptr;
        }
        r->size_ += got;
    }
    if (!r->Seek(0)) {
        *error = LastErrorText();
        return nullptr;
    }
    return r;
}

FileReader::~FileReader() {
    CloseHandle(handle_);
}

size_t FileReader::Read(void* data, size_t size) {
    size_t total = 0;
    while (total < size) {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<size_t>(size - total, 1u << 30));
        if (!ReadFile(handle_, static_cast<char*>(data) + total, want, &got, nullptr)) {
            failed_ = true;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool FileReader::Seek(uint64_t offset) {
    LONG high = LONG(offset >> 32);
    SetLastError(NO_ERROR);
    const DWORD low = SetFilePointer(handle_, LONG(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return low != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR;
}

std::unique_ptr<FileWriter> FileWriter::Create(const std::string& path, std::string* error) {
    HANDLE h = tool::CreateFileUtf8(path, GENERIC_WRITE, FILE_SHARE_DELETE, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        *error = LastErrorText();
        return nullptr;
    }
    std::unique_ptr<FileWriter> w(new FileWriter);
    w->handle_ = h;
    return w;
}

std::unique_ptr<FileWriter> FileWriter::StandardOutput() {
    std::unique_ptr<FileWriter> w(new FileWriter);
    w->handle_ = GetStdHandle(STD_OUTPUT_HANDLE);
    w->owned_ = false;
    return w;
}

bool FileWriter::Flush() {
    size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        DWORD wrote = 0;
        if (!WriteFile(handle_, buffer_.data() + done, DWORD(buffer_.size() - done), &wrote,
                       nullptr))
            Failed(LastErrorText());
        else if (wrote == 0)
            Failed("nothing more could be written");
        done += wrote;
    }
    buffer_.clear();
    return !failed_;
}

bool FileWriter::Close() {
    if (!handle_)
        return !failed_;
    Flush();
    if (owned_ && !CloseHandle(handle_))
        Failed(LastErrorText());
    handle_ = nullptr;
    return !failed_;
}

FileWriter::~FileWriter() {
    if (handle_ && owned_)
        CloseHandle(handle_);
}

bool FileExists(const std::string& path) {
    return tool::GetFileAttributesUtf8(path) != INVALID_FILE_ATTRIBUTES;
}

bool CreateFolders(const std::string& path, std::string* error) {
    for (const std::string& folder : FolderChain(path)) {
        const DWORD attributes = tool::GetFileAttributesUtf8(folder);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (!tool::CreateDirectoryUtf8(folder)) {
            *error = LastErrorText();
            return false;
        }
    }
    return true;
}

bool RemoveFile(const std::string& path) {
    return tool::DeleteFileUtf8(path);
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                   std::string* error) {
    if (tool::MoveFileUtf8(from, to, replace))
        return true;
    *error = LastErrorText();
    return false;
}

bool SameFileName(const std::string& a, const std::string& b) {
    return tool::SameFileNameUtf8(a, b);
}

bool SameFile(const std::string& a, const std::string& b) {
    const auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
        HANDLE h =
            tool::CreateFileUtf8(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = GetFileInformationByHandle(h, info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION x, y;
    return identity(a, &x) && identity(b, &y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = tool::GetFileAttributesUtf8(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void HandleBreaks() {
    SetConsoleCtrlHandler(OnBreak, TRUE);
}

void SetFileToRemoveOnBreak(const std::string& path) {
    breakFile = path;
}

bool IsConsole(Stream stream) {
    DWORD mode;
    return GetConsoleMode(
               GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE), &mode) !=
           0;
}

ConsoleTitle::ConsoleTitle() : saved_(tool::ConsoleTitleUtf8(&old_)) {}

ConsoleTitle::~ConsoleTitle() {
    if (saved_)
        tool::SetConsoleTitleUtf8(old_);
}

void ConsoleTitle::Show(const std::string& utf8) {
    if (saved_)
        tool::SetConsoleTitleUtf8(utf8);
}

// A console gets the text as Unicode; a pipe or file (such as "more") gets it
// in the OEM code page, which is what the console programs reading it expect.
void Print(Stream stream, const std::string& utf8) {
    HANDLE h = GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (tool::WriteConsoleUtf8(h, utf8))
        return;
    const std::u16string u = Utf8ToUtf16(utf8);
    const std::wstring w(u.begin(), u.end());
    DWORD done;
    std::wstring crlf;
    for (wchar_t c : w) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    const int n = WideCharToMultiByte(CP_OEMCP, 0, crlf.data(), int(crlf.size()), nullptr, 0, 0, 0);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_OEMCP, 0, crlf.data(), int(crlf.size()), bytes.data(), n, 0, 0);
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
}

#else

std::string LastErrorText() {
    return tool::SystemErrorText(errno);
}

std::unique_ptr<FileReader> FileReader::Open(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    struct stat st;
    if (!f || fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        *error = f ? "is a folder" : LastErrorText();
        if (f)
            std::fclose(f);
        return nullptr;
    }
    std::unique_ptr<FileReader> r(new FileReader);
    r->handle_ = f;
    r->size_ = uint64_t(st.st_size);
    return r;
}

std::unique_ptr<FileReader> FileReader::OpenStandardInput(std::string* error) {
    if (isatty(0)) {
        *error = "standard input is a terminal; pipe or redirect a file into it";
        return nullptr;
    }
    FILE* f = std::tmpfile();
    if (!f) {
        *error = "cannot create a temporary file: " + LastErrorText();
        return nullptr;
    }
    std::unique_ptr<FileReader> r(new FileReader);
    r->handle_ = f;
    std::vector<char> buffer(kCopyBuffer);
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
        if (got && std::fwrite(buffer.data(), 1, got, f) != got) {
            *error = "cannot keep standard input in a temporary file: " + LastErrorText();
            return nullptr;
        }
        r->size_ += got;
        if (got < buffer.size())
            break;
    }
    if (std::ferror(stdin)) {
        *error = "cannot read standard input: " + LastErrorText();
        return nullptr;
    }
    if (std::fflush(f) != 0 || !r->Seek(0)) {
        *error = "cannot keep standard input in a temporary file: " + LastErrorText();
        return nullptr;
    }
    return r;
}

FileReader::~FileReader() {
    std::fclose(static_cast<FILE*>(handle_));
}

size_t FileReader::Read(void* data, size_t size) {
    FILE* f = static_cast<FILE*>(handle_);
    const size_t got = std::fread(data, 1, size, f);
    if (got < size && std::ferror(f))
        failed_ = true;
    return got;
}

bool FileReader::Seek(uint64_t offset) {
    return fseeko(static_cast<FILE*>(handle_), off_t(offset), SEEK_SET) == 0;
}

std::unique_ptr<FileWriter> FileWriter::Create(const std::string& path, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        *error = LastErrorText();
        return nullptr;
    }
    std::unique_ptr<FileWriter> w(new FileWriter);
    w->handle_ = f;
    return w;
}

std::unique_ptr<FileWriter> FileWriter::StandardOutput() {
    std::unique_ptr<FileWriter> w(new FileWriter);
    w->handle_ = stdout;
    w->owned_ = false;
    return w;
}

bool FileWriter::Flush() {
    if (!failed_ && !buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), static_cast<FILE*>(handle_)) !=
            buffer_.size())
        Failed(LastErrorText());
    buffer_.clear();
    return !failed_;
}

bool FileWriter::Close() {
    if (!handle_)
        return !failed_;
    Flush();
    FILE* f = static_cast<FILE*>(handle_);
    if (owned_ ? std::fclose(f) != 0 : std::fflush(f) != 0)
        Failed(LastErrorText());
    handle_ = nullptr;
    return !failed_;
}

FileWriter::~FileWriter() {
    if (handle_ && owned_)
        std::fclose(static_cast<FILE*>(handle_));
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool CreateFolders(const std::string& path, std::string* error) {
    for (const std::string& folder : FolderChain(path)) {
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (mkdir(folder.c_str(), 0777) != 0) {
            *error = LastErrorText();
            return false;
        }
    }
    return true;
}

bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                   std::string* error) {
    if (replace ? std::rename(from.c_str(), to.c_str()) == 0
                : link(from.c_str(), to.c_str()) == 0 && unlink(from.c_str()) == 0)
        return true;
    *error = LastErrorText();
    return false;
}

bool SameFileName(const std::string& a, const std::string& b) {
    return a == b;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat x, y;
    return stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

bool IsReadOnly(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
           !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

void HandleBreaks() {
    std::signal(SIGINT, OnBreak);
    std::signal(SIGTERM, OnBreak);
    std::signal(SIGHUP, OnBreak);
    // Over a file size limit a write then fails, and the usual clean-up runs;
    // so does a write into a pipe whose reader has gone.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void SetFileToRemoveOnBreak(const std::string& path) {
    breakFile = path;
}

bool IsConsole(Stream stream) {
    return isatty(stream == Stream::Out ? 1 : 2) != 0;
}

ConsoleTitle::ConsoleTitle() = default;
ConsoleTitle::~ConsoleTitle() = default;
void ConsoleTitle::Show(const std::string&) {}

void Print(Stream stream, const std::string& utf8) {
    FILE* f = stream == Stream::Out ? stdout : stderr;
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fflush(f);
}

#endif

void FileWriter::Failed(const std::string& reason) {
    if (!failed_)
        error_ = reason;
    failed_ = true;
}

bool FileWriter::Write(const void* data, size_t size) {
    if (failed_)
        return false;
    buffer_.append(static_cast<const char*>(data), size);
    return buffer_.size() < kWriteBuffer || Flush();
}

} // namespace ofr_cli
