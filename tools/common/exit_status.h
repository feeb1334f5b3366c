#pragma once

// One exit-status rule for every tool, so that a script or a user reads them
// alike. The job scripts stop on any status of 1 or more ("if errorlevel 1").
namespace tool {

enum ExitStatus {
    kExitOk = 0,
    kExitError = 1,            // an error with a file
    kExitUsage = 2,            // a bad command line
    kExitRepairedWithLoss = 3, // ofr --repair: written, with parts silenced
};

// The rule as both tools' --help pages state it.
inline constexpr char kExitStatusHelp[] =
    "Exit status: 0 done, 1 an error with a file, 2 a bad command line,\n"
    "3 repaired with parts silenced (ofr --repair).\n";

} // namespace tool
