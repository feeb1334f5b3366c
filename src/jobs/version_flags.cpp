#include "jobs/version_flags.h"

bool IsWinNT4(const OsVersion& v) {
    return v.Platform == 2 && v.Major == 4;
}
bool IsWin95(const OsVersion& v) {
    return v.Platform == 1 && v.Major == 4 && v.Minor == 0;
}
bool IsWinME(const OsVersion& v) {
    return v.Platform == 1 && v.Major == 4 && v.Minor == 90;
}
bool IsWin2000(const OsVersion& v) {
    return v.Platform == 2 && v.Major == 5 && v.Minor == 0;
}
bool IsWinXP(const OsVersion& v) {
    return v.Platform == 2 && v.Major == 5 && v.Minor == 1;
}

bool IsWinNTAfterXP(const OsVersion& v) {
    return v.Platform == 2 && (v.Major > 5 || (v.Major == 5 && v.Minor > 1));
}

// The platform belongs to the first alternative only: any system that reports
// 4.x with x above 0 counts, NT included.
bool IsWin98OrLater(const OsVersion& v) {
    return (v.Platform == 1 && v.Major > 4) || (v.Major == 4 && v.Minor > 0);
}

VersionFlags VersionFlagsFor(const OsVersion& v) {
    return {IsWinNT4(v),  IsWin95(v), IsWin98OrLater(v), IsWinME(v),
            IsWin2000(v), IsWinXP(v), IsWinNTAfterXP(v)};
}
