#include <gtest/gtest.h>

#include "jobs/help_scripts.h"

namespace {
const VersionFlags kWin98{false, false, true, false, false, false};
const VersionFlags kWinXP{false, false, false, false, false, true};
const VersionFlags kNT4{true, false, false, false, false, false};
} // namespace

// The writer adds one CR LF to each text.
TEST(HelpScripts, CodecScriptEndsWithAnEmptyLineWithoutPause) {
    EXPECT_EQ(BuildCodecHelpScript(kWin98, R"(C:\Audio Tools)") + "\r\n",
              "@echo off\r\nC:\r\ncd \"C:\\Audio Tools\"\r\nofr.exe --help | more\r\n\r\n");
    EXPECT_EQ(BuildCodecHelpScript(kWinXP, R"(C:\Audio Tools)") + "\r\n",
              "@echo off\r\nC:\r\ncd \"C:\\Audio Tools\"\r\nofr.exe --help | more\r\npause\r\n");
}

TEST(HelpScripts, TagScriptHasNoEmptyLine) {
    EXPECT_EQ(BuildTagHelpScript(kWin98, R"(C:\Audio Tools)") + "\r\n",
              "@echo off\r\nC:\r\ncd \"C:\\Audio Tools\"\r\nTag.exe --help | more\r\n");
    EXPECT_EQ(BuildTagHelpScript(kWinXP, R"(C:\Audio Tools)") + "\r\n",
              "@echo off\r\nC:\r\ncd \"C:\\Audio Tools\"\r\nTag.exe --help | more\r\npause\r\n");
    EXPECT_EQ(BuildTagHelpScript(kNT4, "D:\\") + "\r\n",
              "@echo off\r\nD:\r\ncd \"D:\\\"\r\nTag.exe --help | more\r\npause\r\n");
}

TEST(HelpScripts, ProgramFolderWithPercentIsEscaped) {
    EXPECT_EQ(BuildCodecHelpScript({}, R"(C:\50% off)"),
              "@echo off\r\nC:\r\ncd \"C:\\50%% off\"\r\nofr.exe --help | more\r\n");
}
