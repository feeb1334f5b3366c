#include "files/file_io.h"

#include "base/handles.h"
#include "files/path_text.h"

std::string SystemErrorText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    const LocalMemory<char> owned(buffer);
    std::string text;
    if (length && buffer)
        text = TrimControlChars(std::string(buffer, length), GetACP());
    if (text.empty())
        text = "System error " + std::to_string(error) + ".";
    return text;
}

namespace {

bool Fail(std::string* reason) {
    if (reason)
        *reason = SystemErrorText(GetLastError());
    return false;
}

// A write may still fail when the file is closed, so the close is checked.
bool Close(FileHandle& file) {
    return CloseHandle(file.Release()) != FALSE;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

bool AppendToFile(const std::string& bytes, const std::string& path, std::string* reason) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return Fail(reason);
    if (SetFilePointer(file.Get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return Fail(reason);
    if (!WriteAll(file.Get(), bytes) || !Close(file))
        return Fail(reason);
    return true;
}

// MoveFileEx does not exist on the Windows 95 family: there the old file is
// deleted first.
bool ReplaceFile(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    if (!DeleteFileA(to.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    return MoveFileA(from.c_str(), to.c_str());
}

// A new file of a name of our making in the folder, "omb" and four hex digits
// with ".tmp", created by this call and so no file of anyone else's. The
// system's GetTempFileNameA is not used: Wine's answers success even when it
// could not create the file, and the reason would be lost.
FileHandle CreateNewFileIn(const std::string& folder, std::string& name) {
    const std::string stem = (folder.empty() ? std::string(".\\") : folder) + "omb";
    const DWORD start = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (DWORD i = 0; i < 0x10000; ++i) {
        const DWORD unique = (start + i) & 0xFFFF;
        name = stem;
        for (int shift = 12; shift >= 0; shift -= 4)
            name += "0123456789ABCDEF"[(unique >> shift) & 0xF];
        name += ".tmp";
        FileHandle file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS))
            return file;
    }
    return FileHandle();
}

// A read-only file is refused as writing into it would be; renaming over it
// would not be on every system. The replacement is written under a name of
// its own, created anew in the same folder, so no file of the user's (such as
// a "go.bat.new" of their own) can be taken for it.
bool ReplaceWhole(const std::string& bytes, const std::string& path, std::string* reason) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return Fail(reason);
    }
    std::string temporary;
    {
        FileHandle file = CreateNewFileIn(DirectoryOf(path, GetACP()), temporary);
        if (!file)
            return Fail(reason);
        if (!WriteAll(file.Get(), bytes) || !Close(file)) {
            Fail(reason);
            file.Reset();
            DeleteFileA(temporary.c_str());
            return false;
        }
    }
    if (!ReplaceFile(temporary, path)) {
        Fail(reason);
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteTextFile(const std::string& text, const std::string& path, bool append,
                   std::string* reason) {
    const std::string bytes = text + "\r\n";
    return append ? AppendToFile(bytes, path, reason) : ReplaceWhole(bytes, path, reason);
}

bool WriteWholeFile(const std::string& bytes, const std::string& path, std::string* reason) {
    return ReplaceWhole(bytes, path, reason);
}

std::optional<std::string> ReadWholeFile(const std::string& path, DWORD largestMiB,
                                         std::string* reason) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        Fail(reason);
        return std::nullopt;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file.Get(), &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        Fail(reason);
        return std::nullopt;
    }
    if (high != 0 || size > (largestMiB << 20)) {
        if (reason)
            *reason = "The file is larger than " + std::to_string(largestMiB) + " MB.";
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    DWORD done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, size - done, &n, nullptr)) {
            Fail(reason);
            return std::nullopt;
        }
        if (n == 0)
            break; // the file shrank meanwhile: take what it holds
        done += n;
    }
    bytes.resize(done);
    return bytes;
}
