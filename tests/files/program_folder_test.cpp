#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/program_folder.h"

// The starting state of a file comes from the own folder, or from the program
// folder while only it has the file; a portable set-up has one folder only.
TEST(ProgramFolders, StartingFileIsTheOwnUnlessOnlyTheProgramFolderHasOne) {
    const ProgramFolders separate(R"(C:\Program Files\Ombrel)", R"(C:\Users\u\AppData\Ombrel)");
    const std::string own = R"(C:\Users\u\AppData\Ombrel\presets.cfg)";
    const std::string program = R"(C:\Program Files\Ombrel\presets.cfg)";
    struct Case {
        const char* What;
        std::set<std::string> Existing;
        std::string From;
    } cases[] = {
        {"both have one", {own, program}, own},
        {"only the own folder", {own}, own},
        {"only the program folder", {program}, program},
        {"neither", {}, own},
    };
    for (const Case& c : cases) {
        const auto exists = [&](const std::string& path) { return c.Existing.count(path) > 0; };
        EXPECT_EQ(separate.StartingFile("presets.cfg", exists), c.From) << c.What;
    }

    const ProgramFolders portable(R"(D:\Ombrel)");
    EXPECT_EQ(portable.Own, portable.Program);
    EXPECT_EQ(portable.StartingFile("Ombrel.ini", [](const std::string&) { return false; }),
              R"(D:\Ombrel\Ombrel.ini)");
    EXPECT_EQ(ProgramFolders("C:\\").OwnFile("go.bat"), "C:\\\\go.bat");
}
