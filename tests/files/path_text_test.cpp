#include <gtest/gtest.h>

#include "files/path_text.h"

using namespace std::string_literals;

TEST(TrimControlChars, StripsSpacesAndLineControlsAtTheEnds) {
    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"empty", "", ""},
        {"spaces only", "    ", ""},
        {"controls only", "\r\n\0\n\r"s, ""},
        {"spaces around controls", "  \r\nx\n\0  "s, "x"},
        {"second run survives behind a space", "\r\n \r\nx", "\r\nx"},
        {"trailing run then space", "x\r\n ", "x"},
        {"tabs stay", "\tx\t", "\tx\t"},
        {"inside untouched", " a \r\n\0 b "s, "a \r\n\0 b"s},
        {"other blanks stay", "\vx\f", "\vx\f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimControlChars(c.in, 1252), c.out) << c.what;
}

TEST(PathPart, SplitsTheFileNameLikeTheWorkedExamples) {
    struct Case {
        std::string path, name, base, ext, dotExt, dir;
    } cases[] = {
        {R"(C:\a\b.c.wav)", "b.c.wav", "b.c", "wav", ".wav", R"(C:\a\)"},
        {"b.wav", "b.wav", "b", "wav", ".wav", ""},
        {R"(C:\dir\noext)", "noext", "noext", "", ".", R"(C:\dir\)"},
        {"http://x/y.ofr", "y.ofr", "y", "ofr", ".ofr", "http://x/"},
        {"http://x", "", "", "", ".", "http://x/"},
        {R"(C:\dir\)", "", "", "", ".", R"(C:\dir\)"},
        {"C:/a/b.wav", "b.wav", "b", "wav", ".wav", R"(C:/a/\)"},
        {R"(x\abc.)", "abc.", "abc", "", ".", R"(x\)"},
        {"", "", "", "", ".", ""},
        {"HTTP://x/y.ofr", "y.ofr", "y", "ofr", ".ofr", R"(HTTP://x/\)"},
        {R"(C:\m\.wav)", ".wav", "", "wav", ".wav", R"(C:\m\)"},
        {R"(http://h/d\f.wav)", "f.wav", "f", "wav", ".wav", R"(http://h/d\/)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathPart(c.path, 1, 1252), c.name) << c.path;
        EXPECT_EQ(PathPart(c.path, 2, 1252), c.base) << c.path;
        EXPECT_EQ(PathPart(c.path, 3, 1252), c.ext) << c.path;
        EXPECT_EQ(PathPart(c.path, 4, 1252), c.dotExt) << c.path;
        EXPECT_EQ(DirectoryOf(c.path, 1252), c.dir) << c.path;
    }
}

TEST(PathPart, PartsOutsideOneToFourAreEmpty) {
    for (int part : {0, 5, -1, 32767, -32768}) {
        EXPECT_EQ(PathPart(R"(C:\a\b.wav)", part, 1252), "") << part;
        EXPECT_EQ(PathPart("", part, 1252), "") << part;
    }
}

TEST(AddBackslash, AddsOnlyWhenMissing) {
    EXPECT_EQ(AddBackslash("", 1252), "\\");
    EXPECT_EQ(AddBackslash(R"(C:\dir\)", 1252), R"(C:\dir\)");
    EXPECT_EQ(AddBackslash("C:/dir/", 1252), R"(C:/dir/\)");
    EXPECT_EQ(AddBackslash(R"(C:\dir)", 1252), R"(C:\dir\)");
}

// A lead byte takes the byte after it, whatever it is, as the system reads a
// text: only a NUL or the end of the text leaves it alone.
TEST(DoubleBytePages, ALeadByteHoldsTheByteAfterIt) {
    struct Case {
        unsigned codePage;
        std::string in, trimmed, backslashed;
    } cases[] = {
        {932, "x\x81 ", "x\x81 ", "x\x81 \\"},     {1252, "x\x81 ", "x\x81", "x\x81 \\"},
        {932, "x\x81\0"s, "x\x81", "x\x81\0\\"s},  {932, "x\x81", "x\x81", "x\x81\\"},
        {936, "\xfe\r\n", "\xfe\r", "\xfe\r\n\\"}, {949, "\xfe\\", "\xfe\\", "\xfe\\\\"},
        {950, "\xff\\", "\xff\\", "\xff\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimControlChars(c.in, c.codePage), c.trimmed) << c.codePage << " " << c.in;
        EXPECT_EQ(AddBackslash(c.in, c.codePage), c.backslashed) << c.codePage << " " << c.in;
    }
}
