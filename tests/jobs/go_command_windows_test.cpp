#include <gtest/gtest.h>

#include <windows.h>

#include "files/path_exists.h"
#include "jobs/go_command.h"
#include "jobs/job_script.h"
#include "jobs/script_runner.h"
#include "test_folder.h"

namespace {

// An environment variable of this process, or "(none)".
std::string Variable(const char* name) {
    char value[64];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : "(none)";
}

// The main window's controls, as plain values.
class FakeWindow : public GoWindow {
  public:
    std::vector<FileEntry> rows;
    std::string options = "-x";
    bool outputChecked = false;
    std::string outputText;
    bool tagChecked = false;
    TagSettings tags;
    int tagReads = 0;
    int outputWrites = 0;

    std::vector<FileEntry> FileRows() override { return rows; }
    std::string OptionText() override { return options; }
    bool OutputChecked() override { return outputChecked; }
    std::string OutputText() override { return outputText; }
    void SetOutputText(const std::string& text) override {
        outputText = text;
        ++outputWrites;
    }
    bool TagChecked() override { return tagChecked; }
    TagSettings ReadTagSettings() override {
        ++tagReads;
        return tags;
    }
};

// Records the warnings and stands in for the started script with an event
// that the test sets when the "job" is to end.
class GoTest : public testing::Test {
  protected:
    GoTest() : go(program.Path(), Services()) {
        window.rows = {{"a.wav", R"(C:\M\)"}, {"b.ofr", R"(C:\M\)"}};
    }

