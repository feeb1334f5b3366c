#pragma once
#include <string>
#include <vector>

// The whole tool: reads the arguments (UTF-8, without the program name),
// tags each target and reports on the console; the exit status follows
// tool::ExitStatus.

int RunTagger(const std::vector<std::string>& args);
