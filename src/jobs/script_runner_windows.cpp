#include "jobs/script_runner.h"

#include <vector>

#include "files/ansi_chars.h"
#include "files/file_io.h"
#include "files/path_text.h"
#include "jobs/os_version.h"

bool ProcessHandle::Running() const {
    return *this && WaitForSingleObject(Get(), 0) == WAIT_TIMEOUT;
}

bool ProcessHandle::Wait(DWORD milliseconds) const {
    return !*this || WaitForSingleObject(Get(), milliseconds) == WAIT_OBJECT_0;
}

DWORD ProcessHandle::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    if (*this)
        GetExitCodeProcess(Get(), &code);
    return code;
}

// The system's function may cut the path at every byte of a backslash, the
// second byte of a double-byte character too (Wine's does, and makes a folder
// 能 beside 能力), so in those code pages the folders are made here, by
// character.
void MakeSureOutputFolder(const std::string& path) {
    const unsigned codePage = GetACP();
    if (IsDoubleBytePage(codePage)) {
        for (std::size_t at = 0; at < path.size(); at = NextChar(path, at, codePage)) {
            if (at > 0 && path[at] == '\\')
                CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
        }
        return;
    }
    using MakeSure = BOOL(WINAPI*)(const char*);
    const ModuleHandle imagehlp(LoadLibraryA("imagehlp.dll"));
    if (!imagehlp)
        return;
    if (auto make = reinterpret_cast<MakeSure>(
            reinterpret_cast<void*>(GetProcAddress(imagehlp.Get(), "MakeSureDirectoryPathExists"))))
        make(path.c_str());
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
    std::string folder = DirectoryOf(path, GetACP());
    const std::size_t backslashes = TrailingBackslashes(folder, GetACP());
    if (backslashes > 1)
        folder.resize(folder.size() - (backslashes - 1));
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
    std::string command = "\"" + CommandInterpreter() + "\" /c .\\" + PathPart(path, 1, GetACP());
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
    const KernelHandle thread(process.hThread);
    return {ProcessHandle(process.hProcess), {}};
}

bool InterpreterReadsAnotherPage() {
    CPINFO ansi{};
    return IsWine() && GetACP() != GetOEMCP() && GetCPInfo(CP_ACP, &ansi) && ansi.MaxCharSize == 1;
}

ScriptWithVariables ForCommandInterpreter(const std::string& script) {
    if (InterpreterReadsAnotherPage())
        return NonAsciiAsVariables(script);
    return {script, {}};
}

namespace {

std::optional<std::string> EnvironmentValue(const std::string& name) {
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableA(name.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return std::nullopt;
        if (n < buffer.size())
            return std::string(buffer.data(), n);
        buffer.resize(n);
    }
}

} // namespace

InheritedVariables::InheritedVariables(
    const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) {
        earlier_.emplace_back(name, EnvironmentValue(name));
        SetEnvironmentVariableA(name.c_str(), value.c_str());
    }
}

InheritedVariables::~InheritedVariables() {
    for (const auto& [name, value] : earlier_)
        SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
}

std::string TempDirectory() {
    char buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), ' ');
    GetTempPathA(sizeof buffer, buffer);
    return TrimControlChars(std::string(buffer, sizeof buffer), GetACP());
}
