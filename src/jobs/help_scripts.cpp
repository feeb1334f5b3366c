#include "jobs/help_scripts.h"

#include "files/ansi_chars.h"
#include "jobs/batch_text.h"

namespace {

std::string Preamble(const std::string& programFolder, unsigned codePage) {
    return "@echo off\r\n" + std::string(FirstChars(programFolder, 2, codePage)) + "\r\n" + "cd " +
           BatchQuoted(programFolder) + "\r\n";
}

} // namespace

std::string BuildCodecHelpScript(const VersionFlags& v, const std::string& programFolder,
                                 unsigned codePage) {
    std::string text = Preamble(programFolder, codePage) + "ofr.exe --help | more\r\n";
    if (v.IsWin2000 || v.IsWinXP || v.IsWinNT4 || v.IsWinNTAfterXP)
        text += "pause";
    return text;
}

std::string BuildTagHelpScript(const VersionFlags& v, const std::string& programFolder,
                               unsigned codePage) {
    std::string text = Preamble(programFolder, codePage) + "Tag.exe --help | more";
    for (bool pause : {v.IsWin2000, v.IsWinXP, v.IsWinNT4, v.IsWinNTAfterXP}) {
        if (pause)
            text += "\r\npause";
    }
    return text;
}
