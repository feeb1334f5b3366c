#include "run_job.h"

#include <cstdio>
#include <string>

#include "console_keys.h"
#include "files/file_io.h"
#include "jobs/script_runner.h"

namespace {

// The Enter key put into the job's console as soon as it exists: the key
// waits in the console's input until "pause" reads it.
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
    TypeKeyIntoConsole(VK_RETURN, '\r');
    FreeConsole();
}

} // namespace

int RunJob(const JobRequest& job, bool pressEnter, DWORD waitMilliseconds) {
    const JobOutcome outcome = BuildJobScript(job);
    if (outcome.Kind != JobOutcomeKind::ScriptReady)
        return 91;
    const std::string script = job.ProgramFolder + "\\go.bat";
    const ScriptWithVariables text = ForCommandInterpreter(outcome.Script);
    std::string reason;
    if (!WriteTextFile(text.Text, script, false, &reason)) {
        std::fprintf(stderr, "cannot write %s: %s\n", script.c_str(), reason.c_str());
        return 92;
    }
    const InheritedVariables variables(text.Variables);
    StartResult started = StartBatchFile(script);
    if (!started.Process) {
        std::fprintf(stderr, "cannot start %s: %s\n", script.c_str(), started.Error.c_str());
        return 93;
    }
    if (pressEnter)
        PressEnterIn(started.Process);
    if (!started.Process.Wait(waitMilliseconds))
        return 94;
    return static_cast<int>(started.Process.ExitCode());
}
