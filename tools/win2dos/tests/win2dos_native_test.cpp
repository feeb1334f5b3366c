#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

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
