// Runs one job as the Go command does, on the system's own answers: the
// version flags and the ANSI code page as this process gets them, the output
// folder made, go.bat built with BuildJobScript, written into the program
// folder, started with StartBatchFile and waited for.
//
//   job_runner FOLDER OPTIONS [--output DIR] [--album TEXT] FILE...
//
// The arguments arrive in the ANSI code page, as the windows hold them.
// Exit status: the interpreter's, or 90 and up when the job could not be run.
#include <windows.h>

#include <cstring>
#include <string>

#include "files/path_text.h"
#include "jobs/job_script.h"
#include "jobs/os_version.h"
#include "jobs/script_runner.h"
#include "run_job.h"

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
            job.OutputPath = NormaliseOutputPath(argv[++i], true, job.AnsiCodePage);
            MakeSureOutputFolder(job.OutputPath);
        } else if (std::strcmp(argv[i], "--album") == 0 && i + 1 < argc) {
            job.TagEnabled = true;
            job.Tags.Album = argv[++i];
        } else {
            job.Files.push_back(
                {PathPart(argv[i], 1, job.AnsiCodePage), DirectoryOf(argv[i], job.AnsiCodePage)});
        }
    }

    // The job's own "pause" (on NT) is answered as a user would.
    return RunJob(job, true, 120000);
}
