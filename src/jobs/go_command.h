#pragma once
#include <functional>
#include <string>
#include <vector>

#include "files/file_entry.h"
#include "files/program_folder.h"
#include "jobs/script_runner.h"
#include "jobs/tag_command.h"
#include "jobs/version_flags.h"

// What the Go command reads from and writes into the main window. The window
// implements it; the command knows no control.
class GoWindow {
  public:
    virtual ~GoWindow() = default;
    virtual std::vector<FileEntry> FileRows() = 0; // the rows of the file list, in order
    virtual std::string OptionText() = 0;          // the option string, as typed
    virtual bool OutputChecked() = 0;              // "Output dir"
    virtual std::string OutputText() = 0;
    virtual void SetOutputText(const std::string& text) = 0;
    virtual bool TagChecked() = 0; // "Add Tags"
    // Reads the tag window, creating it hidden when needed, and writes the
    // trimmed fields back into it.
    virtual TagSettings ReadTagSettings() = 0;
};

// The places where the command meets the user and the system, replaceable so
// that a test can answer a message box or stand in for a started script.
// Every one must be given: the windows take them from WithRealServices.
struct GoServices {
    // A warning message box: exclamation icon, OK, caption "Ombrel".
    std::function<void(const std::string& text)> ShowWarning;
    std::function<StartResult(const std::string& path)> Start;
    std::function<VersionFlags()> Versions;
};

inline constexpr const char* kJobRunningMessage =
    "A job is still running. Wait for it to finish or close its window.";

// The Go command: turns the window's state into go.bat in the run's own
// folder (the program folder when it can be written) and starts it. It keeps
// the process it started last, so that a second Go while that job still runs
// cannot rewrite the script under it.
class GoCommand {
  public:
    GoCommand(ProgramFolders folders, GoServices services);

    void Run(GoWindow& window);
    bool JobRunning() const { return job_.Running(); }
    const ProcessHandle& Job() const { return job_; }

  private:
    ProgramFolders folders_;
    GoServices services_;
    ProcessHandle job_;
};

// The "Help" and "Tag.exe help" commands: write help.bat into the temporary
// folder and start it; a failure to write or start is shown as a warning.
void RunCodecHelp(const std::string& programFolder, const GoServices& services);
void RunTagHelp(const std::string& programFolder, const GoServices& services);

// The warning texts for a script that cannot be written or started.
std::string CannotWriteMessage(const std::string& path, const std::string& reason);
std::string CannotStartMessage(const std::string& path, const std::string& reason);
