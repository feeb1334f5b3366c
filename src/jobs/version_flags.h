#pragma once

// The version numbers that GetVersionExA reports.
struct OsVersion {
    unsigned Platform = 0; // 1 the Windows 95 family, 2 the NT family
    unsigned Major = 0;
    unsigned Minor = 0;
};

// The answers about the running system that the scripts depend on.
struct VersionFlags {
    bool IsWinNT4 = false;
    bool IsWin95 = false;
    bool IsWin98OrLater = false;
    bool IsWinME = false;
    bool IsWin2000 = false;
    bool IsWinXP = false;
    // Beside the six: a Windows NT newer than XP (Server 2003, Vista and
    // every later release), which needs the lines XP gets.
    bool IsWinNTAfterXP = false;
    bool operator==(const VersionFlags&) const = default;
};

// The decision table on version numbers, without asking the system.
bool IsWinNT4(const OsVersion& v);
bool IsWin95(const OsVersion& v);
bool IsWin98OrLater(const OsVersion& v);
bool IsWinME(const OsVersion& v);
bool IsWin2000(const OsVersion& v);
bool IsWinXP(const OsVersion& v);
bool IsWinNTAfterXP(const OsVersion& v);
VersionFlags VersionFlagsFor(const OsVersion& v);
