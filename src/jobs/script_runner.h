#pragma once
#include <string>

#include <windows.h>

#include "base/handles.h"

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

// The system's temporary folder as GetTempPathA reports it, ending with a
// backslash; the empty text when it does not fit in 256 characters.
std::string TempDirectory();
