#include "jobs/os_version.h"

#include <optional>
#include <windows.h>

namespace {

std::optional<OsVersion> AskSystem() {
    OSVERSIONINFOA info{};
    static_assert(sizeof info == 148);
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionExA(&info) != 1)
        return std::nullopt;
    return OsVersion{info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion};
}

bool Ask(bool (*test)(const OsVersion&)) {
    const auto v = AskSystem();
    return v && test(*v);
}

} // namespace

bool IsWinNT4() {
    return Ask(IsWinNT4);
}
bool IsWin95() {
    return Ask(IsWin95);
}
bool IsWin98OrLater() {
    return Ask(IsWin98OrLater);
}
bool IsWinME() {
    return Ask(IsWinME);
}
bool IsWin2000() {
    return Ask(IsWin2000);
}
bool IsWinXP() {
    return Ask(IsWinXP);
}
bool IsWinNTAfterXP() {
    return Ask(IsWinNTAfterXP);
}

VersionFlags ReadVersionFlags() {
    return {IsWinNT4(),  IsWin95(), IsWin98OrLater(), IsWinME(),
            IsWin2000(), IsWinXP(), IsWinNTAfterXP()};
}

bool IsWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
