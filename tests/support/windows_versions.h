// The version flags as ReadVersionFlags gives them on each Windows, for the
// tests of the scripts that differ by version.
#pragma once
#include "jobs/version_flags.h"

inline const VersionFlags kNone{};
inline const VersionFlags kWin95{false, true, false, false, false, false};
inline const VersionFlags kWin98{false, false, true, false, false, false};
inline const VersionFlags kWinME{false, false, true, true, false, false};
inline const VersionFlags kNT4{true, false, false, false, false, false};
inline const VersionFlags kWin2000{false, false, false, false, true, false};
inline const VersionFlags kWinXP{false, false, false, false, false, true};
inline const VersionFlags kAfterXP{.IsWinNTAfterXP = true};
