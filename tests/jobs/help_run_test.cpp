// "Help" and "Tag.exe help" end to end: the script is written and started as
// the buttons do, the real command interpreter runs the real tools, and the
// test reads the screen of the console they write to.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "console_keys.h"
#include "jobs/go_command.h"
#include "test_folder.h"

namespace {

// Another process's console, reached by attaching this process to it for a
// moment; the Ctrl+C of that console is not this process's business.
class ConsoleOf {
  public:
    explicit ConsoleOf(DWORD process) : process_(process) {}

    // The characters on its screen buffer, row by row, without trailing spaces
    // and blank rows.
    std::string Screen() const {
        std::string text;
        if (!Attach())
            return text;
        HANDLE out =
            CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (out != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out, &info)) {
            std::string row(info.dwSize.X, ' ');
            for (SHORT y = 0; y < info.dwSize.Y; ++y) {
                DWORD n = 0;
                ReadConsoleOutputCharacterA(out, row.data(), info.dwSize.X, COORD{0, y}, &n);
                const std::size_t end = row.find_last_not_of(' ', n ? n - 1 : 0);
                text += (n && end != std::string::npos ? row.substr(0, end + 1) : "") + "\n";
            }
        }
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        FreeConsole();
        while (text.size() > 1 && text.ends_with("\n\n"))
            text.pop_back();
        return text;
    }

    // Types a space into it.
    bool PressKey() const {
        if (!Attach())
            return false;
        const bool ok = TypeKeyIntoConsole(VK_SPACE, ' ');
        FreeConsole();
        return ok;
    }

  private:
    bool Attach() const {
        FreeConsole();
        return AttachConsole(process_) != 0;
    }
    DWORD process_;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(HelpRun, TheToolsHelpAppearsAndTheConsoleWaitsForAKey) {
    TestFolder program("help program");
    const std::string dist = TestProgramFolder() + "\\..\\dist\\";
    for (const char* tool : {"ofr.exe", "Tag.exe"})
        ASSERT_TRUE(CopyFileA((dist + tool).c_str(), (program / tool).c_str(), FALSE));
    struct Case {
        const char* What;
        void (*Run)(const std::string&, const GoServices&);
        const char* Shown; // a line near the end of the help: Wine keeps one screen, no scrollback
    } cases[] = {
        {"Help", RunCodecHelp, "Exit status: 0 done, 1 an error with a file"},
        {"Tag.exe help", RunTagHelp, "Exit status: 0 done, 1 an error with a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> warnings;
        HANDLE job = nullptr;
        GoServices services;
        services.ShowWarning = [&](const std::string& text) { warnings.push_back(text); };
        services.Versions = [] { return VersionFlags{.IsWinXP = true}; };
        services.Start = [&](const std::string& path) {
            StartResult started = StartBatchFile(path);
            if (started.Process)
                DuplicateHandle(GetCurrentProcess(), started.Process.Get(), GetCurrentProcess(),
                                &job, 0, FALSE, DUPLICATE_SAME_ACCESS);
            return started;
        };
        c.Run(program.Path(), services);
        ASSERT_TRUE(job) << (warnings.empty() ? "" : warnings[0]);
        ProcessHandle process(job);
        const ConsoleOf console(GetProcessId(job));

        std::string screen;
        for (int i = 0; i < 300 && process.Running(); ++i) {
            screen = console.Screen();
            if (Contains(screen, "Press any key"))
                break;
            if (Contains(screen, "More"))
                console.PressKey();
            Sleep(100);
        }
        EXPECT_TRUE(Contains(screen, c.Shown)) << screen;
        EXPECT_TRUE(Contains(screen, "Press any key")) << screen;
        EXPECT_TRUE(process.Running()) << "the console closed without waiting for a key";
        EXPECT_TRUE(console.PressKey());
        if (!process.Wait(10000)) {
            ADD_FAILURE() << "a key did not end the script";
            TerminateProcess(job, 1);
        }
        EXPECT_TRUE(warnings.empty());
    }
}
