#include <gtest/gtest.h>

#include "progress_text.h"

using namespace ofr_cli;

TEST(ProgressText, TheNameIsShortenedFromTheLeftToFitTheLine) {
    const std::string tail = "   42%  10.0x  0:08 left";
    struct Case {
        const char* What;
        std::string Name;
        std::string Shown;
    } cases[] = {
        {"a short name stays whole", "song.wav", "song.wav"},
        {"a long path keeps its end", std::string(40, 'a') + "\\" + std::string(30, 'b') + ".wav",
         "..." + std::string(15, 'a') + "\\" + std::string(30, 'b') + ".wav"},
        // Characters, not bytes: each "é" is two bytes and one column.
        {"accents count once", std::string(60, 'x') + "\xc3\xa9\xc3\xa9.wav",
         "..." + std::string(44, 'x') + "\xc3\xa9\xc3\xa9.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // 42 % after 6 s of a file of 142.857 s of audio: 10x, 8 s left.
        const std::string line = ProgressText(c.Name, 0.42, 6, 6 * 10 / 0.42);
        EXPECT_EQ(line, "  " + c.Shown + tail);
        EXPECT_LE(Characters(line), 79u);
    }
}

TEST(ProgressText, TheStartShowsOnlyThePerCent) {
    EXPECT_EQ(ProgressText("a.wav", 0, 0, 10), "  a.wav    0%");
    EXPECT_EQ(MinutesAndSeconds(61.4), "1:01");
    EXPECT_EQ(LastCharacters("abcdef", 5), "...ef");
}
