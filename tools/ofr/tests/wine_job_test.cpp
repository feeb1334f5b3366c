// The real command interpreter runs go.bat as the Go command builds it, with
// ofr.exe in a copy of the program folder: encoding, decoding, the in-place
// options, and the job stopping at a damaged file. Wine's cmd.exe reads batch
// files in the OEM code page whatever "chcp" says, so second names are
// tested by starting ofr.exe with a Unicode command line instead.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "files/file_io.h"
#include "jobs/job_script.h"
#include "jobs/script_runner.h"
#include "test_folder.h"
#include "wav_maker.h"

namespace {

struct JobRun {
    bool Finished = false;
    DWORD ExitCode = 0;
};

class WineJob : public testing::Test {
  protected:
    void SetUp() override {
        program_ = folder_ / "Program Files";
        music_ = folder_ / "My Music (live)";
        ASSERT_TRUE(CreateDirectoryA(program_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(music_.c_str(), nullptr));
        ASSERT_TRUE(CopyFileA(OFR_DIST_DIR "\\ofr.exe", (program_ + "\\ofr.exe").c_str(), FALSE));
    }

    std::string Music(const std::string& name) const { return music_ + "\\" + name; }

    void WriteWav(const std::string& name, uint32_t seed) {
        const std::vector<uint8_t> wav = ofr_test::MakeWav(
            {.Samples = 20000, .After = ofr_test::Chunk("note", "x"), .Seed = seed});
        WriteFileBytes(Music(name), std::string(wav.begin(), wav.end()));
    }

    // Builds go.bat from the rows and options, writes it into the program
    // folder and runs it as the Go command does, waiting for it to end.
    JobRun RunJob(const std::vector<std::string>& names, const std::string& options,
                  const std::string& outputFolder = "") {
        JobRequest request;
        for (const std::string& name : names)
            request.Files.push_back({name, music_ + "\\"});
        request.Options = options;
        request.OutputEnabled = !outputFolder.empty();
        request.OutputPath = NormaliseOutputPath(outputFolder, request.OutputEnabled, GetACP());
        if (request.OutputEnabled)
            MakeSureOutputFolder(request.OutputPath); // as the Go command does first
        request.ProgramFolder = program_;
        const JobOutcome outcome = BuildJobScript(request);
        EXPECT_EQ(outcome.Kind, JobOutcomeKind::ScriptReady);
        const std::string path = program_ + "\\go.bat";
        const ScriptWithVariables text = ForCommandInterpreter(outcome.Script);
        EXPECT_TRUE(WriteTextFile(text.Text, path, false));
        const InheritedVariables variables(text.Variables);
        StartResult started = StartBatchFile(path);
        EXPECT_TRUE(started.Process) << started.Error;
        JobRun run;
        if (!started.Process)
            return run;
        run.Finished = started.Process.Wait(120000);
        run.ExitCode = started.Process.ExitCode();
        return run;
    }

    bool Exists(const std::string& path) const {
        return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    TestFolder folder_{"ofrjob"};
    std::string program_;
    std::string music_;
};

TEST_F(WineJob, EncodesAndDecodesToTheByteThroughGo) {
    const std::string second = "take 2 (final).wav";
    WriteWav("track 1.wav", 1);
    WriteWav(second, 2);
    const std::string packed = folder_ / "packed";
    JobRun run = RunJob({"track 1.wav", second}, "--preset 1", packed);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    ASSERT_TRUE(Exists(packed + "\\track 1.ofr"));
    ASSERT_TRUE(Exists(packed + "\\take 2 (final).ofr"));
    EXPECT_LT(ReadFileBytes(packed + "\\track 1.ofr").size(),
              ReadFileBytes(Music("track 1.wav")).size());

    // Back from the packed folder: rows of .ofr files decode to WAV.
    const std::string restored = folder_ / "restored";
    const std::string keep = music_;
    music_ = packed;
    run = RunJob({"track 1.ofr", "take 2 (final).ofr"}, "", restored);
    music_ = keep;
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_EQ(ReadFileBytes(restored + "\\track 1.wav"), ReadFileBytes(Music("track 1.wav")));
    EXPECT_EQ(ReadFileBytes(restored + "\\take 2 (final).wav"), ReadFileBytes(Music(second)));
}

TEST_F(WineJob, InPlaceOptionsRunOnEachFileAndTheJobStopsAtDamage) {
    WriteWav("good.wav", 3);
    WriteWav("bad.wav", 4);
    WriteWav("later.wav", 5);
    JobRun run = RunJob({"good.wav", "bad.wav"}, "--verify");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    ASSERT_TRUE(Exists(Music("good.ofr")));
    ASSERT_TRUE(Exists(Music("bad.ofr")));

    const std::string original = ReadFileBytes(Music("bad.wav"));
    std::string bad = ReadFileBytes(Music("bad.ofr"));
    bad[bad.size() / 2] ^= 0x40;
    WriteFileBytes(Music("bad.ofr"), bad);

    for (const char* option : {"--info", "--check", "--verify", "--speed"}) {
        run = RunJob({"good.ofr"}, option);
        ASSERT_TRUE(run.Finished) << option;
        EXPECT_EQ(run.ExitCode, 0u) << option;
    }
    for (const char* option : {"--check", "--verify"}) {
        run = RunJob({"good.ofr", "bad.ofr"}, option);
        ASSERT_TRUE(run.Finished) << option;
        EXPECT_EQ(run.ExitCode, 1u) << option;
    }

    // No options and no output folder: each file is converted beside itself.
    ASSERT_TRUE(DeleteFileA(Music("good.wav").c_str()));
    run = RunJob({"good.ofr", "bad.ofr", "later.wav"}, "");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_TRUE(Exists(Music("good.wav")));
    EXPECT_FALSE(Exists(Music("later.ofr"))) << "the job went on after the damaged file";
    EXPECT_EQ(ReadFileBytes(Music("bad.wav")), original) << "the original WAV was touched";

    // Repaired with parts silenced has a status of its own, which the
    // script's "if errorlevel 1" still meets.
    run = RunJob({"bad.ofr"}, "--repair");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 3u);
    EXPECT_EQ(ReadFileBytes(Music("bad.repaired.wav")).size(),
              ReadFileBytes(Music("bad.wav")).size());
}

// Runs ofr.exe from the copied program folder with a Unicode command line.
DWORD RunOfr(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return ~0u;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = ~0u;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct OfrRun {
    DWORD ExitCode = ~0u;
    std::string Errors; // what it wrote to standard error
};

// Runs ofr.exe with an ANSI command line, standard error going to a file in
// the folder.
OfrRun RunOfrCapturing(const std::string& program, const std::string& arguments,
                       const std::string& folder) {
    static int runs = 0;
    const std::string errorFile = folder + "\\errors " + std::to_string(++runs) + ".txt";
    OfrRun run;
    std::string line = "\"" + program + "\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE errors = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(errors);
    if (!started)
        return run;
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &run.ExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    run.Errors = ReadFileBytes(errorFile);
    return run;
}

// The same file under another drive letter: Wine's Z: is the root of the
// machine, where drive C: is a folder of the prefix.
std::string ThroughDriveZ(const std::string& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return {};
    std::wstring wide(path.begin(), path.end());
    char* name = toUnix(wide.c_str());
    if (!name)
        return {};
    std::string z = "Z:" + std::string(name);
    HeapFree(GetProcessHeap(), 0, name);
    for (char& c : z)
        c = c == '/' ? '\\' : c;
    return z;
}

TEST_F(WineJob, NeverReplacesItsSourceOrAReadOnlyTarget) {
    WriteWav("song.wav", 6);
    const std::string ofr = program_ + "\\ofr.exe";
    const std::string logs = folder_.Path();
    ASSERT_EQ(RunOfrCapturing(ofr, "--silent \"" + Music("song.wav") + "\"", logs).ExitCode, 0u);
    WriteFileBytes(Music("kept.ofr"), "old bytes");
    WriteFileBytes(Music("kept.wav"), "old bytes");
    ASSERT_TRUE(SetFileAttributesA(Music("kept.ofr").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesA(Music("kept.wav").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string other = ThroughDriveZ(Music("song.wav"));
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(ReadFileBytes(other) == ReadFileBytes(Music("song.wav"))) << other;
    struct Case {
        const char* What;
        std::string Source, Output, Kept, Message;
    } cases[] = {
        {"the source under another drive", "song.wav", other, "song.wav",
         "\"" + other + "\" is the source itself; name another output"},
        {"the source through its parent", "song.wav", music_ + "\\..\\My Music (live)\\song.wav",
         "song.wav", "is the source itself"},
        {"the stream under another drive", "song.ofr", ThroughDriveZ(Music("song.ofr")), "song.ofr",
         "is the source itself"},
        {"a read-only stream", "song.wav", Music("kept.ofr"), "kept.ofr",
         "\"" + Music("kept.ofr") + "\" is read-only; it is left as it is"},
        {"a read-only WAV", "song.ofr", Music("kept.wav"), "kept.wav", "is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string before = ReadFileBytes(Music(c.Kept));
        const OfrRun run = RunOfrCapturing(
            ofr, "--overwrite \"" + Music(c.Source) + "\" --output \"" + c.Output + "\"", logs);
        EXPECT_EQ(run.ExitCode, 1u);
        EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
        EXPECT_TRUE(ReadFileBytes(Music(c.Kept)) == before) << c.Kept << " was changed";
    }
    SetFileAttributesA(Music("kept.ofr").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(Music("kept.wav").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Ctrl+C while a file is written: the partial file goes and the status is 1,
// so that a job script stops. (Wine cannot send Ctrl+Break to a console.)
TEST_F(WineJob, AnInterruptedRunRemovesItsPartFileAndFails) {
    const std::vector<uint8_t> wav =
        ofr_test::MakeWav({.Samples = 44100 * 60, .Kind = ofr_test::Signal::Noise});
    WriteFileBytes(Music("long.wav"), std::string(wav.begin(), wav.end()));
    const std::string part = Music("long.ofr.0.tmp");
    std::string line =
        "\"" + program_ + "\\ofr.exe\" --preset 4 --threads 1 \"" + Music("long.wav") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &process));
    for (int i = 0; i < 600 && !Exists(part); ++i)
        Sleep(50);
    EXPECT_TRUE(Exists(part));
    // The event reaches every process of the console; this one ignores it.
    FreeConsole();
    EXPECT_TRUE(AttachConsole(process.dwProcessId));
    SetConsoleCtrlHandler(nullptr, TRUE);
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "ofr.exe went on after Ctrl+C";
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 10000);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 1u);
    EXPECT_FALSE(Exists(part));
    EXPECT_FALSE(Exists(Music("long.ofr")));
}

std::wstring Wide(const std::string& ansi) {
    std::wstring w(ansi.size(), L'\0');
    w.resize(
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), w.data(), int(w.size())));
    return w;
}

TEST_F(WineJob, NamesOutsideTheCodePageAreOpenedByTheirUnicodeNames) {
    // A Greek and a Czech name: no single ANSI code page holds both.
    const std::wstring folder = Wide(music_) + L"\\\u03bc\u03bf\u03c5\u03c3\u03b9\u03ba\u03ae";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring wav = folder + L"\\p\u0159\u00edli\u0161.wav";
    const std::vector<uint8_t> bytes = ofr_test::MakeWav({.Samples = 5000});
    HANDLE h = CreateFileW(wav.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);

    const std::wstring ofr = Wide(program_) + L"\\ofr.exe";
    const std::wstring packed = folder + L"\\p\u0159\u00edli\u0161.ofr";
    const std::wstring back = folder + L"\\zp\u011bt.wav";
    EXPECT_EQ(RunOfr(ofr, L"--silent \"" + wav + L"\""), 0u);
    EXPECT_NE(GetFileAttributesW(packed.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RunOfr(ofr, L"--silent \"" + packed + L"\" --output \"" + back + L"\""), 0u);
    h = CreateFileW(back.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<uint8_t> restored(bytes.size() + 1);
    DWORD got = 0;
    ReadFile(h, restored.data(), DWORD(restored.size()), &got, nullptr);
    CloseHandle(h);
    restored.resize(got);
    EXPECT_TRUE(restored == bytes);
}

} // namespace

// On a console the progress shows in its window's title too, so that a
// minimised console still tells how far the job is.
TEST_F(WineJob, TheConsolesTitleShowsThePerCentAndTheNameWhileAFileIsCoded) {
    const std::vector<uint8_t> wav =
        ofr_test::MakeWav({.Samples = 3000000, .Kind = ofr_test::Signal::Noise});
    WriteFileBytes(Music("long take.wav"), std::string(wav.begin(), wav.end()));
    std::string line = "\"" + program_ + "\\ofr.exe\" --threads 1 --preset 5 \"" +
                       Music("long take.wav") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &process));
    std::string seen;
    while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        FreeConsole();
        if (!AttachConsole(process.dwProcessId))
            continue;
        char title[512] = {};
        if (GetConsoleTitleA(title, sizeof title) && std::strstr(title, "%"))
            seen = title;
        FreeConsole();
        if (!seen.empty())
            break;
    }
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = ~0u;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(seen.find("% "), std::string::npos) << seen;
    EXPECT_NE(seen.find("long take.wav - ofr"), std::string::npos) << seen;
}
