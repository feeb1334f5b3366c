#pragma once
#include <string>
#include <vector>

namespace ofr_cli {

// Exit statuses. The job scripts stop on any status of 1 or more.
enum ExitCode { kExitOk = 0, kExitError = 1, kExitRepairedWithLoss = 2 };

// Runs the command line (the arguments after the program name, UTF-8) and
// returns the exit status.
int RunCommandLine(const std::vector<std::string>& args);

} // namespace ofr_cli
