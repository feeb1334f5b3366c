#include <gtest/gtest.h>

#include "jobs/help_scripts.h"
#include "windows_versions.h"

// Both scripts as the files hold them (the writer adds one CR LF): the codec's
// ends with an empty line where no "pause" follows, the tagger's does not.
TEST(HelpScripts, BothScriptsForEveryVersionAnswer) {
    const std::string head = "@echo off\r\nC:\r\ncd \"C:\\Audio Tools\"\r\n";
    const std::string codecPause = head + "ofr.exe --help | more\r\npause\r\n";
    const std::string codecNoPause = head + "ofr.exe --help | more\r\n\r\n";
    const std::string tagPause = head + "Tag.exe --help | more\r\npause\r\n";
    const std::string tagNoPause = head + "Tag.exe --help | more\r\n";
    struct Case {
        const char* what;
        VersionFlags version;
        bool pause;
    } cases[] = {
        {"95", kWin95, false},           {"98", kWin98, false},
        {"ME", kWinME, false},           {"NT 4", kNT4, true},
        {"2000", kWin2000, true},        {"XP", kWinXP, true},
        {"NT after XP", kAfterXP, true}, {"no answer", kNone, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildCodecHelpScript(c.version, R"(C:\Audio Tools)", 1252) + "\r\n",
                  c.pause ? codecPause : codecNoPause)
            << c.what;
        EXPECT_EQ(BuildTagHelpScript(c.version, R"(C:\Audio Tools)", 1252) + "\r\n",
                  c.pause ? tagPause : tagNoPause)
            << c.what;
    }
}

TEST(HelpScripts, DriveRoot) {
    EXPECT_EQ(BuildTagHelpScript(kNT4, "D:\\", 1252) + "\r\n",
              "@echo off\r\nD:\r\ncd \"D:\\\"\r\nTag.exe --help | more\r\npause\r\n");
}

TEST(HelpScripts, ProgramFolderWithPercentIsEscaped) {
    EXPECT_EQ(BuildCodecHelpScript({}, R"(C:\50% off)", 1252),
              "@echo off\r\nC:\r\ncd \"C:\\50%% off\"\r\nofr.exe --help | more\r\n");
}
