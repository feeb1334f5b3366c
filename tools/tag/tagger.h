#pragma once
#include <string>
#include <vector>

// The whole tool: reads the arguments (UTF-8, without the program name),
// tags each target and reports on the console.
enum TagExit { kTagOk = 0, kTagFileFailed = 1, kTagUsage = 2 };

int RunTagger(const std::vector<std::string>& args);
