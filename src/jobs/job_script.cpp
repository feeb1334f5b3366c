#include "jobs/job_script.h"

#include <array>
#include <string_view>

#include "files/ansi_chars.h"
#include "files/path_text.h"
#include "files/program_folder.h"
#include "jobs/batch_text.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kSeparator =
    "echo -------------------------------------------------------------------------------";

class ScriptText {
  public:
    void Line(std::string_view text) {
        text_ += text;
        text_ += kCrLf;
    }
    std::string Take() { return std::move(text_); }
    std::string& Raw() { return text_; }

  private:
    std::string text_;
};

// The last three characters of the name, or the whole name when shorter.
std::string_view Tail(std::string_view name, unsigned codePage) {
    return LastChars(name, 3, codePage);
}

bool IsWavTail(std::string_view tail) {
    return tail == "wav" || tail == "WAV";
}
bool IsOfrTail(std::string_view tail) {
    return tail == "ofr" || tail == "OFR";
}

// The conversion runs after the change to the program folder, where only a
// script that lies there can go by its name alone.
std::string ScriptFromProgramFolder(const JobRequest& r) {
    if (r.ScriptFolder.empty() || r.ScriptFolder == r.ProgramFolder)
        return "go.bat";
    return BatchQuoted(InProgramFolder(r.ScriptFolder, "go.bat"));
}

} // namespace

bool OptionsRunInPlace(const std::string& options) {
    constexpr std::array<std::string_view, 5> kInPlace = {"--info", "--verify", "--check",
                                                          "--repair", "--speed"};
    for (std::string_view word : kInPlace) {
        if (options.find(word) != std::string::npos)
            return true;
    }
    return false;
}

JobOutcome BuildJobScript(const JobRequest& r) {
    const VersionFlags& v = r.Version;
    ScriptText script;
    script.Line("@echo off");
    if (v.IsWinXP || v.IsWin2000 || v.IsWinNTAfterXP)
        script.Line("chcp " + std::to_string(r.AnsiCodePage) + " >nul");
    script.Line(FirstChars(r.ProgramFolder, 2, r.AnsiCodePage));
    script.Line("cd " + BatchQuoted(r.ProgramFolder));
    if (v.IsWinNT4 || v.IsWin95 || v.IsWin98OrLater || v.IsWinME)
        script.Line("win2dos " + ScriptFromProgramFolder(r));

    const bool inPlace = OptionsRunInPlace(r.Options) || !r.OutputEnabled || r.OutputPath.empty();
    const std::string tagArguments =
        r.TagEnabled ? BuildTagArguments(r.Tags, r.AnsiCodePage) : std::string();

    for (const FileEntry& row : r.Files) {
        const std::string source = BatchQuoted(row.Folder + row.Name);
        const std::string base = PathPart(row.Name, 2, r.AnsiCodePage);
        const std::string_view tail = Tail(row.Name, r.AnsiCodePage);
        std::string target;
        std::string command = "ofr.exe " + r.Options + " " + source;
        if (inPlace) {
            target = BatchQuoted(row.Folder + base + ".ofr");
        } else {
            std::string_view extension;
            if (IsWavTail(tail))
                extension = ".ofr";
            else if (IsOfrTail(tail))
                extension = ".wav";
            else
                return {JobOutcomeKind::UnsupportedExtension, {}};
            target = BatchQuoted(r.OutputPath + base + std::string(extension));
            command += " --output " + target;
        }
        script.Line(command);
        script.Line("if errorlevel 1 goto end");
        if (r.TagEnabled && IsWavTail(tail)) {
            script.Line("echo.");
            script.Line(BuildTagCommand(r.Tags, tagArguments, target, r.AnsiCodePage));
        }
        script.Line(kSeparator);
    }

    script.Line(":end");
    if (v.IsWin2000 || v.IsWinXP || v.IsWinNT4 || v.IsWinNTAfterXP)
        script.Raw() += "pause";
    return {JobOutcomeKind::ScriptReady, script.Take()};
}

std::string NormaliseOutputPath(const std::string& text, bool outputEnabled, unsigned codePage) {
    std::string path = TrimControlChars(text, codePage);
    if (!path.empty() && outputEnabled && TrailingBackslashes(path, codePage) == 0)
        path += '\\';
    return path;
}

bool OptionsHoldLineBreak(const JobRequest& request) {
    const auto breaks = [](const std::string& text) {
        return text.find_first_of("\r\n") != std::string::npos;
    };
    return breaks(request.Options) || (request.TagEnabled && request.Tags.UseOtherOptions &&
                                       breaks(request.Tags.OtherOptions));
}
