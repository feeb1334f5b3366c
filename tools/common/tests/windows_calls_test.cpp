// The wide-or-ANSI calls on real files under Wine, on the NT family and, run
// again by its own test under Wine's win95 answer, on the 95 family.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "child_process.h"
#include "system_error.h"
#include "windows_calls.h"

namespace {

constexpr const char* kAs95Switch = "--as-95-family";
bool expect95Family = false;

// A fresh folder in the temporary folder, removed with what the tests leave.
class Folder {
  public:
    Folder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "tools-common-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() {
        for (const char* name : {"\\a.txt", "\\b.txt", "\\c.txt"})
            DeleteFileA((path_ + name).c_str());
        RemoveDirectoryA(path_.c_str());
    }
    std::string operator/(const char* name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

void Write(const std::string& utf8Name, const char* bytes) {
    HANDLE h = tool::CreateFileUtf8(utf8Name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << tool::SystemErrorText(GetLastError());
    DWORD written = 0;
    WriteFile(h, bytes, static_cast<DWORD>(std::strlen(bytes)), &written, nullptr);
    CloseHandle(h);
}

std::string Read(const std::string& name) {
    HANDLE h = tool::CreateFileUtf8(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE)
        return "(none)";
    char buffer[64];
    DWORD got = 0;
    ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
    return std::string(buffer, got);
}

} // namespace

TEST(WindowsCalls, TheFamilyIsTheOneWineAnswers) {
    EXPECT_EQ(tool::IsWindows95Family(), expect95Family);
}

TEST(WindowsCalls, FilesByUtf8Names) {
    Folder folder;
    const std::string a = folder / "a.txt", b = folder / "b.txt", c = folder / "c.txt";
    Write(a, "first");
    Write(b, "second");
    EXPECT_NE(tool::GetFileAttributesUtf8(a), INVALID_FILE_ATTRIBUTES);

    EXPECT_FALSE(tool::MoveFileUtf8(a, b, false)) << "an existing target is kept";
    EXPECT_EQ(Read(b), "second");
    EXPECT_TRUE(tool::MoveFileUtf8(a, b, true));
    EXPECT_EQ(Read(b), "first");
    EXPECT_EQ(tool::GetFileAttributesUtf8(a), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(tool::MoveFileUtf8(b, c, false));
    EXPECT_EQ(Read(c), "first");

    EXPECT_TRUE(tool::DeleteFileUtf8(c));
    EXPECT_FALSE(tool::DeleteFileUtf8(c));
    EXPECT_EQ(Read(c), "(none)");
}

TEST(WindowsCalls, NamesInTheAnsiCodePageRoundTrip) {
    Folder folder;
    const std::string name = folder / "\xC3\xA9t\xC3\xA9.txt"; // "été.txt", in every ANSI page here
    Write(name, "x");
    EXPECT_EQ(Read(name), "x");
    EXPECT_TRUE(tool::DeleteFileUtf8(name));
    EXPECT_EQ(tool::AnsiToUtf8(tool::Utf8ToAnsi("Cr\xC3\xA8me")), "Cr\xC3\xA8me");
}

TEST(WindowsCalls, SameFileNameIgnoresCase) {
    EXPECT_TRUE(tool::SameFileNameUtf8("C:\\Music\\A.WAV", "c:\\music\\a.wav"));
    EXPECT_TRUE(tool::SameFileNameUtf8("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));
    EXPECT_FALSE(tool::SameFileNameUtf8("a.wav", "a.ofr"));
}

TEST(WindowsCalls, SystemErrorTextFitsInALine) {
    const std::string text = tool::SystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_EQ(tool::SystemErrorText(0x2FFFFFFF), "system error 805306367");
}

// This program again, under its own name, with Wine answering as Windows 95.
TEST(WindowsCalls, AllOfThemOnThe95Family) {
    if (expect95Family)
        GTEST_SKIP() << "this is that run";
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    Folder folder;
    const std::string copy = folder / "c.txt"; // removed with the folder
    const std::string exe = copy.substr(0, copy.size() - 5) + "tools_common_95.exe";
    ASSERT_TRUE(CopyFileA(self, exe.c_str(), FALSE));
    DWORD code = 99;
    {
        const WineVersionAnswer answer("tools_common_95.exe", "win95");
        ASSERT_TRUE(answer.Set());
        code = RunAndWait("\"" + exe + "\" " + kAs95Switch, 99);
    }
    DeleteFileA(exe.c_str());
    EXPECT_EQ(code, 0u) << "the tests failed under the win95 answer";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    expect95Family = argc == 2 && std::strcmp(argv[1], kAs95Switch) == 0;
    return RUN_ALL_TESTS();
}
