#include "file_io.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "system_error.h"
#include "utf.h"
#include "windows_calls.h"

namespace {

std::string SystemText(DWORD error) {
    return tool::SystemErrorText(error);
}

void WriteConsoleText(DWORD which, FILE* stream, std::string_view utf8) {
    const std::string text(utf8);
    if (tool::WriteConsoleUtf8(GetStdHandle(which), text))
        return;
    // Redirected: the console's code page, which the program reading it expects.
    const std::u16string wide = Utf8ToUtf16(utf8);
    UINT cp = GetConsoleOutputCP();
    if (cp == 0)
        cp = GetOEMCP();
    const auto* w = reinterpret_cast<const wchar_t*>(wide.data());
    const int n =
        WideCharToMultiByte(cp, 0, w, static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(cp, 0, w, static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                            nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

} // namespace

struct TagFile::Handle {
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    std::uint64_t size = 0; // known since the open: a size that cannot be read fails it
};

TagFile::TagFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

TagFile::~TagFile() {
    if (handle_->file != INVALID_HANDLE_VALUE)
        CloseHandle(handle_->file);
}

std::unique_ptr<TagFile> TagFile::Open(const std::string& name, bool writable,
                                       std::string* reason) {
    // The read-only attribute is looked at first: Wine lets root write into
    // such a file, and the answer must not depend on who runs the tool.
    if (writable) {
        const DWORD attributes = tool::GetFileAttributesUtf8(name);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (reason)
                *reason = kReadOnlyReason;
            return nullptr;
        }
    }
    const DWORD access = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const DWORD share = writable ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE h = tool::CreateFileUtf8(name, access, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE) {
        if (reason)
            *reason = SystemText(GetLastError());
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->file = h;
    DWORD high = 0;
    const DWORD low = GetFileSize(h, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        if (reason)
            *reason = SystemText(GetLastError());
        CloseHandle(h);
        return nullptr;
    }
    handle->size = (static_cast<std::uint64_t>(high) << 32) | low;
    return std::unique_ptr<TagFile>(new TagFile(std::move(handle)));
}

std::uint64_t TagFile::Size() const {
    return handle_->size;
}

namespace {

bool Seek(HANDLE file, std::uint64_t offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    const DWORD low =
        SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

} // namespace

bool TagFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    auto* out = static_cast<char*>(buffer);
    if (!Seek(handle_->file, offset)) {
        handle_->error = GetLastError();
        return false;
    }
    while (size > 0) {
        DWORD n = 0;
        if (!ReadFile(handle_->file, out, static_cast<DWORD>(size), &n, nullptr) || n == 0) {
            handle_->error =
                n == 0 && GetLastError() == NO_ERROR ? ERROR_HANDLE_EOF : GetLastError();
            return false;
        }
        out += n, size -= n;
    }
    return true;
}

bool TagFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (!Seek(handle_->file, offset)) {
        handle_->error = GetLastError();
        return false;
    }
    while (!bytes.empty()) {
        DWORD n = 0;
        if (!WriteFile(handle_->file, bytes.data(), static_cast<DWORD>(bytes.size()), &n,
                       nullptr) ||
            n == 0) {
            handle_->error = GetLastError() == NO_ERROR ? ERROR_WRITE_FAULT : GetLastError();
            return false;
        }
        bytes.remove_prefix(n);
        offset += n;
        handle_->size = std::max(handle_->size, offset);
    }
    return true;
}

bool TagFile::Resize(std::uint64_t size) {
    if (Seek(handle_->file, size) && SetEndOfFile(handle_->file)) {
        handle_->size = size;
        return true;
    }
    handle_->error = GetLastError();
    return false;
}

bool TagFile::Flush() {
    if (FlushFileBuffers(handle_->file))
        return true;
    handle_->error = GetLastError();
    return false;
}

std::string TagFile::LastError() const {
    return SystemText(handle_->error);
}

void WriteOut(std::string_view text) {
    WriteConsoleText(STD_OUTPUT_HANDLE, stdout, text);
}
void WriteErr(std::string_view text) {
    WriteConsoleText(STD_ERROR_HANDLE, stderr, text);
}
