#pragma once
#include <string>
#include <vector>

#include "files/file_entry.h"
#include "jobs/tag_command.h"
#include "jobs/version_flags.h"

// Everything the job script is built from, read from the main window when Go
// is pressed.
struct JobRequest {
    std::vector<FileEntry> Files; // every row of the file list, in list order
    std::string Options;          // the option string for ofr.exe, as typed
    bool OutputEnabled = false;   // "Output dir" ticked
    std::string OutputPath;       // normalised: empty or ending with a backslash
    bool TagEnabled = false;      // "Add Tags" ticked
    TagSettings Tags;             // read only when TagEnabled
    VersionFlags Version;
    // The ANSI code page the script is written in: the console is switched to
    // it, so that the interpreter reads non-ASCII names as they were written.
    // Names, folders and tag values are texts in it, walked by its characters.
    unsigned AnsiCodePage = 1252;
    std::string ProgramFolder; // no trailing backslash except at a drive root
    // The folder that go.bat is written to, when it is not the program folder
    // (one the user cannot write to); empty otherwise.
    std::string ScriptFolder;
};

enum class JobOutcomeKind { ScriptReady, UnsupportedExtension };

struct JobOutcome {
    JobOutcomeKind Kind = JobOutcomeKind::ScriptReady;
    // The text of go.bat when ready. Every line ends with CR LF except a final
    // "pause": the writer adds the last line end.
    std::string Script;
};

// The texts of the two refusal and warning messages of the Go command.
inline constexpr const char* kNothingToDoMessage = "Nothing to do!  ";
inline constexpr const char* kUnknownExtensionMessage =
    "File(s) with unknown extension on the list.";
inline constexpr const char* kTagQuoteMessage = "Tag fields cannot contain double quotes.";
inline constexpr const char* kLineBreakMessage = "The options cannot contain line breaks.";

// Whether the texts that go into script lines as typed (the option string,
// and the tagger's other options when they are switched on) hold a CR or LF:
// the command interpreter would run the text after a break as a command of
// its own, so the job is refused.
bool OptionsHoldLineBreak(const JobRequest& request);

// True when the option string asks ofr.exe for an operation on each file in
// place ("--info", "--verify", "--check", "--repair", "--speed", anywhere, in
// exact case).
bool OptionsRunInPlace(const std::string& options);

// Turns a request into the text of go.bat, or refuses it when a row in output
// mode is neither a WAV nor an OFR file. Pure: reads the request only.
JobOutcome BuildJobScript(const JobRequest& request);

// The output path as Go leaves it in its text box: trimmed, and with a
// trailing backslash when it is not empty and the output folder is switched on.
std::string NormaliseOutputPath(const std::string& text, bool outputEnabled, unsigned codePage);
