// Runs one job as the Go command does: builds go.bat with BuildJobScript,
// writes it with WriteTextFile into the program folder, starts it with
// StartBatchFile and waits for the command interpreter to finish.
//
//   tag_job_driver FOLDER [--win98] [--scheme S] [--album V] [--artist V]
//                  [--year V] [--genre V] [--comment V] [--other V] FILE...
//
// The values arrive as Unicode and are handed on in the ANSI code page, as
// the text boxes of the tag window hold them. Exit status: the interpreter's,
// or 90 and up when the job could not be run.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "ansi_text.h"
#include "jobs/job_script.h"
#include "run_job.h"

int main() {
    int argc = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(AnsiFromWide(wargv[i]));
    LocalFree(wargv);
    if (args.empty())
        return 90;

    JobRequest job;
    job.ProgramFolder = args[0];
    job.TagEnabled = true;
    job.Options = "--preset 2";
    TagSettings& tags = job.Tags;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto next = [&]() { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--win98") {
            job.Version.IsWin98OrLater = true;
        } else if (a == "--scheme") {
            tags.AutoScheme = false;
            tags.Scheme = next();
        } else if (a == "--album") {
            tags.Album = next();
        } else if (a == "--artist") {
            tags.Artist = next();
        } else if (a == "--year") {
            tags.Year = next();
        } else if (a == "--genre") {
            tags.Genre = next();
        } else if (a == "--comment") {
            tags.Comment = next();
        } else if (a == "--other") {
            tags.UseOtherOptions = true;
            tags.OtherOptions = next();
        } else {
            const std::size_t slash = a.find_last_of('\\');
            job.Files.push_back({a.substr(slash + 1), a.substr(0, slash + 1)});
        }
    }

    return RunJob(job, false, 60000);
}
