#pragma once
#include "jobs/version_flags.h"

inline constexpr const char* kVersionProbeSwitch = "--print-version-flags";

// The flags as bits: NT4, 95, 98 or later, ME, 2000, XP from bit 0 up, NT
// after XP in bit 7; bit 6 is always set so that a crash (status 0 or huge)
// cannot pass for an answer.
inline int VersionProbeExitCode(const VersionFlags& f) {
    return 64 | f.IsWinNT4 << 0 | f.IsWin95 << 1 | f.IsWin98OrLater << 2 | f.IsWinME << 3 |
           f.IsWin2000 << 4 | f.IsWinXP << 5 | f.IsWinNTAfterXP << 7;
}

inline constexpr const char* kCompatProbeSwitch = "--check-older-windows";
inline constexpr int kCompatProbePassed = 64;

// Calls the functions whose import slots src/compat fills, through those
// slots: kCompatProbePassed when every answer is right, otherwise 64 plus the
// bits of the calls that went wrong.
int CompatProbe();
