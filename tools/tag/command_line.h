#pragma once
#include <string>
#include <utility>
#include <vector>

// What one run of the tagger is asked to do, read from its arguments.
struct TagRequest {
    bool Help = false;
    bool Version = false;
    bool NoCheck = false;   // --nocheck: any file, not only known audio files
    bool Auto = false;      // --auto: fields from the file name
    bool HasScheme = false; // --scheme given: that scheme instead of detection
    std::string Scheme;
    // Explicit values in the order given: --artist and the like, and -t.
    // An empty value removes the item.
    std::vector<std::pair<std::string, std::string>> Values;
    bool Remove = false; // --remove: take the APE tag off
    bool List = false;   // --list: show the tag
    std::vector<std::string> Targets;
};

struct ParsedCommandLine {
    TagRequest Request;
    std::string Error; // empty when the arguments make sense
};

// Reads the arguments (without the program name), UTF-8.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help, and of --version.
std::string HelpText();
std::string VersionText();
