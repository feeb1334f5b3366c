#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "child_process.h"
#include "jobs/os_version.h"
#include "test_folder.h"
#include "version_probe.h"

namespace {

// Runs a copy of this program as a probe (the switch says which) under its
// own name, with Wine told to answer for that name as the given Windows
// version (none: Wine's default answer).
int ProbeAs(const TestFolder& folder, const std::string& wineVersion,
            const char* probeSwitch = kVersionProbeSwitch) {
    const std::string exeName = std::string("probe_") + (probeSwitch + 2) + "_" +
                                (wineVersion.empty() ? std::string("default") : wineVersion) +
                                ".exe";
    const std::string exe = folder / exeName;
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!CopyFileA(self, exe.c_str(), FALSE))
        return -1;

    std::optional<WineVersionAnswer> answer;
    if (!wineVersion.empty() && !answer.emplace(exeName, wineVersion).Set())
        return -2;
    return static_cast<int>(RunAndWait("\"" + exe + "\" " + probeSwitch, static_cast<DWORD>(-3)));
}

} // namespace

TEST(VersionPredicates, TheSystemsAnswerUnderEachWindowsVersion) {
    TestFolder folder("version");
    struct Case {
        const char* wineVersion;
        VersionFlags flags;
    } cases[] = {
        {"win95", {false, true, false, false, false, false}},
        {"win98", {false, false, true, false, false, false}},
        {"winme", {false, false, true, true, false, false}},
        {"nt40", {true, false, false, false, false, false}},
        {"win2k", {false, false, false, false, true, false}},
        {"winxp", {false, false, false, false, false, true}},
        {"win2003", {.IsWinNTAfterXP = true}},
        {"vista", {.IsWinNTAfterXP = true}},
        {"win7", {.IsWinNTAfterXP = true}},
        {"win10", {.IsWinNTAfterXP = true}},
        {"", {.IsWinNTAfterXP = true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeAs(folder, c.wineVersion), VersionProbeExitCode(c.flags)) << c.wineVersion;
}

TEST(VersionPredicates, ReadVersionFlagsMatchesThePredicates) {
    const VersionFlags f = ReadVersionFlags();
    EXPECT_EQ(f, (VersionFlags{IsWinNT4(), IsWin95(), IsWin98OrLater(), IsWinME(), IsWin2000(),
                               IsWinXP(), IsWinNTAfterXP()}));
}

// The stand-ins for the runtime's NT-only imports, on both sides of their
// platform test.
TEST(OlderWindowsStandIns, WorkUnderEachWindowsFamily) {
    TestFolder folder("compat");
    for (const char* wineVersion : {"win95", "win98", "winme", "nt40", ""})
        EXPECT_EQ(ProbeAs(folder, wineVersion, kCompatProbeSwitch), kCompatProbePassed)
            << wineVersion;
}
