#include "settings/ini_file.h"

#include <windows.h>

#include "base/handles.h"
#include "files/file_io.h"

namespace {

// No settings file comes near this; a larger one is not read to be checked.
constexpr DWORD kLargestSettingsMiB = 16;

// The system cuts a value to the buffer it is given and then answers the
// buffer's size less one, so the buffer grows until the answer is smaller,
// up to the size of the largest settings file.
std::string ReadProfileText(const std::string& section, const std::string& key,
                            const std::string& file) {
    std::string buffer;
    for (DWORD size = 256;; size *= 4) {
        buffer.assign(size, '\0');
        const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), nullptr,
                                                 buffer.data(), size, file.c_str());
        if (n + 1 < size || size >= (kLargestSettingsMiB << 20)) {
            buffer.resize(n < size ? n : size - 1);
            return buffer;
        }
    }
}

bool LargerThan(const std::string& file, DWORD mebibytes) {
    const FileHandle handle(CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD high = 0;
    const DWORD low = handle ? GetFileSize(handle.Get(), &high) : 0;
    return high != 0 || (low != INVALID_FILE_SIZE && low > (mebibytes << 20));
}

// The NT family's profile functions read and write a UTF-16 file that has
// the little-endian mark; those of the 95 family know ANSI text only.
bool ProfilesKeepUtf16() {
    return (GetVersion() & 0x80000000) == 0;
}

} // namespace

SettingsFiles SettingsFilesOf(const ProgramFolders& folders) {
    return {folders.StartingFile(kSettingsFileName), SettingsFileIn(folders.Own)};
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
    WriteIniText(section, key, ValueText(value, UserDecimalSeparator()), file);
}

std::string ReadIniValue(const std::string& section, const std::string& key,
                         const std::string& file) {
    return ReadProfileText(section, key, file);
}

bool IsSettingsFile(const std::string& file) {
    if (const auto bytes = ReadWholeFile(file, kLargestSettingsMiB))
        return IsSettingsText(*bytes, ProfilesKeepUtf16());
    return !LargerThan(file, kLargestSettingsMiB);
}

bool ReadIniBool(const std::string& section, const std::string& key, const std::string& file) {
    return IsTrueText(ReadProfileText(section, key, file));
}
