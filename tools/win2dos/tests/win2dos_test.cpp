// win2dos.exe itself under Wine (ANSI code page 1252, OEM code page 437).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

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

DWORD RunWin2dos(const std::string& arguments) {
    std::string line = "\"" + g_win2dos + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 0xFFFFFFFF;
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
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

TEST(Win2dos, MissingFileIsAnError) {
    EXPECT_EQ(RunWin2dos("\"" + TempFile("no such file.bat") + "\""), 1u);
    EXPECT_EQ(RunWin2dos(""), 1u);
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