    GoServices Services() {
        GoServices s;
        s.ShowWarning = [this](const std::string& text) { warnings.push_back(text); };
        s.Start = [this](const std::string& path) {
            started.push_back(path);
            atStart.push_back(Variable("OMBREL_E9") + Variable("OMBREL_96"));
            if (!startError.empty())
                return StartResult{ProcessHandle(), startError};
            job = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            HANDLE copy;
            DuplicateHandle(GetCurrentProcess(), job, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            return StartResult{ProcessHandle(copy), {}};
        };
        s.Versions = [] { return VersionFlags{.IsWinXP = true}; };
        return s;
    }

    std::string GoBat() const { return program / "go.bat"; }

    void EndJob() {
        SetEvent(job);
        CloseHandle(job);
        job = nullptr;
    }
    ~GoTest() override {
        if (job)
            EndJob();
    }

    TestFolder program{"program"};
    TestFolder out{"out"};
    FakeWindow window;
    std::vector<std::string> warnings;
    std::vector<std::string> started;
    std::vector<std::string> atStart; // the variables of two bytes at each start
    std::string startError;
    HANDLE job = nullptr;
    GoCommand go;
};

} // namespace

TEST_F(GoTest, WritesTheScriptOfTheWindowAndStartsIt) {
    window.outputChecked = true;
    window.outputText = "  " + out / "new\\deeper" + " \r\n";
    window.tagChecked = true;
    window.tags.Artist = "Band";
    go.Run(window);

    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(window.outputText, out / "new\\deeper\\");
    EXPECT_TRUE(PathExists(std::nullopt, out / "new\\deeper"));
    EXPECT_EQ(window.tagReads, 1);

    JobRequest expected;
    expected.Files = window.rows;
    expected.Options = "-x";
    expected.OutputEnabled = true;
    expected.OutputPath = out / "new\\deeper\\";
    expected.TagEnabled = true;
    expected.Tags = window.tags;
    expected.Version = {.IsWinXP = true};
    expected.ProgramFolder = program.Path();
    EXPECT_EQ(ReadFileBytes(GoBat()), BuildJobScript(expected).Script + "\r\n");
    EXPECT_EQ(started, std::vector<std::string>{GoBat()});
    EXPECT_TRUE(go.JobRunning());
}

// Run once more by ctest under a locale whose ANSI code page is not 1252,
// which OMBREL_ANSI_CODE_PAGE then names.
TEST_F(GoTest, TheCodePageLineNamesTheSystemsAnsiCodePage) {
    char expected[16] = "1252";
    GetEnvironmentVariableA("OMBREL_ANSI_CODE_PAGE", expected, sizeof expected);
    ASSERT_EQ(std::to_string(GetACP()), expected);
    go.Run(window);
    const std::string text = ReadFileBytes(GoBat());
    EXPECT_EQ(text.substr(0, text.find("\r\nC:")),
              "@echo off\r\nchcp " + std::string(expected) + " >nul");
}

// Under Wine the scripts are written in ASCII, and their other bytes reach
// the interpreter as variables that are set for the start alone.
TEST_F(GoTest, UnderWineTheScriptsAreAsciiAndTheirOtherBytesVariablesOfTheStart) {
    ASSERT_TRUE(InterpreterReadsAnotherPage()) << "run under Wine with pages 1252 and 437";
    window.rows = {{"Caf\xE9 \x96.wav", R"(C:\M\)"}};
    go.Run(window);
    JobRequest expected;
    expected.Files = window.rows;
    expected.Options = "-x";
    expected.Version = {.IsWinXP = true};
    expected.ProgramFolder = program.Path();
    const std::string text = ReadFileBytes(GoBat());
    EXPECT_EQ(text, NonAsciiAsVariables(BuildJobScript(expected).Script).Text + "\r\n");
    EXPECT_NE(text.find(R"("C:\M\Caf%OMBREL_E9% %OMBREL_96%.wav")"), std::string::npos) << text;
    EXPECT_EQ(atStart, std::vector<std::string>{"\xE9\x96"});
    EXPECT_EQ(Variable("OMBREL_E9") + Variable("OMBREL_96"), "(none)(none)");

    EndJob();
    RunCodecHelp("C:\\Outils \x96", Services());
    EXPECT_NE(ReadFileBytes(TempDirectory() + "help.bat").find("cd \"C:\\Outils %OMBREL_96%\""),
              std::string::npos);
    EXPECT_EQ(atStart.back(), "(none)\x96");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(GoTest, RefusalsWarnAndWriteNothing) {
    struct Case {
        const char* what;
        std::vector<FileEntry> rows;
        bool tagChecked;
        std::string album;
        const char* warning;
        int tagReads;
        std::string options = "-x";
        std::string otherOptions; // switched on when not empty
    } cases[] = {
        {"empty list", {}, true, "", kNothingToDoMessage, 0},
        {"unknown extension",
         {{"a.wav", "C:\\"}, {"a.txt", "C:\\"}},
         false,
         "",
         kUnknownExtensionMessage,
         0},
        {"double quote in a tag", {{"a.wav", "C:\\"}}, true, "12\" Single", kTagQuoteMessage, 1},
        {"line feed in the options",
         {{"a.wav", "C:\\"}},
         false,
         "",
         kLineBreakMessage,
         0,
         "-x\ncalc"},
        {"carriage return in the options",
         {{"a.wav", "C:\\"}},
         true,
         "",
         kLineBreakMessage,
         1,
         "-x\rcalc"},
        {"CR LF in the options",
         {{"a.wav", "C:\\"}},
         false,
         "",
         kLineBreakMessage,
         0,
         "--preset 2\r\ncalc\r\n"},
        {"line feed in the other options",
         {{"a.wav", "C:\\"}},
         true,
         "",
         kLineBreakMessage,
         1,
         "-x",
         "--title x\ncalc"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(GoBat(), "old");
        window = {};
        window.rows = c.rows;
        window.outputChecked = true;
        window.outputText = out / "made" + " ";
        window.tagChecked = c.tagChecked;
        window.tags.Album = c.album;
        window.options = c.options;
        window.tags.UseOtherOptions = !c.otherOptions.empty();
        window.tags.OtherOptions = c.otherOptions;
        warnings.clear();
        go.Run(window);
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.what;
        EXPECT_EQ(ReadFileBytes(GoBat()), "old") << c.what;
        EXPECT_EQ(window.tagReads, c.tagReads) << c.what;
        EXPECT_TRUE(started.empty()) << c.what;
        const bool stepsRan = !c.rows.empty(); // write-backs stay after a later refusal
        EXPECT_EQ(window.outputText == out / "made\\", stepsRan) << c.what;
        EXPECT_EQ(PathExists(std::nullopt, out / "made"), stepsRan) << c.what;
    }
}

// Other options that are switched off, or not used because tagging is off,
// never reach the script.
TEST_F(GoTest, LineBreaksInOtherOptionsThatAreNotPassedDoNotStopTheJob) {
    for (const bool tagging : {false, true}) {
        window.tagChecked = tagging;
        window.tags.UseOtherOptions = !tagging;
        window.tags.OtherOptions = "--title x\ncalc";
        warnings.clear();
        started.clear();
        go.Run(window);
        EXPECT_TRUE(warnings.empty()) << tagging;
        EXPECT_EQ(started.size(), 1u) << tagging;
        EndJob();
    }
}

TEST_F(GoTest, AScriptThatCannotBeWrittenIsNotStarted) {
    ASSERT_TRUE(CreateDirectoryA(GoBat().c_str(), nullptr));
    go.Run(window);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Cannot write " + GoBat() + ":\r\n", 0), 0u) << warnings[0];
    EXPECT_GT(warnings[0].size(), ("Cannot write " + GoBat() + ":\r\n").size());
    EXPECT_TRUE(started.empty());
}

TEST_F(GoTest, AFailedStartIsReported) {
    startError = "No such thing.";
    go.Run(window);
    EXPECT_EQ(warnings,
              std::vector<std::string>{"Cannot start " + GoBat() + ":\r\nNo such thing."});
    EXPECT_FALSE(go.JobRunning());
}

TEST_F(GoTest, ARunningJobIsNotDisturbed) {
    go.Run(window);
    ASSERT_TRUE(go.JobRunning());
    const std::string first = ReadFileBytes(GoBat());
    window.rows = {{"other.wav", R"(C:\M\)"}};
    window.outputText = " changed ";
    go.Run(window);
    EXPECT_EQ(warnings, std::vector<std::string>{kJobRunningMessage});
    EXPECT_EQ(ReadFileBytes(GoBat()), first);
    EXPECT_EQ(window.outputText, " changed ");
    EXPECT_EQ(started.size(), 1u);

    EndJob();
    go.Run(window);
    EXPECT_EQ(started.size(), 2u);
    EXPECT_NE(ReadFileBytes(GoBat()), first);
}

TEST(HelpCommands, WriteHelpBatIntoTheTemporaryFolderAndStartIt) {
    struct Case {
        const char* What;
        VersionFlags Version;
        const char* CodecScript;
        const char* TagScript;
    } cases[] = {
        {"Windows 98",
         {.IsWin98OrLater = true},
         "@echo off\r\nC:\r\ncd \"C:\\P\"\r\nofr.exe --help | more\r\n\r\n",
         "@echo off\r\nC:\r\ncd \"C:\\P\"\r\nTag.exe --help | more\r\n"},
        {"Windows XP",
         {.IsWinXP = true},
         "@echo off\r\nC:\r\ncd \"C:\\P\"\r\nofr.exe --help | more\r\npause\r\n",
         "@echo off\r\nC:\r\ncd \"C:\\P\"\r\nTag.exe --help | more\r\npause\r\n"},
    };
    const std::string temp = TempDirectory();
    for (const Case& c : cases) {
        std::vector<std::string> started, warnings;
        GoServices s;
        s.ShowWarning = [&](const std::string& text) { warnings.push_back(text); };
        s.Start = [&](const std::string& path) {
            started.push_back(path);
            return StartResult{ProcessHandle(), "stand-in"};
        };
        s.Versions = [&] { return c.Version; };

        RunCodecHelp(R"(C:\P)", s);
        EXPECT_EQ(ReadFileBytes(temp + "help.bat"), c.CodecScript) << c.What;
        RunTagHelp(R"(C:\P)", s);
        EXPECT_EQ(ReadFileBytes(temp + "help.bat"), c.TagScript) << c.What;
        EXPECT_EQ(started, (std::vector<std::string>{temp + "\\help.bat", temp + "help.bat"}))
            << c.What;
        EXPECT_EQ(warnings,
                  (std::vector<std::string>{"Cannot start " + temp + "\\help.bat:\r\nstand-in",
                                            "Cannot start " + temp + "help.bat:\r\nstand-in"}))
            << c.What;
    }
}
