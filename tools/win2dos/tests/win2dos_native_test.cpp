#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <iterator>

#include <sys/stat.h>

#include "oem_convert.h"

namespace {
// Windows-1252 text with CR LF line ends, and the same in code page 437.
const std::string kAnsi = "echo Caf\xe9 \xfc\xe4\xdf \xf1 \xc9\r\n\r\nend \x80\n";
const std::string kOem = "echo Caf\x82 \x81\x84\xe1 \xa4 \x90\r\n\r\nend ?\n";
} // namespace

TEST(Win2dosNative, ConvertsByteForByte) {
    std::string bytes = kAnsi;
    ConvertBytes(bytes, AnsiToOemTable());
    EXPECT_EQ(bytes, kOem);
}

TEST(Win2dosNative, ConvertsAFileInPlace) {
    const std::string path = testing::TempDir() + "win2dos_native.txt";
    std::ofstream(path, std::ios::binary) << kAnsi;
    std::string reason;
    ASSERT_TRUE(ConvertFileInPlace(path, AnsiToOemTable(), &reason)) << reason;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOem);
    std::remove(path.c_str());
    EXPECT_FALSE(ConvertFileInPlace(path, AnsiToOemTable(), &reason));
    EXPECT_FALSE(reason.empty());
}

// Files that must not be converted come back with the reason, as they were.
TEST(Win2dosNative, RefusesFilesThatAreNotScriptsLeavingThemAsTheyWere) {
    using namespace std::string_literals;
    struct Case {
        const char* What;
        std::string Bytes;
        mode_t Mode;
        std::uintmax_t Size; // made sparse to this size when not 0
        const char* Reason;
    } cases[] = {
        {"read-only, also for root", kAnsi, 0444, 0, kReadOnlyReason},
        {"NUL bytes", "@echo off\r\n\0echo \xe9\r\n"s, 0644, 0,
         "the file holds NUL bytes: not a text file"},
        {"UTF-16", "\xff\xfe@\0e\0\xe9\0"s, 0644, 0, "the file holds NUL bytes: not a text file"},
        {"larger than 256 MiB", kAnsi, 0644, kLargestFile + 1, kTooLargeReason},
    };
    const std::string path = testing::TempDir() + "win2dos_refused.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::remove(path.c_str());
        std::ofstream(path, std::ios::binary) << c.Bytes;
        if (c.Size)
            std::filesystem::resize_file(path, c.Size);
        chmod(path.c_str(), c.Mode);
        std::string reason;
        EXPECT_FALSE(ConvertFileInPlace(path, AnsiToOemTable(), &reason));
        EXPECT_EQ(reason, c.Reason);
        std::ifstream in(path, std::ios::binary);
        std::string head(c.Bytes.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.Bytes);
        EXPECT_EQ(std::filesystem::file_size(path), c.Size ? c.Size : c.Bytes.size());
        chmod(path.c_str(), 0644);
    }
    std::remove(path.c_str());
}
