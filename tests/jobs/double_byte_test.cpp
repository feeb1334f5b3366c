// Names and tag values in the ANSI code pages of Japanese, Chinese and Korean
// Windows, where the second byte of a character can be a backslash or a
// letter, beside the same bytes in the Western page, where each byte is a
// character of its own.
#include <gtest/gtest.h>

#include <string>

#include "files/path_text.h"
#include "jobs/batch_text.h"
#include "jobs/job_script.h"

namespace {

// Characters whose second byte is a backslash or a letter, and two others.
const std::string kHyo = "\x95\x5c";                  // 表 in 932
const std::string kSo = "\x83\x5c";                   // ソ in 932
const std::string kSofuto = kSo + "\x83\x74\x83\x67"; // ソフト in 932
const std::string kNou = "\x94\x5c";                  // 能 in 932
const std::string kNouryoku = kNou + "\x97\xcd";      // 能力 in 932
const std::string kWideX = "\x82\x77";                // Ｘ in 932: its second byte is "w"
const std::string kCheng = "\xd5\x5c";                // 誠 in 936
const std::string kXu936 = "\xbe\x77";                // 緒 in 936
const std::string kGap = "\x81\x41";                  // 갂 in 949
const std::string kGeol = "\x81\x77";                 // 걑 in 949
const std::string kHan = "\xc7\xd1";                  // 한 in 949
const std::string kXu = "\xb3\x5c";                   // 許 in 950
const std::string kGong = "\xa5\x5c";                 // 功 in 950
const std::string kAn = "\xa6\x77";                   // 安 in 950

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace

TEST(DoubleBytePages, NamesAndValuesAreWalkedByCharacter) {
    struct Case {
        const char* what;
        unsigned codePage;
        std::string folder, name; // the row of the file list
        std::string output;       // the output folder as typed
        std::string target;       // what the row is encoded to; empty: refused
        std::string value;        // a tag value
        std::string argument;     // the value as the tag line passes it
    } cases[] = {
        {"932: the second byte of 表 is no separator", 932, "C:\\M\\", kHyo + ".wav", "D:\\" + kHyo,
         "D:\\" + kHyo + "\\" + kHyo + ".ofr", kSo, Quoted(kSo)},
        {"932: one real backslash after 能", 932, "C:\\" + kNouryoku + "\\", kSofuto + ".wav",
         "D:\\O", "D:\\O\\" + kSofuto + ".ofr", kNou + "\\", Quoted(kNou + "\\\\")},
        {"932: Ｘav is no WAV file", 932, "C:\\M\\", kWideX + "av", "D:\\O", "", kHyo,
         Quoted(kHyo)},
        {"936: 誠", 936, "C:\\" + kCheng + "\\", kCheng + ".wav", "D:\\" + kCheng,
         "D:\\" + kCheng + "\\" + kCheng + ".ofr", kCheng, Quoted(kCheng)},
        {"936: 緒av is no WAV file", 936, "C:\\M\\", kXu936 + "av", "D:\\O", "", kXu936 + "\\",
         Quoted(kXu936 + "\\\\")},
        {"949: 갂 in 한", 949, "C:\\" + kHan + "\\", kGap + ".wav", "D:\\" + kHan,
         "D:\\" + kHan + "\\" + kGap + ".ofr", kHan + "\\", Quoted(kHan + "\\\\")},
        {"949: 걑av is no WAV file", 949, "C:\\M\\", kGeol + "av", "D:\\O", "", kGeol,
         Quoted(kGeol)},
        {"950: 許 in 功", 950, "C:\\" + kGong + "\\", kXu + ".wav", "D:\\" + kXu,
         "D:\\" + kXu + "\\" + kXu + ".ofr", kGong, Quoted(kGong)},
        {"950: 安av is no WAV file", 950, "C:\\M\\", kAn + "av", "D:\\O", "", kGong + "\\",
         Quoted(kGong + "\\\\")},
        {"1252: the bytes of 表 hold a separator", 1252, "C:\\M\\\x95\\", ".wav", "D:\\" + kHyo,
         "D:\\" + kHyo + ".ofr", kSo, Quoted(kSo + "\\")},
        {"1252: the bytes of Ｘav end in wav", 1252, "C:\\M\\", kWideX + "av", "D:\\O",
         "D:\\O\\" + kWideX + "av.ofr", kHan, Quoted(kHan)},
    };
    for (const Case& c : cases) {
        const std::string path = c.folder + c.name;
        EXPECT_EQ(PathPart(path, 1, c.codePage), c.name) << c.what;
        EXPECT_EQ(DirectoryOf(path, c.codePage), c.folder) << c.what;
        EXPECT_EQ(AddBackslash(c.folder.substr(0, c.folder.size() - 1), c.codePage), c.folder)
            << c.what;
        EXPECT_EQ(TrimControlChars(" " + c.value + " \r\n", c.codePage), c.value) << c.what;
        EXPECT_EQ(BatchQuotedArgument(c.value, c.codePage), c.argument) << c.what;

        JobRequest r;
        r.Files = {{c.name, c.folder}};
        r.Options = "-x";
        r.OutputEnabled = true;
        r.OutputPath = NormaliseOutputPath(c.output + " ", true, c.codePage);
        r.TagEnabled = true;
        r.Tags.Album = c.value;
        r.AnsiCodePage = c.codePage;
        r.ProgramFolder = "C:\\P";
        const JobOutcome outcome = BuildJobScript(r);
        if (c.target.empty()) {
            EXPECT_EQ(outcome.Kind, JobOutcomeKind::UnsupportedExtension) << c.what;
            continue;
        }
        ASSERT_EQ(outcome.Kind, JobOutcomeKind::ScriptReady) << c.what;
        const std::vector<std::string> lines = Lines(outcome.Script);
        EXPECT_EQ(lines.at(3), "ofr.exe -x " + Quoted(path) + " --output " + Quoted(c.target))
            << c.what;
        EXPECT_EQ(lines.at(6), "Tag.exe --nocheck --force ape2 --auto --album " + c.argument + " " +
                                   Quoted(c.target))
            << c.what;
    }
}
