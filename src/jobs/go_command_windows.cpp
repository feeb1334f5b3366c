#include "jobs/go_command.h"

#include <windows.h>

#include "files/file_io.h"
#include "files/program_folder.h"
#include "jobs/help_scripts.h"
#include "jobs/job_script.h"

namespace {

// Writes the script and starts it; the started process, or an empty handle
// after a warning.
ProcessHandle WriteAndStart(const std::string& text, const std::string& path,
                            const GoServices& services) {
    const ScriptWithVariables script = ForCommandInterpreter(text);
    std::string reason;
    if (!WriteTextFile(script.Text, path, false, &reason)) {
        services.ShowWarning(CannotWriteMessage(path, reason));
        return {};
    }
    const InheritedVariables variables(script.Variables);
    StartResult started = services.Start(path);
    if (!started.Process) {
        services.ShowWarning(CannotStartMessage(path, started.Error));
        return {};
    }
    return std::move(started.Process);
}

} // namespace

std::string CannotWriteMessage(const std::string& path, const std::string& reason) {
    return "Cannot write " + path + ":\r\n" + reason;
}

std::string CannotStartMessage(const std::string& path, const std::string& reason) {
    return "Cannot start " + path + ":\r\n" + reason;
}

GoCommand::GoCommand(ProgramFolders folders, GoServices services)
    : folders_(std::move(folders)), services_(std::move(services)) {}

void GoCommand::Run(GoWindow& window) {
    if (job_.Running()) {
        services_.ShowWarning(kJobRunningMessage);
        return;
    }

    JobRequest request;
    request.Files = window.FileRows();
    if (request.Files.empty()) {
        services_.ShowWarning(kNothingToDoMessage);
        return;
    }

    request.OutputEnabled = window.OutputChecked();
    request.OutputPath = NormaliseOutputPath(window.OutputText(), request.OutputEnabled, GetACP());
    window.SetOutputText(request.OutputPath);
    if (request.OutputEnabled && !request.OutputPath.empty())
        MakeSureOutputFolder(request.OutputPath);

    request.TagEnabled = window.TagChecked();
    if (request.TagEnabled) {
        request.Tags = window.ReadTagSettings();
        if (TagValuesHoldQuote(request.Tags)) {
            services_.ShowWarning(kTagQuoteMessage);
            return;
        }
    }

    request.Options = window.OptionText();
    if (OptionsHoldLineBreak(request)) {
        services_.ShowWarning(kLineBreakMessage);
        return;
    }
    request.Version = services_.Versions();
    request.AnsiCodePage = GetACP();
    request.ProgramFolder = folders_.Program;
    if (folders_.Own != folders_.Program)
        request.ScriptFolder = folders_.Own;
    const JobOutcome outcome = BuildJobScript(request);
    if (outcome.Kind == JobOutcomeKind::UnsupportedExtension) {
        services_.ShowWarning(kUnknownExtensionMessage);
        return;
    }

    const std::string path = folders_.OwnFile("go.bat");
    job_ = WriteAndStart(outcome.Script, path, services_);
}

// The two help commands name their file differently: the codec's adds a
// backslash to a folder that already ends with one, the tagger's adds none.
// Both name help.bat in the temporary folder.
void RunCodecHelp(const std::string& programFolder, const GoServices& services) {
    const std::string text = BuildCodecHelpScript(services.Versions(), programFolder, GetACP());
    WriteAndStart(text, TempDirectory() + "\\help.bat", services);
}

void RunTagHelp(const std::string& programFolder, const GoServices& services) {
    const std::string text = BuildTagHelpScript(services.Versions(), programFolder, GetACP());
    WriteAndStart(text, TempDirectory() + "help.bat", services);
}
