#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/job_script.h"
#include "windows_versions.h"

namespace {

const std::string kSeparator = "echo " + std::string(79, '-');

// The text as the file holds it: the writer adds the last CR LF.
std::string FileText(const JobOutcome& outcome) {
    return outcome.Script + "\r\n";
}

std::vector<std::string> Lines(const std::string& fileText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = fileText.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(fileText.substr(start, end - start));
    EXPECT_EQ(start, fileText.size()) << "text after the last CR LF";
    return lines;
}

JobRequest WorkedExample() {
    JobRequest r;
    r.Files = {{"track01.wav", R"(C:\Music\)"}, {"old.ofr", R"(C:\Music\)"}};
    r.Options = "--example";
    r.OutputEnabled = true;
    r.OutputPath = R"(D:\Out\)";
    r.TagEnabled = true;
    r.Tags.Album = "Live";
    r.Tags.Artist = "Band";
    r.Tags.Year = "2003";
    r.Tags.Genre = "Rock";
    r.Version = kWinXP;
    r.ProgramFolder = R"(C:\Audio Tools)";
    return r;
}

JobRequest OneRow(const std::string& name, const std::string& options = "-x") {
    JobRequest r;
    r.Files = {{name, R"(C:\M\)"}};
    r.Options = options;
    r.OutputEnabled = true;
    r.OutputPath = R"(D:\O\)";
    r.ProgramFolder = R"(C:\P)";
    return r;
}

// The ofr.exe line of a one-row job.
std::string CommandLine(const JobRequest& r) {
    const JobOutcome outcome = BuildJobScript(r);
    EXPECT_EQ(outcome.Kind, JobOutcomeKind::ScriptReady);
    return Lines(FileText(outcome)).at(3);
}

// The worked example as go.bat holds it on Windows 2000, XP and every later NT.
const std::string kWorkedExampleText =
    "@echo off\r\n"
    "chcp 1252 >nul\r\n"
    "C:\r\n"
    "cd \"C:\\Audio Tools\"\r\n"
    "ofr.exe --example \"C:\\Music\\track01.wav\" --output \"D:\\Out\\track01.ofr\"\r\n"
    "if errorlevel 1 goto end\r\n"
    "echo.\r\n"
    "Tag.exe --nocheck --force ape2 --auto --album \"Live\" --artist \"Band\" --year "
    "\"2003\" --genre \"Rock\" \"D:\\Out\\track01.ofr\"\r\n" +
    kSeparator + "\r\n" +
    "ofr.exe --example \"C:\\Music\\old.ofr\" --output \"D:\\Out\\old.wav\"\r\n"
    "if errorlevel 1 goto end\r\n" +
    kSeparator + "\r\n" +
    ":end\r\n"
    "pause\r\n";

} // namespace

TEST(BuildJobScript, WorkedExampleByteForByte) {
    for (const VersionFlags& version : {kWinXP, kWin2000, kAfterXP}) {
        JobRequest r = WorkedExample();
        r.Version = version;
        const JobOutcome outcome = BuildJobScript(r);
        ASSERT_EQ(outcome.Kind, JobOutcomeKind::ScriptReady);
        EXPECT_EQ(FileText(outcome), kWorkedExampleText);
    }
}

TEST(BuildJobScript, WorkedExampleOnWindows98EndsWithAnEmptyLine) {
    JobRequest r = WorkedExample();
    r.Version = kWin98;
    const std::string text = FileText(BuildJobScript(r));
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines.at(1), "C:");
    EXPECT_EQ(lines.at(3), "win2dos go.bat");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], ":end");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(text.find("chcp"), std::string::npos);
    EXPECT_EQ(text.find("pause"), std::string::npos);
}

// A script kept outside the program folder, one the user cannot write to, is
// converted by its whole path, as the script has changed to the program folder
// by then; nothing else of it changes.
TEST(BuildJobScript, AScriptOutsideTheProgramFolderIsConvertedByItsPath) {
    JobRequest r = WorkedExample();
    r.Version = kWin98;
    const std::string beside = FileText(BuildJobScript(r));
    r.ScriptFolder = r.ProgramFolder;
    EXPECT_EQ(FileText(BuildJobScript(r)), beside);

    r.ScriptFolder = R"(C:\WINDOWS\Application Data\100%\Ombrel)";
    std::string expected = beside;
    const std::string line = "win2dos go.bat\r\n";
    expected.replace(expected.find(line), line.size(),
                     "win2dos \"C:\\WINDOWS\\Application Data\\100%%\\Ombrel\\go.bat\"\r\n");
    EXPECT_EQ(FileText(BuildJobScript(r)), expected);

    r.Version = kWinXP;
    EXPECT_EQ(FileText(BuildJobScript(r)), kWorkedExampleText);
}

