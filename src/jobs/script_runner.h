#pragma once
#include <string>

#include <windows.h>

// An owned process handle: closed when it goes.
class ProcessHandle {
  public:
    ProcessHandle() = default;
    explicit ProcessHandle(HANDLE h) : handle_(h) {}
    ProcessHandle(ProcessHandle&& other) noexcept : handle_(other.Release()) {}
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE Get() const { return handle_; } // borrowed: still owned here
    HANDLE Release();

    // True while the process has not ended.
    bool Running() const;
    // Waits up to the given time; true when the process has ended.
    bool Wait(DWORD milliseconds) const;
    // The exit status, or STILL_ACTIVE while running.
    DWORD ExitCode() const;

  private:
    HANDLE handle_ = nullptr;
};

// The system's text for an error code, without its line end.
std::string SystemErrorText(DWORD error);

// Writes the text followed by CR LF, byte for byte (the text is already in the
// ANSI code page). With append the text goes at the end of the file; otherwise
// the file is replaced whole: the text goes to a temporary file beside it that
// takes the file's place only once it is complete, so a failed write leaves
// the earlier file as it was. On failure returns false and the system's reason.
bool WriteTextFile(const std::string& text, const std::string& path, bool append,
                   std::string* reason = nullptr);

// Replaces the file whole with the bytes as they are, the same safe way as
// WriteTextFile; on failure returns false and the system's reason.
bool WriteWholeFile(const std::string& bytes, const std::string& path,
                    std::string* reason = nullptr);

// Creates every missing folder of the path up to its last backslash with
// imagehlp's MakeSureDirectoryPathExists. Any failure, including a missing
// library or entry point, is ignored.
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

// The folder of the running program file.
std::string ProgramFolder();
