#include "settings/ini_file.h"

#include <windows.h>

#include "files/program_folder.h"

namespace {

const std::string& Resolved(const std::string& file, std::string& storage) {
    if (!file.empty())
        return file;
    storage = SettingsFile();
    return storage;
}

// The system copies at most 254 characters and a zero into the 255 it is given.
std::string ReadProfileText(const std::string& section, const std::string& key,
                            const std::string& file) {
    char buffer[255];
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), nullptr, buffer,
                                             sizeof buffer, file.c_str());
    return std::string(buffer, n < sizeof buffer ? n : sizeof buffer - 1);
}

} // namespace

std::string SettingsFile() {
    return SettingsFileIn(RunFolders().Own);
}

std::string UserDecimalSeparator() {
    // The locale allows up to three characters.
    char buffer[8] = {};
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer);
    if (n <= 1)
        return ".";
    return std::string(buffer, n - 1);
}

void WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                  const std::string& file) {
    WritePrivateProfileStringA(section.c_str(), key.c_str(), text.c_str(), file.c_str());
}

void WriteIniValue(const std::string& section, const std::string& key, const IniValue& value,
                   const std::string& file) {
    std::string storage;
    WriteIniText(section, key, ValueText(value, UserDecimalSeparator()), Resolved(file, storage));
}

std::string ReadIniValue(const std::string& section, const std::string& key,
                         const std::string& file) {
    std::string storage;
    return ReadProfileText(section, key, Resolved(file, storage));
}

bool ReadIniBool(const std::string& section, const std::string& key, const std::string& file) {
    return IsTrueText(ReadProfileText(section, key, file));
}
