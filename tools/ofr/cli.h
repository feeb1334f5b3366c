#pragma once
#include <string>
#include <vector>

#include "exit_status.h"

namespace ofr_cli {

using enum tool::ExitStatus;

// Runs the command line (the arguments after the program name, UTF-8) and
// returns the exit status.
int RunCommandLine(const std::vector<std::string>& args);

} // namespace ofr_cli
