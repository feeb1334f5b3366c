// The real command interpreter runs generated job scripts against stand-in
// tools that record the arguments they receive: every awkward value must
// arrive exactly as typed, and the job must stop at the first failing row.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "ansi_text.h"
#include "files/file_io.h"
#include "files/program_folder.h"
#include "jobs/go_command.h"
#include "jobs/job_script.h"
#include "jobs/script_runner.h"
#include "test_folder.h"

namespace {

using Record = std::vector<std::string>; // the tool's name, then its arguments

class BatchRun : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
        InstallRecorders();
    }
    void TearDown() override { SetEnvironmentVariableA("OMBREL_RECORD_LOG", nullptr); }

    void InstallRecorders() {
        const std::string recorder = TestProgramFolder() + "\\arg_recorder.exe";
        for (const char* tool : {"ofr.exe", "Tag.exe", "win2dos.exe"})
            ASSERT_TRUE(CopyFileA(recorder.c_str(), InProgramFolder(program, tool).c_str(), FALSE));
        SetEnvironmentVariableA("OMBREL_RECORD_LOG", log.c_str());
    }

    std::vector<Record> Records() const {
        std::vector<Record> records;
        std::istringstream lines(ReadFileBytes(log));
        for (std::string line; std::getline(lines, line);) {
            Record r;
            std::size_t start = 0;
            for (std::size_t end; (end = line.find('\x1f', start)) != std::string::npos;
                 start = end + 1)
                r.push_back(line.substr(start, end - start));
            r.push_back(line.substr(start));
            records.push_back(r);
        }
        return records;
    }

    // Builds, writes and runs the job; the records of the tools it ran.
    std::vector<Record> Run(JobRequest request) {
        request.ProgramFolder = program;
        DeleteFileA(log.c_str());
        const JobOutcome outcome = BuildJobScript(request);
        EXPECT_EQ(outcome.Kind, JobOutcomeKind::ScriptReady);
        const std::string script = InProgramFolder(program, "go.bat");
        const ScriptWithVariables text = ForCommandInterpreter(outcome.Script);
        EXPECT_TRUE(WriteTextFile(text.Text, script, false));
        const InheritedVariables variables(text.Variables);
        StartResult started = StartBatchFile(script);
        EXPECT_TRUE(started.Process) << started.Error;
        EXPECT_TRUE(started.Process.Wait(120000));
        return Records();
    }

    TestFolder root{"batch"};
    std::string program = root / "prog 50% & (y) ^z";
    std::string log = root / "log.txt";
};

