#include "jobs/script_runner.h"

#include <vector>

#include "files/path_text.h"
#include "jobs/program_folder.h"

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        if (handle_)
            CloseHandle(handle_);
        handle_ = other.Release();
    }
    return *this;
}

ProcessHandle::~ProcessHandle() {
    if (handle_)
        CloseHandle(handle_);
}

HANDLE ProcessHandle::Release() {
    HANDLE h = handle_;
    handle_ = nullptr;
    return h;
}

bool ProcessHandle::Running() const {
    return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT;
}

bool ProcessHandle::Wait(DWORD milliseconds) const {
    return !handle_ || WaitForSingleObject(handle_, milliseconds) == WAIT_OBJECT_0;
}

DWORD ProcessHandle::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (handle_)
        GetExitCodeProcess(handle_, &code);
    return code;
}

std::string SystemErrorText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text;
    if (length && buffer)
        text = TrimControlChars(std::string(buffer, length));
    if (buffer)
        LocalFree(buffer);
    if (text.empty())
        text = "System error " + std::to_string(error) + ".";
    return text;
}

namespace {

class FileHandle {
  public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = h_ == INVALID_HANDLE_VALUE || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

  private:
    HANDLE h_;
};

bool Fail(std::string* reason) {
    if (reason)
        *reason = SystemErrorText(GetLastError());
    return false;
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
    if (!file.Valid())
        return Fail(reason);
    if (SetFilePointer(file.Get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return Fail(reason);
    if (!WriteAll(file.Get(), bytes) || !file.Close())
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

// A read-only file is refused as writing into it would be; renaming over it
// would not be on every system. The replacement is written under a name the
// system makes up and creates anew in the same folder, so no file of the
// user's (such as a "go.bat.new" of their own) can be taken for it.
bool ReplaceWhole(const std::string& bytes, const std::string& path, std::string* reason) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return Fail(reason);
    }
    const std::string folder = DirectoryOf(path);
    char name[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "omb", 0, name))
        return Fail(reason);
    const std::string temporary = name;
    {
        FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            Fail(reason);
            DeleteFileA(temporary.c_str());
            return false;
        }
        if (!WriteAll(file.Get(), bytes) || !file.Close()) {
            Fail(reason);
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

void MakeSureOutputFolder(const std::string& path) {
    using MakeSure = BOOL(WINAPI*)(const char*);
    HMODULE imagehlp = LoadLibraryA("imagehlp.dll");
    if (!imagehlp)
        return;
    if (auto make = reinterpret_cast<MakeSure>(
            reinterpret_cast<void*>(GetProcAddress(imagehlp, "MakeSureDirectoryPathExists"))))
        make(path.c_str());
    FreeLibrary(imagehlp);
}

namespace {

std::string CommandInterpreter() {
    char buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ComSpec", buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer)
        return buffer;
    return "cmd.exe";
}

// The folder a script is started in: its own, without the doubled backslash
// that its name holds at a drive root (C:\\go.bat) or in the temporary folder.
std::string StartFolderOf(const std::string& path) {
    std::string folder = DirectoryOf(path);
    while (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] == '\\')
        folder.pop_back();
    return folder;
}

} // namespace

// The script is named relative to its own folder, made the current folder of
// the interpreter: the folder then needs no quoting on the command line, where
// "%", "&" or "^" in it would otherwise be taken as the interpreter's own. The
// name goes with ".\" before it, so that no interpreter takes it for a command
// of its own (Wine's reads "help.bat" as its HELP with the argument ".bat").
StartResult StartBatchFile(const std::string& path) {
    const std::string folder = StartFolderOf(path);
    std::string command = "\"" + CommandInterpreter() + "\" /c .\\" + PathPart(path, 1);
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return {ProcessHandle(), SystemErrorText(GetLastError())};
    CloseHandle(process.hThread);
    return {ProcessHandle(process.hProcess), {}};
}

std::string TempDirectory() {
    char buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), ' ');
    GetTempPathA(sizeof buffer, buffer);
    return TrimControlChars(std::string(buffer, sizeof buffer));
}

std::string ProgramFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return ProgramFolderOf(std::string(buffer, n));
}
