// Starting another program from a test and waiting for it.
#pragma once
#include <windows.h>

#include <string>

// Runs the command line and waits up to a minute for it to end: its exit
// status, or `notStarted` when it could not be started. Given an inheritable
// handle, the program writes its standard error there.
inline DWORD RunAndWait(std::string commandLine, DWORD notStarted,
                        HANDLE standardError = nullptr) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (standardError) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = standardError;
    }
    PROCESS_INFORMATION process{};
    DWORD code = notStarted;
    if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, standardError != nullptr, 0,
                       nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return code;
}

// Wine answers GetVersionExA as the given Windows version ("win95", "winxp"
// ...) to the programs of this file name while the object lives. Wine reads
// the answer from its registry when a program starts.
class WineVersionAnswer {
  public:
    WineVersionAnswer(const std::string& exeName, const std::string& wineVersion)
        : key_("Software\\Wine\\AppDefaults\\" + exeName) {
        HKEY hkey;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &hkey, nullptr) != ERROR_SUCCESS)
            return;
        set_ = RegSetValueExA(hkey, "Version", 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(wineVersion.c_str()),
                              static_cast<DWORD>(wineVersion.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(hkey);
    }
    ~WineVersionAnswer() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }
    WineVersionAnswer(const WineVersionAnswer&) = delete;
    WineVersionAnswer& operator=(const WineVersionAnswer&) = delete;

    bool Set() const { return set_; }

  private:
    std::string key_;
    bool set_ = false;
};
