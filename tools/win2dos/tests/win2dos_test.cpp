// win2dos.exe itself under Wine (ANSI code page 1252, OEM code page 437).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "child_process.h"

namespace {

std::string g_win2dos; // the program, from the command line

std::string TempFile(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program; its exit status, and what it wrote to standard error
// when errors is given.
DWORD RunWin2dos(const std::string& arguments, std::string* errors = nullptr) {
    const std::string errorFile = TempFile("win2dos errors.txt");
    HANDLE error = nullptr;
    if (errors) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        error = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    const DWORD code = RunAndWait("\"" + g_win2dos + "\" " + arguments, 0xFFFFFFFF,
                                  error != INVALID_HANDLE_VALUE ? error : nullptr);
    if (error && error != INVALID_HANDLE_VALUE)
        CloseHandle(error);
    if (errors) {
        *errors = Read(errorFile);
        DeleteFileA(errorFile.c_str());
    }
    return code;
}

} // namespace

TEST(Win2dos, ConvertsToTheOemCodePageKeepingLengthAndLineEnds) {
    ASSERT_EQ(GetACP(), 1252u);
    ASSERT_EQ(GetOEMCP(), 437u);
    // é ü ä ß ñ É, then € and the undefined 0x81, which code page 437 lacks.
    const std::string ansi = "@echo off\r\necho Caf\xe9 \xfc\xe4\xdf \xf1 \xc9\r\n\r\n"
                             "echo \x80\x81\r\nno line end";
    const std::string oem = "@echo off\r\necho Caf\x82 \x81\x84\xe1 \xa4 \x90\r\n\r\n"
                            "echo ??\r\nno line end";
    const std::string path = TempFile("win2dos test \xe9.bat");
    std::ofstream(path, std::ios::binary) << ansi;
    EXPECT_EQ(RunWin2dos("\"" + path + "\""), 0u);
    EXPECT_EQ(Read(path), oem);
    DeleteFileA(path.c_str());
}

TEST(Win2dos, AMissingFileAndABadCommandLineAreErrors) {
    EXPECT_EQ(RunWin2dos("\"" + TempFile("no such file.bat") + "\""), 1u);
    EXPECT_EQ(RunWin2dos(""), 2u) << "a bad command line";
    EXPECT_EQ(RunWin2dos("--version"), 0u);
}

// Files that are no scripts, or may not be written, are refused with a
// reason of the tool's own and left as they were.
TEST(Win2dos, RefusesFilesItMustNotConvert) {
    using namespace std::string_literals;
    struct Case {
        const char* What;
        std::string Bytes;
        bool ReadOnly;
        DWORD Size; // extended to this size (sparse) when not 0
        const char* Reason;
    } cases[] = {
        {"read-only, also for root", "echo Caf\xe9\r\n", true, 0, "the file is read-only"},
        {"NUL bytes", "@echo off\r\n\0echo \xe9\r\n"s, false, 0,
         "the file holds NUL bytes: not a text file"},
        {"UTF-16", "\xff\xfe@\0e\0\xe9\0"s, false, 0, "the file holds NUL bytes: not a text file"},
        {"larger than 256 MiB", "echo Caf\xe9\r\n", false, (256u << 20) + 1,
         "the file is larger than 256 MiB: not a script"},
    };
    const std::string path = TempFile("win2dos refused.bat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        if (c.Size) {
            HANDLE h =
                CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            SetFilePointer(h, static_cast<LONG>(c.Size), nullptr, FILE_BEGIN);
            SetEndOfFile(h);
            CloseHandle(h);
        }
        if (c.ReadOnly) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        std::string errors;
        EXPECT_EQ(RunWin2dos("\"" + path + "\"", &errors), 1u);
        EXPECT_EQ(errors, "win2dos: " + path + ": " + c.Reason + "\r\n");
        std::ifstream in(path, std::ios::binary);
        std::string head(c.Bytes.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.Bytes);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        EXPECT_EQ(data.nFileSizeLow, c.Size ? c.Size : c.Bytes.size());
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: win2dos_tests WIN2DOS_EXE\n");
        return 2;
    }
    g_win2dos = argv[1];
    return RUN_ALL_TESTS();
}