TEST(BuildJobScript, VersionLines) {
    struct Case {
        const char* what;
        VersionFlags flags;
        bool chcp, win2dos, pause;
    } cases[] = {
        {"95", kWin95, false, true, false},           {"98", kWin98, false, true, false},
        {"ME", kWinME, false, true, false},           {"NT 4", kNT4, false, true, true},
        {"2000", kWin2000, true, false, true},        {"XP", kWinXP, true, false, true},
        {"NT after XP", kAfterXP, true, false, true}, {"no answer", kNone, false, false, false},
    };
    for (const Case& c : cases) {
        JobRequest r = OneRow("a.wav");
        r.Version = c.flags;
        const std::vector<std::string> lines = Lines(FileText(BuildJobScript(r)));
        std::vector<std::string> head = {"@echo off"};
        if (c.chcp)
            head.push_back("chcp 1252 >nul");
        head.insert(head.end(), {"C:", "cd \"C:\\P\""});
        if (c.win2dos)
            head.push_back("win2dos go.bat");
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head)
            << c.what;
        const std::vector<std::string> tail = c.pause ? std::vector<std::string>{":end", "pause"}
                                                      : std::vector<std::string>{":end", ""};
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), tail) << c.what;
    }
}

TEST(BuildJobScript, CodePageLineNamesTheAnsiCodePage) {
    struct Case {
        unsigned codePage;
        const char* line;
    } cases[] = {
        {1252, "chcp 1252 >nul"}, {1250, "chcp 1250 >nul"}, {1251, "chcp 1251 >nul"},
        {1253, "chcp 1253 >nul"}, {932, "chcp 932 >nul"},
    };
    for (const Case& c : cases) {
        JobRequest r = OneRow("a.wav");
        r.Version = kAfterXP;
        r.AnsiCodePage = c.codePage;
        EXPECT_EQ(Lines(FileText(BuildJobScript(r))).at(1), c.line);
    }
}

TEST(BuildJobScript, ModeAndTargetPerRow) {
    const std::string wavIn = R"("C:\M\a.wav")";
    struct Case {
        const char* what;
        std::string name, options;
        bool outputEnabled;
        std::string outputPath;
        std::string line; // empty: refused
    } cases[] = {
        {"output mode encodes", "a.wav", "-x", true, R"(D:\O\)",
         "ofr.exe -x " + wavIn + R"( --output "D:\O\a.ofr")"},
        {"upper-case WAV", "song.WAV", "-x", true, R"(D:\O\)",
         R"(ofr.exe -x "C:\M\song.WAV" --output "D:\O\song.ofr")"},
        {"ofr decodes", "old.OFR", "-x", true, R"(D:\O\)",
         R"(ofr.exe -x "C:\M\old.OFR" --output "D:\O\old.wav")"},
        {"mixed case Wav refused", "song.Wav", "-x", true, R"(D:\O\)", ""},
        {".wave refused", "a.wave", "-x", true, R"(D:\O\)", ""},
        {"no dot, tail wav", "xwav", "-x", true, R"(D:\O\)",
         R"(ofr.exe -x "C:\M\xwav" --output "D:\O\xwav.ofr")"},
        {"base name keeps inner dots", "a.b.wav", "-x", true, R"(D:\O\)",
         R"(ofr.exe -x "C:\M\a.b.wav" --output "D:\O\a.b.ofr")"},
        {"short name is its own tail", "av", "-x", true, R"(D:\O\)", ""},
        {"--verify runs in place", "a.wav", "--verify", true, R"(D:\O\)",
         "ofr.exe --verify " + wavIn},
        {"--checksum holds --check", "a.wav", "--checksum", true, R"(D:\O\)",
         "ofr.exe --checksum " + wavIn},
        {"each in-place word", "a.wav", "--info --speed", true, R"(D:\O\)",
         "ofr.exe --info --speed " + wavIn},
        {"--repair", "a.wav", "x--repairy", true, R"(D:\O\)", "ofr.exe x--repairy " + wavIn},
        {"--VERIFY in capitals does not", "a.wav", "--VERIFY", true, R"(D:\O\)",
         "ofr.exe --VERIFY " + wavIn + R"( --output "D:\O\a.ofr")"},
        {"output off runs in place", "a.wav", "-x", false, R"(D:\O\)", "ofr.exe -x " + wavIn},
        {"empty output path runs in place", "a.wav", "-x", true, "", "ofr.exe -x " + wavIn},
        {"in place takes any extension", "readme.txt", "-x", false, "",
         R"(ofr.exe -x "C:\M\readme.txt")"},
        {"empty options give two spaces", "a.wav", "", false, "", "ofr.exe  " + wavIn},
        {"options stay as typed", "a.wav", " 50% & more ", false, "",
         "ofr.exe  50% & more  " + wavIn},
        {"percent in names and output path", "50%.wav", "-x", true, R"(D:\100%\)",
         R"(ofr.exe -x "C:\M\50%%.wav" --output "D:\100%%\50%%.ofr")"},
    };
    for (const Case& c : cases) {
        JobRequest r = OneRow(c.name, c.options);
        r.OutputEnabled = c.outputEnabled;
        r.OutputPath = c.outputPath;
        const JobOutcome outcome = BuildJobScript(r);
        if (c.line.empty()) {
            EXPECT_EQ(outcome.Kind, JobOutcomeKind::UnsupportedExtension) << c.what;
            EXPECT_EQ(outcome.Script, "") << c.what;
        } else {
            EXPECT_EQ(CommandLine(r), c.line) << c.what;
        }
    }
}

