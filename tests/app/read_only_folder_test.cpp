// A program folder that the user cannot write to: this test program lies in
// it, beside the tools, on a read-only mount that read_only_folder_test.py
// makes. The folder holds a presets.cfg and an Ombrel.ini as the starting
// state. The first start finds the user's own folder empty, runs a job and
// closes; the restart, a process of its own, finds what the first one saved.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "files/file_io.h"
#include "files/program_folder.h"
#include "jobs/job_script.h"
#include "settings/preset_store.h"
#include "test_folder.h"

namespace {

// What read_only_folder_test.py put into the program folder.
const std::string kStartingPresets = "--preset 2\r\n--preset 0 --silent\r\n";
constexpr const char* kMusicVariable = "OMBREL_MUSIC_FOLDER";

std::string OwnFolder() {
    return UserDataFolder() + "\\Ombrel";
}

std::string Variable(const char* name) {
    char buffer[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The main window on the run's folders, with the message boxes recorded, and
// the version answered as Windows 98 so that the script converts itself by
// its path with the real win2dos.
class ShownWindow {
  public:
    ShownWindow() {
        AppServices services;
        services.ShowMessage = [this](const std::string& text, UINT) { Messages.push_back(text); };
        services.Versions = [] { return VersionFlags{.IsWin98OrLater = true}; };
        window = std::make_unique<MainWindow>(RunFolders(), services);
        window->Show();
    }
    ~ShownWindow() {
        if (window)
            Close();
    }
    void Close() {
        SendMessageA(window->Form().Handle(), WM_CLOSE, 0, 0);
        window.reset();
    }
    ui::Control& C(const char* name) { return *window->Form().Find(name); }
    void Click(const char* name) { SendMessageA(C(name).Handle(), BM_CLICK, 0, 0); }
    std::vector<std::string> Presets() {
        return PresetItems(window->Form().Get<ui::ComboBox>("cmbPreset"));
    }

    std::vector<std::string> Messages;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The folder decided for the run, and the reasons of the writes that the
// program folder refuses: Wine's own codes for a read-only mount and a
// read-only file, as the system words them.
TEST(FirstStart, KeepsTheFilesInTheUsersOwnFolder) {
    const std::string program = ProgramFolder();
    ASSERT_FALSE(CanWriteIn(program)) << program << " is to be on a read-only mount";

    // The user's own folder is fresh, before the run's folders are decided.
    const std::string own = OwnFolder();
    for (const char* name : {"go.bat", "presets.cfg", "Ombrel.ini"})
        DeleteFileA((own + "\\" + name).c_str());
    RemoveDirectoryA(own.c_str());
    ASSERT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_EQ(UserDataFolder(), Variable("APPDATA"));
    const ProgramFolders& folders = RunFolders();
    EXPECT_EQ(folders.Program, program);
    EXPECT_EQ(folders.Own, own);
    EXPECT_TRUE(CanWriteIn(own));
    EXPECT_EQ(ReadFileBytes(own + "\\Ombrel.ini"), ReadFileBytes(program + "\\Ombrel.ini"))
        << "the starting state of the settings";
    EXPECT_EQ(GetFileAttributesA((own + "\\presets.cfg").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the presets are read where they are";

    const std::string denied = SystemErrorText(ERROR_ACCESS_DENIED);
    const std::string readOnlyFile = own + "\\read-only.txt";
    WriteFileBytes(readOnlyFile, "kept\r\n");
    ASSERT_TRUE(SetFileAttributesA(readOnlyFile.c_str(), FILE_ATTRIBUTE_READONLY));
    struct Case {
        const char* What;
        std::string Path;
        bool Whole, Append;
    } cases[] = {
        {"a new script in the read-only folder", program + "\\go.bat", false, false},
        {"a file of the read-only folder replaced", program + "\\presets.cfg", true, false},
        {"a file of the read-only folder appended to", program + "\\presets.cfg", false, true},
        {"a read-only file replaced", readOnlyFile, false, false},
        {"a read-only file replaced whole", readOnlyFile, true, false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(c.Whole ? WriteWholeFile("new", c.Path, &reason)
                             : WriteTextFile("new", c.Path, c.Append, &reason))
            << c.What;
        EXPECT_EQ(reason, denied) << c.What;
    }
    EXPECT_EQ(ReadFileBytes(readOnlyFile), "kept\r\n");
    SetFileAttributesA(readOnlyFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(readOnlyFile.c_str());
    EXPECT_EQ(ReadFileBytes(program + "\\presets.cfg"), kStartingPresets);
}

// The windows start from the program folder's files, Go writes go.bat into
// the own folder and the job runs from there (the Python side checks the
// encoded and tagged file), and the close saves to the own folder.
TEST(FirstStart, RunsAJobAndSavesToTheOwnFolder) {
    const std::string program = ProgramFolder();
    const std::string own = RunFolders().Own;
    const std::string music = Variable(kMusicVariable);
    ASSERT_FALSE(music.empty());
    ShownWindow w;
    MainWindow& window = *w.window;
    EXPECT_EQ(w.Presets(), (std::vector<std::string>{"--preset 2", "--preset 0 --silent"}));
    EXPECT_EQ(window.OptionText(), "--preset 0 --silent");
    EXPECT_TRUE(window.TagChecked());

    window.AddFiles({{"song.wav", music + "\\"}});
    w.Click("cmdGo");
    ASSERT_TRUE(window.Go().Job()) << (w.Messages.empty() ? "" : w.Messages[0]);
    ASSERT_TRUE(window.Go().Job().Wait(60000));
    const std::string script = ReadFileBytes(own + "\\go.bat");
    EXPECT_NE(script.find("\r\ncd \"" + program + "\"\r\nwin2dos \"" + own + "\\go.bat\"\r\n"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("--artist \"Starting Band\""), std::string::npos) << script;
    EXPECT_EQ(GetFileAttributesA((program + "\\go.bat").c_str()), INVALID_FILE_ATTRIBUTES);

    w.C("cmbPreset").Set("Text", std::string("--preset 5"));
    w.Click("cmd_AddPreset");
    w.C("cmbPreset").Set("Text", std::string("--preset 1"));
    w.Close();
    EXPECT_EQ(ReadFileBytes(own + "\\presets.cfg"), kStartingPresets + "--preset 5\r\n");
    const std::string settings = ReadFileBytes(own + "\\Ombrel.ini");
    EXPECT_NE(settings.find("frmMain.cmbPreset.Value=--preset 1\r\n"), std::string::npos);
    EXPECT_NE(settings.find("frmTag.txtArtist.Value=Starting Band\r\n"), std::string::npos)
        << "the tag window's starting state is kept, though it was not saved";
    EXPECT_EQ(ReadFileBytes(program + "\\presets.cfg"), kStartingPresets);
    EXPECT_TRUE(w.Messages.empty()) << w.Messages[0];
}

// A new run: everything comes back from the own folder.
TEST(Restart, FindsWhatTheFirstStartSaved) {
    const std::string own = RunFolders().Own;
    EXPECT_EQ(own, OwnFolder());
    {
        ShownWindow w;
        EXPECT_EQ(w.Presets(),
                  (std::vector<std::string>{"--preset 2", "--preset 0 --silent", "--preset 5"}));
        EXPECT_EQ(w.window->OptionText(), "--preset 1");
        EXPECT_EQ(w.window->ReadTagSettings().Artist, "Starting Band");
        w.Close();
        EXPECT_TRUE(w.Messages.empty()) << w.Messages[0];
    }
    for (const char* name : {"go.bat", "presets.cfg", "Ombrel.ini"})
        DeleteFileA((own + "\\" + name).c_str());
    EXPECT_TRUE(RemoveDirectoryA(own.c_str())) << "nothing else was left in " << own;
}

int main(int argc, char** argv) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
