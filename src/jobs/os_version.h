#pragma once
#include "jobs/version_flags.h"

// The version predicates of the running system. Each call asks the system
// afresh; when the system call fails, every predicate is false.
bool IsWinNT4();
bool IsWin95();
bool IsWin98OrLater();
bool IsWinME();
bool IsWin2000();
bool IsWinXP();
bool IsWinNTAfterXP();

// All the answers at the time of the call.
VersionFlags ReadVersionFlags();

// True when the program runs under Wine, whatever version Wine answers as:
// its ntdll exports wine_get_version, which no Windows has.
bool IsWine();