TEST(BuildJobScript, RefusesTheWholeJobAtTheFirstUnknownRow) {
    JobRequest r = OneRow("a.wav");
    r.Files = {
        {"a.wav", R"(C:\M\)"}, {"b.ofr", R"(C:\M\)"}, {"a.txt", R"(C:\M\)"}, {"c.wav", R"(C:\M\)"}};
    EXPECT_EQ(BuildJobScript(r).Kind, JobOutcomeKind::UnsupportedExtension);
}

TEST(BuildJobScript, TagLinesFollowWavRowsOnly) {
    JobRequest r = OneRow("a.wav");
    r.OutputEnabled = false;
    r.TagEnabled = true;
    r.Files = {{"a.wav", R"(C:\M\)"},
               {"b.ofr", R"(C:\M\)"},
               {"c.WAV", R"(C:\N\)"},
               {"readme.txt", R"(C:\M\)"}};
    const std::vector<std::string> lines = Lines(FileText(BuildJobScript(r)));
    const std::vector<std::string> rows(lines.begin() + 3, lines.end() - 2);
    const std::string tag = "Tag.exe --nocheck --force ape2 --auto ";
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  R"(ofr.exe -x "C:\M\a.wav")", "if errorlevel 1 goto end", "echo.",
                  tag + R"("C:\M\a.ofr")", kSeparator, R"(ofr.exe -x "C:\M\b.ofr")",
                  "if errorlevel 1 goto end", kSeparator, R"(ofr.exe -x "C:\N\c.WAV")",
                  "if errorlevel 1 goto end", "echo.", tag + R"("C:\N\c.ofr")", kSeparator,
                  R"(ofr.exe -x "C:\M\readme.txt")", "if errorlevel 1 goto end", kSeparator}));
}

TEST(BuildJobScript, ProgramFolderAtADriveRootAndWithPercent) {
    JobRequest r = OneRow("a.wav");
    r.ProgramFolder = "C:\\";
    EXPECT_EQ(Lines(FileText(BuildJobScript(r))).at(2), R"(cd "C:\")");
    r.ProgramFolder = R"(E:\a%b%c)";
    const std::vector<std::string> lines = Lines(FileText(BuildJobScript(r)));
    EXPECT_EQ(lines.at(1), "E:");
    EXPECT_EQ(lines.at(2), R"(cd "E:\a%%b%%c")");
}

TEST(NormaliseOutputPath, TrimsAndAddsTheBackslashWhenSwitchedOn) {
    struct Case {
        const char* in;
        bool enabled;
        const char* out;
    } cases[] = {
        {R"(  D:\Out )", true, R"(D:\Out\)"}, {R"(D:\Out)", false, R"(D:\Out)"},
        {R"(D:\Out\)", true, R"(D:\Out\)"},   {"   ", true, ""},
        {"\r\nD:\\x\r\n", true, R"(D:\x\)"},  {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseOutputPath(c.in, c.enabled, 1252), c.out) << c.in;
}
