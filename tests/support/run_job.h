// The end of a job as the Go command runs it, for the test programs that
// drive jobs through the real command interpreter.
#pragma once

#include <windows.h>

#include "jobs/job_script.h"

// Builds go.bat with BuildJobScript, writes it into the job's program folder
// as ForCommandInterpreter gives it, starts it with StartBatchFile (with the
// script's variables) and waits for it. With pressEnter, the
// script's closing "pause" is answered as a user would. The result is the
// interpreter's exit status, or 91 (no script), 92 (not written), 93 (not
// started) or 94 (still running after the wait).
int RunJob(const JobRequest& job, bool pressEnter, DWORD waitMilliseconds);