Record Concat(Record a, const Record& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(BatchRun, AwkwardNamesAndTagValuesArriveAsTypedAndTheJobStopsAtAFailure) {
    const std::string src = R"(C:\src a%b%c\)";
    const std::string out = root / "out 50% (x)\\";
    JobRequest r;
    r.Files = {{"50%.wav", src},
               {"R&B (live) ^ !.wav", src},
               {"x.ofr", src},
               {"fail.wav", src},
               {"after.wav", src}};
    r.Options = "-x --preset 2";
    r.OutputEnabled = true;
    r.OutputPath = out;
    r.TagEnabled = true;
    r.Tags = {.Artist = "100% Pure",
              .Album = "%PATH%",
              .Year = "a^b",
              .Genre = "R&B",
              .Comment = R"(C:\)",
              .AutoScheme = false,
              .Scheme = "(x)"};
    r.Version = {.IsWin98OrLater = true};

    const Record tag = {"Tag.exe", "--nocheck", "--force", "ape2",      "--auto",    "--scheme",
                        "(x)",     "--album",   "%PATH%",  "--artist",  "100% Pure", "--year",
                        "a^b",     "--genre",   "R&B",     "--comment", R"(C:\)"};
    const Record ofr = {"ofr.exe", "-x", "--preset", "2"};
    const std::vector<Record> expected = {
        {"win2dos.exe", "go.bat"},
        Concat(ofr, {src + "50%.wav", "--output", out + "50%.ofr"}),
        Concat(tag, {out + "50%.ofr"}),
        Concat(ofr, {src + "R&B (live) ^ !.wav", "--output", out + "R&B (live) ^ !.ofr"}),
        Concat(tag, {out + "R&B (live) ^ !.ofr"}),
        Concat(ofr, {src + "x.ofr", "--output", out + "x.wav"}),
        Concat(ofr, {src + "fail.wav", "--output", out + "fail.ofr"}),
    };
    EXPECT_EQ(Run(r), expected);
}

TEST_F(BatchRun, InPlaceWithOtherOptionsAndTrailingBackslashes) {
    JobRequest r;
    r.Files = {{"a.wav", R"(D:\m\)"}};
    r.Options = "--verify";
    r.TagEnabled = true;
    r.Tags = {.Artist = "<>|",
              .Album = R"(a\\)",
              .Year = "%%",
              .Comment = "%OS%",
              .UseOtherOptions = true,
              .OtherOptions = R"(--title "T & U")"};
    const std::vector<Record> expected = {
        {"ofr.exe", "--verify", R"(D:\m\a.wav)"},
        {"Tag.exe", "--nocheck", "--force", "ape2", "--auto", "--album", R"(a\\)", "--artist",
         "<>|", "--year", "%%", "--comment", "%OS%", "--title", "T & U", R"(D:\m\a.ofr)"},
    };
    EXPECT_EQ(Run(r), expected);
}

// Under Wine, whose interpreter reads the script in the OEM code page (437
// beside the ANSI page 1252 here), every character of the ANSI page reaches
// the tools, also those that the OEM page lacks: in the program folder, the
// names, the output folder and the tag values.
TEST_F(BatchRun, EveryCharacterOfTheAnsiPageArrivesAsTypedUnderWine) {
    ASSERT_TRUE(InterpreterReadsAnotherPage()) << "run under Wine with pages 1252 and 437";
    std::string every;
    for (int b = 0x80; b < 0x100; ++b)
        every += static_cast<char>(b);
    program = root / AnsiFromUtf8("prog – é");
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
    InstallRecorders();
    const std::string src = AnsiFromUtf8(R"(C:\Déjà vu\)");
    const std::string out = AnsiFromUtf8(R"(C:\Sortie é\)");
    JobRequest r;
    for (const char* name :
         {"Café crème.wav", "Müller – Straße.wav", "Ñandú œ €.wav", "naïve façade.wav"})
        r.Files.push_back({AnsiFromUtf8(name), src});
    r.Files.push_back({"50% " + every + ".wav", src});
    r.Options = "--preset 2";
    r.OutputEnabled = true;
    r.OutputPath = out;
    r.TagEnabled = true;
    r.Tags = {.Album = AnsiFromUtf8("Été – œuvre €"), .Comment = every};

    std::vector<Record> expected;
    for (const FileEntry& f : r.Files) {
        const std::string base = f.Name.substr(0, f.Name.size() - 4);
        expected.push_back(
            {"ofr.exe", "--preset", "2", src + f.Name, "--output", out + base + ".ofr"});
        expected.push_back({"Tag.exe", "--nocheck", "--force", "ape2", "--auto", "--album",
                            r.Tags.Album, "--comment", every, out + base + ".ofr"});
    }
    EXPECT_EQ(Run(r), expected);
    for (const char c : ReadFileBytes(InProgramFolder(program, "go.bat")))
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "go.bat holds only ASCII under Wine";
}

// The program folder at the root of a drive (a drive letter the test run maps
// to a folder of its own): the script path then holds two backslashes in a
// row, and Go and Help must still start their scripts there.
class BatchRunAtADriveRoot : public BatchRun {
  protected:
    void SetUp() override {
        char drive[8] = {};
        const DWORD n = GetEnvironmentVariableA("OMBREL_ROOT_DRIVE", drive, sizeof drive);
        if (n == 0 || n >= sizeof drive)
            GTEST_SKIP() << "no drive letter mapped for the test (ctest maps R:)";
        program = std::string(drive) + "\\";
        InstallRecorders();
    }
};

TEST_F(BatchRunAtADriveRoot, GoAndHelpRunTheToolsFromTheRoot) {
    JobRequest r;
    r.Files = {{"a.wav", R"(D:\m\)"}};
    r.Options = "--verify";
    r.Version = {.IsWin98OrLater = true}; // no "pause"
    EXPECT_EQ(Run(r), (std::vector<Record>{{"win2dos.exe", "go.bat"},
                                           {"ofr.exe", "--verify", R"(D:\m\a.wav)"}}));

    DeleteFileA(log.c_str());
    std::vector<std::string> warnings;
    HANDLE job = nullptr;
    GoServices services;
    services.ShowWarning = [&](const std::string& text) { warnings.push_back(text); };
    services.Versions = [] { return VersionFlags{.IsWin98OrLater = true}; }; // no "pause"
    services.Start = [&](const std::string& path) {
        StartResult started = StartBatchFile(path);
        if (started.Process)
            DuplicateHandle(GetCurrentProcess(), started.Process.Get(), GetCurrentProcess(), &job,
                            0, FALSE, DUPLICATE_SAME_ACCESS);
        return started;
    };
    RunCodecHelp(program, services);
    ASSERT_TRUE(job) << (warnings.empty() ? "" : warnings[0]);
    ProcessHandle process(job);
    EXPECT_TRUE(process.Wait(60000));
    EXPECT_EQ(Records(), (std::vector<Record>{{"ofr.exe", "--help"}}));
    EXPECT_TRUE(warnings.empty());
}
