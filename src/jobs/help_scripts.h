#pragma once
#include <string>

#include "jobs/version_flags.h"

// The two help scripts that show the tools' own help through "more". Each text
// lacks the last line end, which the writer adds. They differ on purpose: the
// codec's script ends with an empty line where no "pause" follows, the
// tagger's does not. The program folder is a text in the ANSI code page given.
std::string BuildCodecHelpScript(const VersionFlags& version, const std::string& programFolder,
                                 unsigned codePage);
std::string BuildTagHelpScript(const VersionFlags& version, const std::string& programFolder,
                               unsigned codePage);
