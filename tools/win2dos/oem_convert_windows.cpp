#include "oem_convert.h"

#include <windows.h>

#include <vector>

#include "system_error.h"
#include "windows_calls.h"

namespace {

std::string SystemText(DWORD error) {
    return tool::SystemErrorText(error);
}

// The path's name as UTF-8, the form the tools hand to the system calls.
std::string Utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

bool Fail(std::string* reason) {
    if (reason)
        *reason = SystemText(GetLastError());
    return false;
}

bool Refuse(std::string* reason, const std::string& why) {
    if (reason)
        *reason = why;
    return false;
}

// Looked at before the file is opened for writing: Wine lets root write into
// a read-only file, and the answer must not depend on who runs the tool.
bool IsReadOnly(const std::filesystem::path& path) {
    const DWORD attributes = tool::GetFileAttributesUtf8(Utf8Name(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
           !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class File {
  public:
    explicit File(HANDLE h) : h_(h) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    HANDLE Get() const { return h_; }

  private:
    HANDLE h_;
};

HANDLE OpenForUpdate(const std::filesystem::path& path) {
    // Others may go on reading and writing: the command interpreter has
    // the script open while it runs this.
    return tool::CreateFileUtf8(Utf8Name(path), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL);
}

// The whole file; false with the reason when it cannot be read or is too large.
bool ReadAll(HANDLE h, std::string& bytes, std::string* reason) {
    DWORD high = 0;
    SetLastError(NO_ERROR);
    const DWORD size = GetFileSize(h, &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR))
        return Fail(reason);
    if (high != 0 || size > kLargestFile)
        return Refuse(reason, kTooLargeReason);
    bytes.assign(size, '\0');
    DWORD done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!ReadFile(h, bytes.data() + done, size - done, &n, nullptr))
            return Fail(reason);
        if (n == 0) {
            SetLastError(ERROR_HANDLE_EOF);
            return Fail(reason);
        }
        done += n;
    }
    return true;
}

bool WriteAt(HANDLE h, DWORD offset, const char* data, DWORD size) {
    if (SetFilePointer(h, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    DWORD done = 0;
    while (done < size) {
        DWORD n = 0;
        if (!WriteFile(h, data + done, size - done, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ByteTable AnsiToOemTable() {
    ByteTable table;
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    const UINT ansi = GetACP();
    const UINT oem = GetOEMCP();
    CPINFO info;
    if (ansi == oem || !GetCPInfo(oem, &info) || info.MaxCharSize != 1)
        return table;
    for (int i = 0x80; i < 256; ++i) {
        const char in = static_cast<char>(i);
        wchar_t wide;
        char out[4];
        if (MultiByteToWideChar(ansi, 0, &in, 1, &wide, 1) == 1 &&
            WideCharToMultiByte(oem, 0, &wide, 1, out, sizeof out, nullptr, nullptr) == 1)
            table[i] = static_cast<unsigned char>(out[0]);
        else
            table[i] = info.DefaultChar[0];
    }
    return table;
}

bool ConvertFileInPlace(const std::filesystem::path& path, const ByteTable& table,
                        std::string* reason) {
    if (IsReadOnly(path))
        return Refuse(reason, kReadOnlyReason);
    File file(OpenForUpdate(path));
    if (file.Get() == INVALID_HANDLE_VALUE)
        return Fail(reason);
    std::string before;
    if (!ReadAll(file.Get(), before, reason))
        return false;
    if (const std::string why = NotTextReason(before); !why.empty())
        return Refuse(reason, why);
    std::string after = before;
    ConvertBytes(after, table);
    std::size_t first = 0;
    while (first < after.size() && after[first] == before[first])
        ++first;
    if (first == after.size())
        return true;
    std::size_t last = after.size();
    while (after[last - 1] == before[last - 1])
        --last;
    const auto offset = static_cast<DWORD>(first);
    const auto count = static_cast<DWORD>(last - first);
    if (WriteAt(file.Get(), offset, after.data() + first, count) && FlushFileBuffers(file.Get()))
        return true;
    Fail(reason);
    WriteAt(file.Get(), offset, before.data() + first, count);
    return false;
}
