#include <gtest/gtest.h>

#include "files/open_answer.h"

using namespace std::string_literals;

namespace {

// The dialog's file buffer: the answer, then the rest of the buffer's NULs.
std::string Buffer(const std::string& answer, std::size_t size = 64) {
    std::string buffer = answer;
    buffer.resize(std::max(size, answer.size()), '\0');
    return buffer;
}

} // namespace

TEST(ReadOpenFileAnswer, ReadsTheSingleAndTheMultipleForm) {
    struct Case {
        const char* what;
        std::string buffer;
        std::size_t offset;
        std::string title;
        std::string directory;
        std::vector<std::string> files;
    } cases[] = {
        {"one file", Buffer(R"(C:\Music\a.wav)"), 9, "a.wav", R"(C:\Music\)", {"a.wav"}},
        {"one file in a root", Buffer(R"(C:\a b.ofr)"), 3, "a b.ofr", R"(C:\)", {"a b.ofr"}},
        {"three files",
         Buffer("C:\\Music\0a.wav\0b.wav\0c.ofr\0\0"s),
         9,
         "",
         R"(C:\Music)",
         {"a.wav", "b.wav", "c.ofr"}},
        {"several in a root",
         Buffer("C:\\\0a.wav\0b.wav\0\0"s),
         4,
         "",
         R"(C:\)",
         {"a.wav", "b.wav"}},
        // A title buffer that the dialog left as it was reads as several files.
        {"title of spaces and NULs",
         Buffer("D:\\x\0y.wav\0z.wav\0\0"s),
         5,
         "  \0 "s,
         R"(D:\x)",
         {"y.wav", "z.wav"}},
        {"names with spaces, kept untrimmed",
         Buffer("E:\\m\0 a .wav\0b\0\0"s),
         5,
         "",
         R"(E:\m)",
         {" a .wav", "b"}},
        {"answer filling the buffer exactly", "F:\\d\0a\0b\0\0"s, 5, "", R"(F:\d)", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = ReadOpenFileAnswer(c.buffer, c.offset, c.title);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->Cancelled);
        EXPECT_EQ(answer->Directory, c.directory);
        EXPECT_EQ(answer->Files, c.files);
        EXPECT_EQ(answer->Count(), static_cast<int>(c.files.size()));
    }
}

// A selection cut to the size of the buffer has no end: nothing of it is taken.
TEST(ReadOpenFileAnswer, RefusesAnAnswerWithoutItsEnd) {
    struct Case {
        const char* what;
        std::string buffer;
        std::size_t offset;
        std::string title;
    } cases[] = {
        {"several names cut in the last one", "C:\\M\0a.wav\0b.wav\0c.w"s, 5, ""},
        {"several names cut after a name's NUL", "C:\\M\0a.wav\0b.wav\0"s, 5, ""},
        {"one path without its NUL", R"(C:\M\a.wav)", 5, "a.wav"},
        {"an offset past the path", Buffer(R"(C:\a.wav)"), 20, "a.wav"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadOpenFileAnswer(c.buffer, c.offset, c.title)) << c.what;
}

TEST(OpenFileResult, StartsCancelledAndEmpty) {
    const OpenFileResult result;
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(result.Count(), 0);
    EXPECT_EQ(result.Directory, "");
}

TEST(CentredStart, RoundsAHalfToTheEvenNeighbour) {
    struct Case {
        int start, length, window, expected;
    } cases[] = {
        {100, 501, 300, 200},                      // 100 + 250.5 - 150 = 200.5
        {100, 503, 300, 202},                      // 201.5
        {0, 1280, 300, 490},  {0, 1280, 301, 490}, // 489.5
        {0, 1024, 1, 512},                         // 511.5
        {0, 200, 400, -100},                       // larger than the span
        {-50, 101, 0, 0},                          // -50 + 50.5 = 0.5
        {-50, 103, 0, 2},                          // 1.5
        {-50, 99, 0, 0},                           // -0.5
        {-50, 97, 0, -2},                          // -1.5
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredStart(c.start, c.length, c.window), c.expected)
            << c.start << " + " << c.length << " / 2 - " << c.window << " / 2";
}
