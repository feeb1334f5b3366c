// Runs one job as the Go command does, on the system's own answers: the
// version flags and the ANSI code page as this process gets them, go.bat
// built with BuildJobScript, written into the program folder, started with
// StartBatchFile and waited for.
//
//   job_runner FOLDER OPTIONS [--output DIR] [--album TEXT] FILE...
//
// The arguments arrive in the ANSI code page, as the windows hold them.
// Exit status: the interpreter's, or 90 and up when the job could not be run.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/file_io.h"
#include "jobs/job_script.h"
#include "jobs/os_version.h"
#include "jobs/script_runner.h"

namespace {

// Answers the "pause" at the end of the script as a user would, with the
// Enter key put into the job's console as soon as it exists: the key waits in
// the console's input until "pause" reads it.
void PressEnterIn(const ProcessHandle& job) {
    FreeConsole();
    bool attached = false;
    for (int i = 0; i < 50 && job.Running(); ++i) {
        if ((attached = AttachConsole(GetProcessId(job.Get()))))
            break;
        Sleep(100);
    }
    if (!attached)
        return;
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input != INVALID_HANDLE_VALUE) {
        INPUT_RECORD key[2]{};
        for (int i = 0; i < 2; ++i) {
            key[i].EventType = KEY_EVENT;
            key[i].Event.KeyEvent.bKeyDown = i == 0;
            key[i].Event.KeyEvent.wRepeatCount = 1;
            key[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            key[i].Event.KeyEvent.uChar.AsciiChar = '\r';
        }
        DWORD written = 0;
        WriteConsoleInputA(input, key, 2, &written);
        CloseHandle(input);
    }
    FreeConsole();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 90;
    JobRequest job;
    job.ProgramFolder = argv[1];
    job.Options = argv[2];
    job.Version = ReadVersionFlags();
    job.AnsiCodePage = GetACP();
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            job.OutputEnabled = true;
            job.OutputPath = NormaliseOutputPath(argv[++i], true);
        } else if (std::strcmp(argv[i], "--album") == 0 && i + 1 < argc) {
            job.TagEnabled = true;
            job.Tags.Album = argv[++i];
        } else {
            const std::string path = argv[i];
            const std::size_t slash = path.find_last_of('\\');
            job.Files.push_back({path.substr(slash + 1), path.substr(0, slash + 1)});
        }
    }

    const JobOutcome outcome = BuildJobScript(job);
    if (outcome.Kind != JobOutcomeKind::ScriptReady)
        return 91;
    const std::string script = job.ProgramFolder + "\\go.bat";
    std::string reason;
    if (!WriteTextFile(outcome.Script, script, false, &reason)) {
        std::fprintf(stderr, "cannot write %s: %s\n", script.c_str(), reason.c_str());
        return 92;
    }
    StartResult started = StartBatchFile(script);
    if (!started.Process) {
        std::fprintf(stderr, "cannot start %s: %s\n", script.c_str(), started.Error.c_str());
        return 93;
    }
    PressEnterIn(started.Process);
    if (!started.Process.Wait(120000))
        return 94;
    return static_cast<int>(started.Process.ExitCode());
}
