#include "jobs/help_scripts.h"

#include "jobs/batch_text.h"

namespace {

std::string Preamble(const std::string& programFolder) {
    return "@echo off\r\n" + programFolder.substr(0, 2) + "\r\n" + "cd " +
           BatchQuoted(programFolder) + "\r\n";
}

} // namespace

std::string BuildCodecHelpScript(const VersionFlags& v, const std::string& programFolder) {
    std::string text = Preamble(programFolder) + "ofr.exe --help | more\r\n";
    if (v.IsWin2000 || v.IsWinXP || v.IsWinNT4 || v.IsWinNTAfterXP)
        text += "pause";
    return text;
}

std::string BuildTagHelpScript(const VersionFlags& v, const std::string& programFolder) {
    std::string text = Preamble(programFolder) + "Tag.exe --help | more";
    for (bool pause : {v.IsWin2000, v.IsWinXP, v.IsWinNT4, v.IsWinNTAfterXP}) {
        if (pause)
            text += "\r\npause";
    }
    return text;
}
