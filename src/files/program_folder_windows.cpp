#include "files/program_folder.h"

#include <windows.h>

#include <shlobj.h>

#include "base/handles.h"

std::string ProgramFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return ProgramFolderOf(std::string(buffer, n), GetACP());
}

namespace {

template <class Function> Function Lookup(const ModuleHandle& module, const char* name) {
    return module ? reinterpret_cast<Function>(
                        reinterpret_cast<void*>(GetProcAddress(module.Get(), name)))
                  : nullptr;
}

std::string WithoutTrailingBackslash(std::string folder) {
    if (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

} // namespace

std::string ProgramFolders::StartingFile(const std::string& name) const {
    return StartingFile(name, [](const std::string& path) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    });
}

// SHGetFolderPathA is in the shell of Windows 2000 and ME and later, and in
// shfolder.dll, which later Internet Explorers bring to the older systems;
// SHGetSpecialFolderPathA came with the shell of Internet Explorer 4. The
// first Windows 95 has neither, nor a folder per user.
std::string UserDataFolder() {
    char buffer[MAX_PATH + 1] = {};
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
    for (const char* library : {"shell32.dll", "shfolder.dll"}) {
        const ModuleHandle module(LoadLibraryA(library));
        const auto get = Lookup<GetFolderPath>(module, "SHGetFolderPathA");
        if (get && SUCCEEDED(get(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buffer)) &&
            buffer[0])
            return WithoutTrailingBackslash(buffer);
    }
    using GetSpecialFolderPath = BOOL(WINAPI*)(HWND, char*, int, BOOL);
    const ModuleHandle shell(LoadLibraryA("shell32.dll"));
    const auto special = Lookup<GetSpecialFolderPath>(shell, "SHGetSpecialFolderPathA");
    if (special && special(nullptr, buffer, CSIDL_APPDATA, TRUE) && buffer[0])
        return WithoutTrailingBackslash(buffer);
    const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? WithoutTrailingBackslash(std::string(buffer, n)) : "";
}

// The probe is a new file of a name no one else uses, so that nothing of the
// user's is touched, deleted again at once.
bool CanWriteIn(const std::string& folder) {
    const std::string probe = InProgramFolder(
        folder, "ombrel-" + std::to_string(GetCurrentProcessId()) + "-write-test.tmp");
    FileHandle file(CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    file.Reset();
    return DeleteFileA(probe.c_str()) != FALSE;
}

const ProgramFolders& RunFolders() {
    static const ProgramFolders folders = [] {
        const std::string program = ProgramFolder();
        if (CanWriteIn(program))
            return ProgramFolders(program);
        const ProgramFolders own(program, InProgramFolder(UserDataFolder(), "Ombrel"));
        CreateDirectoryA(own.Own.c_str(), nullptr);
        // Fails, as it should, when the own folder has a settings file already.
        // A copy keeps the attributes: one from a read-only medium is made
        // writable.
        const std::string settings = own.OwnFile(kSettingsFileName);
        if (CopyFileA(InProgramFolder(program, kSettingsFileName).c_str(), settings.c_str(),
                      TRUE)) {
            const DWORD attributes = GetFileAttributesA(settings.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                SetFileAttributesA(settings.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        }
        return own;
    }();
    return folders;
}
