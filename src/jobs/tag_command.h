#pragma once
#include <string>

// The values of the tag configuration window.
struct TagSettings {
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Genre;
    std::string Comment;
    bool UseOtherOptions = false;
    std::string OtherOptions; // passed as typed
    bool AutoScheme = true;   // false: the custom Scheme is passed
    std::string Scheme;
};

// The argument text built once per job from the settings: each non-empty
// field as " --name " + quoted value, in the order album, artist, year, genre,
// comment, then " " + the other options when they are switched on. The values
// are texts in the ANSI code page given.
std::string BuildTagArguments(const TagSettings& settings, unsigned codePage);

// The Tag.exe line for one row, without its line end. The target is the
// already quoted name of the encoded file.
std::string BuildTagCommand(const TagSettings& settings, const std::string& arguments,
                            const std::string& target, unsigned codePage);

// Whether a value that would be put between double quotes holds a double
// quote itself: the five fields, and the scheme when the custom scheme is on.
// Such a value cannot be passed safely, so the job is refused.
bool TagValuesHoldQuote(const TagSettings& settings);
