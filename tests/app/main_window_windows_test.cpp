#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "example_settings.h"
#include "commands/open_dialog.h"
#include "files/path_exists.h"
#include "jobs/job_script.h"
#include "settings/ini_file.h"
#include "test_folder.h"
#include "ui/twips.h"
#include "user_actions.h"

namespace {

// A value in twips as a window takes it: whole pixels.
float OnPixels(float twips) {
    return ui::PixelsToTwipsX(ui::TwipsToPixelsX(twips));
}

struct TooltipSearch {
    HWND Owner;
    HWND Found = nullptr;
};

BOOL CALLBACK FindTooltip(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<TooltipSearch*>(data);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (GetWindow(window, GW_OWNER) == search.Owner && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0)
        search.Found = window;
    return search.Found == nullptr;
}

// The text of a control's tooltip, empty when it has none.
std::string TooltipOf(HWND control) {
    TooltipSearch search{GetParent(control)};
    EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
    char text[256] = {};
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text;
    if (search.Found)
        SendMessageA(search.Found, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    return text;
}

// Answers the seams: records every warning and every start.
struct Seams {
    std::vector<std::string> Warnings; // the texts of exclamation message boxes
    std::vector<std::string> Started;
    HANDLE Running = nullptr; // handed out as the started process when set

    AppServices Services() {
        AppServices s;
        s.ShowMessage = [this](const std::string& text, UINT icon) {
            Warnings.push_back(icon == MB_ICONEXCLAMATION ? text : "not a warning: " + text);
        };
        s.Start = [this](const std::string& path) {
            Started.push_back(path);
            HANDLE copy = nullptr;
            DuplicateHandle(GetCurrentProcess(), Running, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            return StartResult{ProcessHandle(copy), {}};
        };
        s.Versions = [] { return VersionFlags{}; };
        return s;
    }
};

class MainWindowTest : public testing::Test {
  protected:
    MainWindowTest() : event_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {
        seams_.Running = event_;
    }
    ~MainWindowTest() override { CloseHandle(event_); }

    MainWindow& Open() {
        window_ = std::make_unique<MainWindow>(folder_.Path(), seams_.Services());
        window_->Show();
        return *window_;
    }
    void Close() {
        SendMessageA(window_->Form().Handle(), WM_CLOSE, 0, 0);
        window_.reset();
    }
    ui::Form& F() { return window_->Form(); }
    ui::Control& C(const char* name) { return *window_->Form().Find(name); }
    void Click(const char* name) { SendMessageA(C(name).Handle(), BM_CLICK, 0, 0); }

    // The resize rule, checked against the real windows.
    void ExpectLayout() {
        ui::Form& f = window_->Form();
        const float w = f.Width(), h = f.Height();
        EXPECT_GE(w, 6135);
        EXPECT_GE(h, 4050);
        struct Place {
            const char* Name;
            float Left, Top, Width;
        };
        const float none = -1;
        const std::vector<Place> places = {
            {"lvMp3", 60, 60, w - 1235},
            {"cmdAdd", w - 1095, 60, 915},
            {"cmdRmv", w - 1095, 435, 915},
            {"cmdClear", w - 1095, 810, 915},
            {"chkTag", w - 1095, 1185, 915},
            {"cmdConf", w - 1095, 1560, 915},
            {"cmdHelp", w - 1095, 1935, 915},
            {"cmdGo", w - 1095, 2310, 915},
            {"Label1", 340, h - 1210, none},
            {"cmbPreset", 1100, h - 1270, w - 2275},
            {"cmd_AddPreset", w - 1095, h - 1270, 455},
            {"cmd_RmvPreset", w - 635, h - 1270, 455},
            {"chkOutput", 60, h - 820, 1000},
            {"txtPath", 1100, h - 870, w - 2275},
            {"Command1", w - 1095, h - 870, 455},
            {"cmdAbout", w - 635, h - 870, 455},
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.Name);
            EXPECT_EQ(C(p.Name).Left(), OnPixels(p.Left));
            EXPECT_EQ(C(p.Name).Top(), OnPixels(p.Top));
            if (p.Width != none) {
                EXPECT_EQ(C(p.Name).Width(), OnPixels(p.Width));
            }
        }
        EXPECT_EQ(C("lvMp3").Height(), OnPixels(h - 1410));
        RECT client;
        GetClientRect(C("lvMp3").Handle(), &client);
        EXPECT_EQ(ListView_GetColumnWidth(C("lvMp3").Handle(), 0), client.right);
    }

    void Resize(float width, float height) {
        SetWindowPos(window_->Form().Handle(), nullptr, 0, 0, ui::TwipsToPixelsX(width),
                     ui::TwipsToPixelsY(height), SWP_NOMOVE | SWP_NOZORDER);
    }

    TestFolder folder_;
    Seams seams_;
    HANDLE event_; // signalled: the started job has ended
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, FirstStartShowsTheControlTable) {
    MainWindow& w = Open();
    ui::Form& f = w.Form();
    char caption[64];
    GetWindowTextA(f.Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Ombrel");
    const LONG style = GetWindowLongA(f.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(GetMenu(f.Handle()));
    ICONINFO icon{};
    ASSERT_TRUE(GetIconInfo(
        reinterpret_cast<HICON>(SendMessageA(f.Handle(), WM_GETICON, ICON_BIG, 0)), &icon));
    BITMAP mask{};
    GetObjectA(icon.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, 32);
    DeleteObject(icon.hbmMask);
    DeleteObject(icon.hbmColor);

    // The client area of the table, enlarged to the smallest outer size.
    RECT client;
    GetClientRect(f.Handle(), &client);
    EXPECT_GE(ui::PixelsToTwipsX(client.right), 6015);
    EXPECT_GE(ui::PixelsToTwipsY(client.bottom), OnPixels(3645));
    ExpectLayout();

    const std::vector<std::pair<const char*, const char*>> captions = {
        {"cmdAdd", "Add Files"}, {"cmdRmv", "Remove"},        {"cmdClear", "Clear"},
        {"chkTag", "Add Tags"},  {"cmdConf", "Tag Conf."},    {"cmdHelp", "Help"},
        {"cmdGo", "Go"},         {"Label1", "Options:"},      {"cmd_AddPreset", "+"},
        {"cmd_RmvPreset", "-"},  {"chkOutput", "Output dir"}, {"Command1", "..."},
        {"cmdAbout", "?"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(std::get<std::string>(*C(name).Get("Caption")), text) << name;
    const std::vector<std::pair<const char*, const char*>> tooltips = {
        {"cmdAdd", "Add files to the list (you can also drag 'n drop files onto the list)"},
        {"cmdRmv", "Remove the selected file(s) from the list"},
        {"cmdClear", "Clear the contents of the list"},
        {"chkTag", "Add APE v2.0 tags to the encoded files"},
        {"cmdConf", "Tag.exe configuration"},
        {"cmdHelp", "Help with ofr.exe options"},
        {"cmd_AddPreset", "Save this command line"},
        {"cmd_RmvPreset", "Remove this command line from the presets"},
        {"Command1", "Browse for an output directory"},
        {"cmdAbout", "About Ombrel"},
        {"lvMp3", ""},
        {"cmdGo", ""},
    };
    for (const auto& [name, text] : tooltips)
        EXPECT_EQ(TooltipOf(C(name).Handle()), text) << name;
    auto face = [&](const char* name) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(C(name).Handle(), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return std::string(font.lfFaceName) + (font.lfWeight >= FW_BOLD ? " bold" : "");
    };
    EXPECT_EQ(face("cmdGo"), "MS Sans Serif bold");
    EXPECT_EQ(face("cmd_AddPreset"), "Courier New");
    EXPECT_EQ(face("Command1"), "Times New Roman");
    EXPECT_EQ(face("cmdAdd"), "MS Sans Serif");
    EXPECT_TRUE(GetWindowLongA(C("chkTag").Handle(), GWL_STYLE) & BS_PUSHLIKE);

    // Empty list, no presets, nothing ticked, the output row greyed.
    EXPECT_EQ(std::get<int>(*C("lvMp3").Get("ListItems.Count")), 0);
    EXPECT_EQ(std::get<int>(*C("cmbPreset").Get("ListCount")), 0);
    EXPECT_EQ(std::get<std::string>(*C("cmbPreset").Get("Text")), "");
    EXPECT_EQ(std::get<int>(*C("chkTag").Get("Value")), 0);
    EXPECT_EQ(std::get<int>(*C("chkOutput").Get("Value")), 0);
    EXPECT_FALSE(C("txtPath").Enabled());
    EXPECT_FALSE(C("Command1").Enabled());
    EXPECT_TRUE(seams_.Warnings.empty());
}

// The settings file lists the controls' keys in the order of this walk.
TEST_F(MainWindowTest, WalkMeetsTheValueControlsInTheSettingsFileOrder) {
    ui::Form& f = Open().Form();
    std::vector<std::string> walk;
    for (std::size_t i = 0; i < f.ControlCount(); ++i) {
        const std::string type = f.ControlAt(i).TypeName();
        if (type == "ListView" || type == "CheckBox" || type == "ComboBox" || type == "TextBox")
            walk.push_back(f.ControlAt(i).Name());
    }
    EXPECT_EQ(walk,
              (std::vector<std::string>{"lvMp3", "chkTag", "chkOutput", "cmbPreset", "txtPath"}));
    EXPECT_EQ(f.ControlCount(), 16u);
}

TEST_F(MainWindowTest, ClosingAndStartingBringBackTheWindowAsLeft) {
    Open();
    F().SetLeft(165);
    F().SetTop(450);
    F().SetHeight(4050);
    F().SetWidth(6135);
    Click("chkTag");
    C("cmbPreset").Set("Text", std::string("--verify"));
    const std::string width = ValueText(*C("lvMp3").Get("ColumnHeaders.Item(1).Width"), ".");
    Close();
    const std::string settings = folder_ / "Ombrel.ini";
    EXPECT_EQ(ReadFileBytes(settings), kExampleSettings);
    EXPECT_EQ(width, "4845");

    Open();
    EXPECT_EQ(F().Left(), 165);
    EXPECT_EQ(F().Top(), 450);
    EXPECT_EQ(F().Height(), 4050);
    EXPECT_EQ(F().Width(), 6135);
    EXPECT_EQ(ValueText(*C("lvMp3").Get("ColumnHeaders.Item(1).Width"), "."), width);
    EXPECT_EQ(std::get<int>(*C("chkTag").Get("Value")), 1);
    EXPECT_EQ(window_->OptionText(), "--verify");
    EXPECT_FALSE(C("txtPath").Enabled());
    Click("chkOutput");
    window_->SetOutputText("D:\\Out");
    F().SetWindowState(2);
    Close();

    // The output row enables as if the user had ticked the box.
    Open();
    EXPECT_EQ(F().WindowState(), 2);
    EXPECT_TRUE(window_->OutputChecked());
    EXPECT_TRUE(C("txtPath").Enabled());
    EXPECT_TRUE(C("Command1").Enabled());
    EXPECT_EQ(window_->OutputText(), "D:\\Out");
    F().SetWindowState(0);
    EXPECT_EQ(F().Left(), 165);
    EXPECT_EQ(F().Width(), 6135);

    // Minimised: the values are saved, the geometry is left as it was.
    F().SetWindowState(1);
    Click("chkTag");
    Close();
    EXPECT_EQ(ReadIniValue(kControlSection, "frmMain.chkTag.Value", settings), "0");
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.WindowState", settings), "2");

    WriteIniValue(kControlSection, "frmMain.txtPath.Value",
                  std::string("<< same as input directory >>"), settings);
    Open();
    EXPECT_EQ(window_->OutputText(), "");
}

std::string RandomBytes(std::size_t n) {
    std::mt19937 random(20000);
    std::string bytes;
    while (bytes.size() < n)
        bytes += static_cast<char>(random());
    return bytes;
}

TEST_F(MainWindowTest, ASettingsFileThatIsNotOneIsKeptAsItWasAndTheUserTold) {
    const std::string settings = folder_ / "Ombrel.ini";
    struct Case {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"random bytes", RandomBytes(20000)},
        {"a NUL among settings lines",
         std::string("[Form Data]\r\nfrmMain.Left=165\r\n\0\r\n", 32)},
        {"stray lines only", "not\r\na settings\r\nfile\r\n"},
        {"UTF-16 with the big-endian mark", std::string("\xfe\xff\0[\0x\0]", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFileBytes(settings, c.Bytes);
        Open();
        Click("chkTag");
        Close();
        EXPECT_EQ(ReadFileBytes(settings), c.Bytes);
        EXPECT_EQ(seams_.Warnings, std::vector<std::string>{NotSettingsFileMessage(settings)});
        seams_.Warnings.clear();
    }

    // The user's own lines in a text file stay, and the settings join them.
    WriteFileBytes(settings, "; my notes\r\n[Mine]\r\nstray line\r\nkey=value\r\n");
    Open();
    Click("chkTag");
    Close();
    EXPECT_TRUE(seams_.Warnings.empty());
    const std::string saved = ReadFileBytes(settings);
    EXPECT_EQ(saved.find("; my notes\r\n[Mine]\r\nstray line\r\nkey=value\r\n[Form Data]\r\n"), 0u);
    EXPECT_EQ(ReadIniValue(kControlSection, "frmMain.chkTag.Value", settings), "1");
}

// ombrel.exe itself, copied into a folder of its own and started there as a
// user starts it; ended by force if a test leaves it running.
class RunningProgram {
  public:
    explicit RunningProgram(const std::string& folder) {
        const std::string exe = folder + "\\ombrel.exe";
        if (!CopyFileA((TestProgramFolder() + "\\..\\dist\\ombrel.exe").c_str(), exe.c_str(),
                       FALSE))
            return;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string command = "\"" + exe + "\"";
        if (CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.c_str(), &startup, &process_)) {
            CloseHandle(process_.hThread);
        }
    }
    ~RunningProgram() {
        if (!process_.hProcess)
            return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }

    // A visible top-level window of the program, a dialog (a message box) or
    // not, once one shows; nullptr when none does.
    HWND WaitForWindow(bool dialog) const {
        struct Search {
            DWORD Process;
            bool Dialog;
            HWND Found = nullptr;
        } search{process_.dwProcessId, dialog};
        WaitUntil([&] {
            EnumWindows(
                [](HWND window, LPARAM data) WINAPI -> BOOL {
                    auto& s = *reinterpret_cast<Search*>(data);
                    DWORD process = 0;
                    GetWindowThreadProcessId(window, &process);
                    char name[64] = {};
                    GetClassNameA(window, name, sizeof name);
                    if (process == s.Process && IsWindowVisible(window) &&
                        (std::string(name) == "#32770") == s.Dialog)
                        s.Found = window;
                    return s.Found == nullptr;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.Found != nullptr;
        });
        return search.Found;
    }

    // The exit code once the program has ended; nullopt while it runs.
    std::optional<DWORD> WaitForEnd() const {
        DWORD code = STILL_ACTIVE;
        WaitUntil([&] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; });
        if (!GetExitCodeProcess(process_.hProcess, &code) || code == STILL_ACTIVE)
            return std::nullopt;
        return code;
    }

  private:
    PROCESS_INFORMATION process_{};
};

// Random bytes as Ombrel.ini, through a start and a close of the program: one
// message box says the file is kept, and it is, byte for byte.
TEST(ProgramRun, ABinarySettingsFileSurvivesAStartAndAClose) {
    TestFolder folder("program");
    std::mt19937 random(20000);
    std::string bytes;
    while (bytes.size() < 20000)
        bytes += static_cast<char>(random());
    const std::string settings = folder / "Ombrel.ini";
    WriteFileBytes(settings, bytes);

    RunningProgram program(folder.Path());
    ASSERT_TRUE(program.Started());
    const HWND window = program.WaitForWindow(false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "Ombrel");
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (const HWND message = program.WaitForWindow(true)) {
        EXPECT_EQ(WindowText(message), "Ombrel");
        EXPECT_EQ(WindowText(GetDlgItem(message, 0xFFFF)), NotSettingsFileMessage(settings));
        PostMessageA(message, WM_COMMAND, IDOK, 0);
    } else {
        ADD_FAILURE() << "no message at close";
    }
    EXPECT_EQ(program.WaitForEnd(), 0u);
    EXPECT_TRUE(ReadFileBytes(settings) == bytes) << "the file changed";
}

// An output folder as long as a path may be: saved and restored whole.
TEST_F(MainWindowTest, ALongOutputFolderComesBackWhole) {
    for (std::size_t length : {254u, 255u, 259u}) {
        std::string folder = "D:\\";
        while (folder.size() < length)
            folder += static_cast<char>('a' + folder.size() % 26);
        Open();
        Click("chkOutput");
        window_->SetOutputText(folder);
        Close();
        Open();
        EXPECT_EQ(window_->OutputText(), folder) << length;
        Close();
        EXPECT_EQ(ReadIniValue(kControlSection, "frmMain.txtPath.Value", folder_ / "Ombrel.ini"),
                  folder)
            << length;
    }
}

// No window stores 1 (a minimised one writes no geometry); read, it opens the
// window normal, and the next close saves the normal column width.
TEST_F(MainWindowTest, AStoredMinimisedStateOpensTheWindowNormal) {
    const std::string settings = folder_ / "Ombrel.ini";
    WriteFileBytes(settings, "[Form Data]\r\nfrmMain.Left=165\r\nfrmMain.Top=450\r\n"
                             "frmMain.Height=4050\r\nfrmMain.Width=6135\r\n"
                             "frmMain.WindowState=1\r\n");
    Open();
    EXPECT_EQ(F().WindowState(), 0);
    EXPECT_FALSE(IsZoomed(F().Handle()));
    EXPECT_EQ(F().Width(), 6135);
    Close();
    EXPECT_EQ(ReadIniValue(kFormSection, "frmMain.WindowState", settings), "");
    EXPECT_EQ(ReadIniValue(kControlSection, "frmMain.lvMp3.ColumnHeader.Item(1).Width", settings),
              "4845");
}

TEST_F(MainWindowTest, ResizingPlacesTheControlsAndStopsAtTheSmallestSize) {
    Open();
    Resize(9000, 6000);
    EXPECT_EQ(window_->Form().Width(), 9000);
    ExpectLayout();
    Resize(3000, 2000);
    EXPECT_EQ(window_->Form().Width(), 6135);
    EXPECT_EQ(window_->Form().Height(), 4050);
    ExpectLayout();
}

// The pixels that the screen shows where a window stands, its frame included:
// read from the window's own device context, which holds what was drawn
// there, without asking the window to draw.
std::vector<DWORD> PixelsShown(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    const HDC screen = GetWindowDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    std::vector<DWORD> pixels(first, first + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// Enlarged, the window shows every control at its new place at once, not only
// the ones whose size changed: what the screen shows is what the window and
// its controls draw when asked to draw everything afresh.
TEST_F(MainWindowTest, AnEnlargedWindowShowsEveryControl) {
    Open();
    HandlePendingMessages();
    SetWindowPos(F().Handle(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER);
    HandlePendingMessages();
    std::vector<std::vector<DWORD>> shown;
    for (std::size_t i = 0; i < F().ControlCount(); ++i)
        shown.push_back(PixelsShown(F().ControlAt(i).Handle()));
    RedrawWindow(F().Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HandlePendingMessages();
    for (std::size_t i = 0; i < F().ControlCount(); ++i) {
        const ui::Control& control = F().ControlAt(i);
        EXPECT_TRUE(shown[i] == PixelsShown(control.Handle()))
            << control.Name() << " was not drawn";
    }
}

TEST_F(MainWindowTest, OutputSwitchGreysTheRowAndKeepsThePath) {
    Open();
    Click("chkOutput");
    EXPECT_TRUE(C("txtPath").Enabled());
    EXPECT_TRUE(C("Command1").Enabled());
    window_->SetOutputText("D:\\Out");
    Click("chkOutput");
    EXPECT_FALSE(C("txtPath").Enabled());
    EXPECT_FALSE(C("Command1").Enabled());
    EXPECT_EQ(window_->OutputText(), "D:\\Out");
    Click("chkOutput");
    EXPECT_TRUE(C("txtPath").Enabled());
    EXPECT_EQ(window_->OutputText(), "D:\\Out");
}

TEST_F(MainWindowTest, PresetsSurviveACloseAndAStart) {
    Open();
    C("cmbPreset").Set("Text", std::string("  --mode best  "));
    Click("cmd_AddPreset");
    C("cmbPreset").Set("Text", std::string("--verify"));
    Click("cmd_AddPreset");
    Close();
    EXPECT_EQ(ReadFileBytes(folder_ / "presets.cfg"), "--mode best\r\n--verify\r\n");
    Open();
    EXPECT_EQ(std::get<int>(*C("cmbPreset").Get("ListCount")), 2);
    C("cmbPreset").Set("ListIndex", 1);
    Click("cmd_RmvPreset");
    Close();
    EXPECT_EQ(ReadFileBytes(folder_ / "presets.cfg"), "--mode best\r\n");
    EXPECT_TRUE(seams_.Warnings.empty());
}

// presets.cfg goes back only when it was read whole at start and the list
// changed since: a file that could not be read, or held what the list cannot,
// keeps its bytes through a start and a close, and so does an unchanged list.
// When presets were added to a list that stood in for an unreadable file, the
// close says they are not saved. A file of the user's named like a
// replacement is never touched.
TEST_F(MainWindowTest, PresetsAreWrittenBackOnlyWhenReadWholeAndChanged) {
    using namespace std::string_literals;
    struct Case {
        const char* What;
        std::optional<std::string> File; // none: no presets.cfg at start
        bool Locked;                     // held open with no sharing during the start
        bool Unreadable;                 // "Cannot read" at start
        bool Added;                      // "+" before the close
        std::optional<std::string> After;
    };
    std::string large;
    while (large.size() <= (16u << 20))
        large += "--preset 2 --some long option string\r\n";
    const std::string binary = std::string(20000, '\x01') + '\0' + std::string(100, '\x02');
    const std::vector<Case> cases = {
        {"unchanged, with lone line feeds and blank lines", "--a\n\n--b", false, false, false,
         "--a\n\n--b"},
        {"changed", "--a\n--b", false, false, true, "--a\r\n--b\r\n--new\r\n"},
        {"no file and no change", std::nullopt, false, false, false, std::nullopt},
        {"held open by another program", "--a\r\n", true, true, true, "--a\r\n"},
        {"held open, nothing added", "--a\r\n", true, true, false, "--a\r\n"},
        {"larger than 16 MB", large, false, true, true, large},
        {"a NUL in a line", "--a\r\n--b\0c\r\n"s, false, true, true, "--a\r\n--b\0c\r\n"s},
        {"UTF-16", "\xff\xfe-\0a\0\r\0\n\0"s, false, true, true, "\xff\xfe-\0a\0\r\0\n\0"s},
        {"binary data", binary, false, true, true, binary},
    };
    const std::string path = folder_ / "presets.cfg";
    const std::string lookalike = folder_ / "presets.cfg.new";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        DeleteFileA(path.c_str());
        if (c.File)
            WriteFileBytes(path, *c.File);
        WriteFileBytes(lookalike, "the user's own file");
        seams_.Warnings.clear();
        HANDLE locked = c.Locked ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
        Open();
        if (locked != INVALID_HANDLE_VALUE)
            CloseHandle(locked);
        if (c.Unreadable) {
            ASSERT_EQ(seams_.Warnings.size(), 1u);
            EXPECT_EQ(seams_.Warnings[0].rfind("Cannot read " + path + ":\r\n", 0), 0u);
            EXPECT_EQ(std::get<int>(*C("cmbPreset").Get("ListCount")), 0);
        } else {
            EXPECT_TRUE(seams_.Warnings.empty());
        }
        if (c.Added) {
            C("cmbPreset").Set("Text", std::string("--new"));
            Click("cmd_AddPreset");
        }
        Close();
        const bool notSaved = c.Unreadable && c.Added;
        ASSERT_EQ(seams_.Warnings.size(), (c.Unreadable ? 1u : 0u) + (notSaved ? 1u : 0u));
        if (notSaved)
            EXPECT_EQ(seams_.Warnings[1], "Cannot write " + path +
                                              ":\r\nIt could not be read at start and is kept as "
                                              "it was; the presets added since are not saved.");
        EXPECT_EQ(PathExists(path), c.After.has_value());
        if (c.After) {
            EXPECT_TRUE(ReadFileBytes(path) == *c.After) << ReadFileBytes(path).size() << " bytes";
        }
        EXPECT_EQ(ReadFileBytes(lookalike), "the user's own file");
        EXPECT_FALSE(PathExists(folder_ / "*.tmp"));
    }
}

TEST_F(MainWindowTest, PresetsThatCannotBeWrittenAreReported) {
    const std::string path = folder_ / "presets.cfg";
    WriteFileBytes(path, "--a\r\n");
    Open();
    C("cmbPreset").Set("Text", std::string("--b"));
    Click("cmd_AddPreset");
    // A folder in the file's place cannot be replaced.
    DeleteFileA(path.c_str());
    CreateDirectoryA(path.c_str(), nullptr);
    Close();
    ASSERT_EQ(seams_.Warnings.size(), 1u);
    EXPECT_EQ(seams_.Warnings[0].rfind("Cannot write " + path + ":\r\n", 0), 0u);
}

// A preset line of any length, in presets.cfg at start or typed and added with
// "+": the window starts, shows, opens its drop-down, closes, and the file
// keeps every line. Lines of up to 1,024 characters are presets like any
// other and read back whole; a longer line is left out of the list with one
// warning naming its line and stays in the file where it was, also when the
// list changed; "+" refuses a longer text.
TEST_F(MainWindowTest, PresetLinesOfEveryLengthStartCloseAndStayInTheFile) {
    const std::string path = folder_ / "presets.cfg";
    const std::string reason = " longer than 1,024 characters, the most a preset can hold, as each "
                               "codec command in go.bat carries it with two paths.";
    const auto shown = [this] {
        EXPECT_TRUE(IsWindowVisible(F().Handle()));
        SendMessageA(C("cmbPreset").Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageA(C("cmbPreset").Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    };
    const auto items = [this] { return F().Get<ui::ComboBox>("cmbPreset").Items(); };
    for (const std::size_t length :
         {255u, 256u, 511u, 512u, 600u, 1024u, 1025u, 65536u, 10u << 20}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        std::string line(length, 'x');
        line.replace(0, 3, "-- ");
        const bool fits = length <= 1024;
        DeleteFileA((folder_ / "Ombrel.ini").c_str());

        // At start, unchanged: the file keeps its bytes.
        const std::string file = "--a\r\n\r\n" + line + "\r\n--b";
        WriteFileBytes(path, file);
        seams_.Warnings.clear();
        Open();
        shown();
        if (fits) {
            EXPECT_TRUE(seams_.Warnings.empty());
            EXPECT_TRUE(items() == (std::vector<std::string>{"--a", line, "--b"}));
            C("cmbPreset").Set("ListIndex", 1);
            EXPECT_TRUE(window_->OptionText() == line) << "picked, it is the option string";
        } else {
            EXPECT_EQ(seams_.Warnings,
                      std::vector<std::string>{"Presets left out of " + path + ":\r\nLine 3 is" +
                                               reason + " The file keeps it as it is."});
            EXPECT_EQ(items(), (std::vector<std::string>{"--a", "--b"}));
        }
        Close();
        EXPECT_TRUE(ReadFileBytes(path) == file) << ReadFileBytes(path).size() << " bytes";

        // At start, with a preset removed and one added: a line left out
        // keeps its place.
        seams_.Warnings.clear();
        Open();
        C("cmbPreset").Set("ListIndex", 0);
        Click("cmd_RmvPreset");
        C("cmbPreset").Set("Text", std::string("--new"));
        Click("cmd_AddPreset");
        Close();
        EXPECT_EQ(seams_.Warnings.size(), fits ? 0u : 1u);
        EXPECT_TRUE(ReadFileBytes(path) == line + "\r\n--b\r\n--new\r\n")
            << ReadFileBytes(path).size() << " bytes";

        // Through "+".
        WriteFileBytes(path, "--a\r\n");
        seams_.Warnings.clear();
        Open();
        C("cmbPreset").Set("Text", "  " + line + "  ");
        Click("cmd_AddPreset");
        if (fits) {
            EXPECT_TRUE(seams_.Warnings.empty());
            EXPECT_TRUE(items() == (std::vector<std::string>{"--a", line}));
        } else {
            EXPECT_EQ(seams_.Warnings,
                      std::vector<std::string>{"This option string is" + reason +
                                               " It is not added to the presets."});
            EXPECT_EQ(items(), std::vector<std::string>{"--a"});
        }
        shown();
        Close();
        EXPECT_TRUE(ReadFileBytes(path) == (fits ? "--a\r\n" + line + "\r\n" : "--a\r\n"));
        Open();
        shown();
        EXPECT_EQ(items().size(), fits ? 2u : 1u);
        Close();
    }
}

TEST_F(MainWindowTest, GoWritesTheJobOfTheWindowAndStartsIt) {
    MainWindow& w = Open();
    w.AddFiles({{"a.wav", "C:\\Music\\"}, {"b c.ofr", "C:\\Music\\"}});
    C("cmbPreset").Set("Text", std::string("--mode best"));
    Click("chkOutput");
    const std::string out = folder_ / "out\\new";
    w.SetOutputText("  " + out + "  ");
    Click("cmdGo");

    JobRequest request;
    request.Files = {{"a.wav", "C:\\Music\\"}, {"b c.ofr", "C:\\Music\\"}};
    request.Options = "--mode best";
    request.OutputEnabled = true;
    request.OutputPath = out + "\\";
    request.ProgramFolder = folder_.Path();
    EXPECT_EQ(ReadFileBytes(folder_ / "go.bat"), BuildJobScript(request).Script + "\r\n");
    EXPECT_EQ(seams_.Started, std::vector<std::string>{folder_ / "go.bat"});
    EXPECT_EQ(w.OutputText(), out + "\\");
    EXPECT_NE(GetFileAttributesA(out.c_str()), INVALID_FILE_ATTRIBUTES) << "folder created";
    EXPECT_TRUE(seams_.Warnings.empty());
}

TEST_F(MainWindowTest, GoRefusesAnEmptyListAnUnknownExtensionAndARunningJob) {
    MainWindow& w = Open();
    Click("cmdGo");
    EXPECT_EQ(seams_.Warnings, std::vector<std::string>{kNothingToDoMessage});

    w.AddFiles({{"notes.txt", "C:\\M\\"}});
    Click("chkOutput");
    w.SetOutputText("D:\\Out");
    Click("cmdGo");
    EXPECT_EQ(seams_.Warnings.back(), kUnknownExtensionMessage);
    EXPECT_EQ(GetFileAttributesA((folder_ / "go.bat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(seams_.Started.empty());

    // A job that is still running keeps its script.
    ResetEvent(event_);
    Click("chkOutput");
    Click("cmdGo");
    ASSERT_EQ(seams_.Started.size(), 1u);
    const std::string script = ReadFileBytes(folder_ / "go.bat");
    ui::Control& list = C("lvMp3");
    window_->AddFiles({{"more.wav", "C:\\M\\"}});
    Click("cmdGo");
    EXPECT_EQ(seams_.Warnings.back(), kJobRunningMessage);
    EXPECT_EQ(seams_.Started.size(), 1u);
    EXPECT_EQ(ReadFileBytes(folder_ / "go.bat"), script);
    SetEvent(event_);
    Click("cmdGo");
    EXPECT_EQ(seams_.Started.size(), 2u);
    EXPECT_NE(ReadFileBytes(folder_ / "go.bat"), script);
    EXPECT_EQ(std::get<int>(*list.Get("ListItems.Count")), 2);
}

// The road of one job from its start: files picked in the real dialog and
// dropped on the list, then Go. The dialog leaves the process in the folder it
// showed last; the script still goes to the program folder.
TEST_F(MainWindowTest, GoRunsTheFilesAddedWithTheDialogAndADropInOrder) {
    MainWindow& w = Open();
    const TestFolder music("music");
    ASSERT_TRUE(CreateDirectoryA((music / "album").c_str(), nullptr));
    for (const char* name : {"a.wav", "b c.ofr", "album\\track.wav"})
        WriteFileBytes(music / name, "x");
    const HWND main = w.Form().Handle();
    WithUser([&] { Click("cmdAdd"); },
             [&] {
                 const HWND dialog = WaitForDialog(main);
                 if (!dialog || !GoToFolder(dialog, music.Path()))
                     return;
                 PutText(FileNameBox(dialog), "\"b c.ofr\" \"a.wav\"");
                 PressKey(FileNameBox(dialog), VK_RETURN);
                 WaitUntilGone(dialog);
             });
    DropPaths(C("lvMp3").Handle(), {music / "album", music / "a.wav"});
    Click("cmdGo");
    SetCurrentDirectoryA(TestProgramFolder().c_str());

    JobRequest request;
    request.Files = {{"b c.ofr", music.Path() + "\\"},
                     {"a.wav", music.Path() + "\\"},
                     {"track.wav", music / "album\\"},
                     {"a.wav", music.Path() + "\\"}};
    request.ProgramFolder = folder_.Path();
    EXPECT_EQ(ReadFileBytes(folder_ / "go.bat"), BuildJobScript(request).Script + "\r\n");
    EXPECT_EQ(seams_.Started, std::vector<std::string>{folder_ / "go.bat"});
    EXPECT_EQ(GetFileAttributesA((music / "go.bat").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(seams_.Warnings.empty());
}

// The one real start: go.bat runs in the interpreter and calls the codec,
// here a stand-in that records its arguments.
TEST_F(MainWindowTest, GoStartsTheRealScript) {
    const std::string recorder = TestProgramFolder() + "\\arg_recorder.exe";
    ASSERT_TRUE(CopyFileA(recorder.c_str(), (folder_ / "ofr.exe").c_str(), FALSE));
    const std::string log = folder_ / "record.log";
    SetEnvironmentVariableA("OMBREL_RECORD_LOG", log.c_str());
    AppServices services = seams_.Services();
    services.Start = StartBatchFile;
    window_ = std::make_unique<MainWindow>(folder_.Path(), services);
    window_->Show();
    window_->AddFiles({{"song.wav", folder_.Path() + "\\"}});
    C("cmbPreset").Set("Text", std::string("--mode fast"));
    Click("cmdGo");
    SetEnvironmentVariableA("OMBREL_RECORD_LOG", nullptr);
    ASSERT_TRUE(window_->Go().JobRunning() || window_->Go().Job());
    ASSERT_TRUE(window_->Go().Job().Wait(30000));
    EXPECT_EQ(ReadFileBytes(log), "ofr.exe\x1f--mode\x1f"
                                  "fast\x1f" +
                                      folder_.Path() + "\\song.wav\n");
    EXPECT_TRUE(seams_.Warnings.empty());
}

// Add Files and "..." take the answers of their dialogs from the services:
// what a dialog answers reaches the list and the output folder, a cancel
// changes nothing.
TEST_F(MainWindowTest, AddFilesAndBrowseTakeTheDialogsAnswersFromTheServices) {
    std::vector<OpenFileResult> picks = {
        {{"b c.ofr", "a.wav"}, "D:\\music", false}, // several files
        {{"one.wav"}, "E:\\", false},               // one file
        {},                                         // cancelled
    };
    std::vector<std::string> folders = {"F:\\out\\", ""};
    std::vector<std::string> asked;
    AppServices services = seams_.Services();
    services.OpenFiles = [&](const std::string& filter, bool centerOverOwner) {
        asked.push_back(centerOverOwner ? "over the owner" : "on the screen");
        EXPECT_EQ(filter, kAddFilesFilter);
        const OpenFileResult pick = picks.front();
        picks.erase(picks.begin());
        return pick;
    };
    services.BrowseFolder = [&](const std::string& title) {
        asked.push_back(title);
        const std::string folder = folders.front();
        folders.erase(folders.begin());
        return folder;
    };
    window_ = std::make_unique<MainWindow>(folder_.Path(), services);
    window_->Show();
    Click("chkOutput");
    for (int i = 0; i < 3; ++i)
        Click("cmdAdd");
    std::vector<std::string> paths;
    for (const FileEntry& row : window_->FileRows())
        paths.push_back(row.Folder + row.Name);
    EXPECT_EQ(paths,
              (std::vector<std::string>{"D:\\music\\b c.ofr", "D:\\music\\a.wav", "E:\\one.wav"}));
    for (int i = 0; i < 2; ++i)
        Click("Command1");
    EXPECT_EQ(window_->OutputText(), "F:\\out\\");
    EXPECT_EQ(asked, (std::vector<std::string>{"on the screen", "on the screen", "on the screen",
                                               "Select an output directory",
                                               "Select an output directory"}));
    EXPECT_TRUE(seams_.Warnings.empty());
}

} // namespace
