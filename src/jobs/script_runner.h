#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "base/handles.h"
#include "jobs/script_variables.h"

// A started process, closed when it goes.
class ProcessHandle : public KernelHandle {
  public:
    using KernelHandle::KernelHandle;

    // True while the process has not ended.
    bool Running() const;
    // Waits up to the given time; true when the process has ended.
    bool Wait(DWORD milliseconds) const;
    // The exit status, or STILL_ACTIVE while running.
    DWORD ExitCode() const;
};

// Creates every missing folder of the path up to its last backslash with
// imagehlp's MakeSureDirectoryPathExists, or folder by folder in the
// double-byte ANSI code pages. Any failure, including a missing library or
// entry point, is ignored.
void MakeSureOutputFolder(const std::string& path);

struct StartResult {
    ProcessHandle Process; // empty when the start failed
    std::string Error;     // the system's reason then
};

// Starts a batch file through the command interpreter in a new, normal console
// window that gets the focus, without waiting for it. The script runs in its
// own folder, started as ".\NAME"; its file name must need no quoting.
StartResult StartBatchFile(const std::string& path);

// Whether the command interpreter reads a script in another code page than
// the ANSI page it is written in: under Wine when the OEM page differs and
// the ANSI page is single-byte (see script_variables.h). Never on Windows.
bool InterpreterReadsAnotherPage();

// A script's text as the command interpreter of this system is to be given
// it: unchanged, or with its non-ASCII bytes as variables when the
// interpreter reads another code page.
ScriptWithVariables ForCommandInterpreter(const std::string& script);

// Puts the variables into this process's environment, for a script started
// while the object lives to inherit them; afterwards each has its earlier
// value again.
class InheritedVariables {
  public:
    explicit InheritedVariables(const std::vector<std::pair<std::string, std::string>>& variables);
    InheritedVariables(const InheritedVariables&) = delete;
    InheritedVariables& operator=(const InheritedVariables&) = delete;
    ~InheritedVariables();

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> earlier_;
};

// The system's temporary folder as GetTempPathA reports it, ending with a
// backslash; the empty text when it does not fit in 256 characters.
std::string TempDirectory();
