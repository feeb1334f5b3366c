#include <gtest/gtest.h>

#include "jobs/tag_command.h"

namespace {
const std::string kTarget = R"("D:\Out\a.ofr")";
const std::string kHead = "Tag.exe --nocheck --force ape2 --auto";
} // namespace

TEST(BuildTagCommand, LinesForTheFieldCases) {
    struct Case {
        const char* what;
        TagSettings settings;
        std::string line;
    } cases[] = {
        {"all empty", {}, kHead + " " + kTarget},
        {"fields in fixed order",
         {.Artist = "Band", .Album = "Live", .Year = "2003", .Genre = "Rock", .Comment = "Nice"},
         kHead +
             R"( --album "Live" --artist "Band" --year "2003" --genre "Rock" --comment "Nice" )" +
             kTarget},
        {"only a comment", {.Comment = "hi"}, kHead + R"( --comment "hi" )" + kTarget},
        {"other options on but empty", {.UseOtherOptions = true}, kHead + "  " + kTarget},
        {"other options off are not passed", {.OtherOptions = "--x"}, kHead + " " + kTarget},
        {"other options as typed",
         {.UseOtherOptions = true, .OtherOptions = R"(-t "K=50%")"},
         kHead + R"( -t "K=50%" )" + kTarget},
        {"custom scheme keeps --auto",
         {.AutoScheme = false, .Scheme = "N - T"},
         kHead + R"( --scheme "N - T" )" + kTarget},
        {"custom scheme empty", {.AutoScheme = false}, kHead + R"( --scheme "" )" + kTarget},
        {"percent doubled, trailing backslash doubled",
         {.Artist = "100% Pure", .Comment = R"(C:\)", .AutoScheme = false, .Scheme = R"(X\)"},
         kHead + R"( --scheme "X\\" --artist "100%% Pure" --comment "C:\\" )" + kTarget},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildTagCommand(c.settings, BuildTagArguments(c.settings, 1252), kTarget, 1252),
                  c.line)
            << c.what;
}

TEST(TagValuesHoldQuote, FieldsAndTheCustomSchemeOnly) {
    TagSettings s;
    EXPECT_FALSE(TagValuesHoldQuote(s));
    s.Album = R"(12" Single & B-side)";
    EXPECT_TRUE(TagValuesHoldQuote(s));
    s = {};
    s.OtherOptions = R"(-t "A=B")";
    s.UseOtherOptions = true;
    EXPECT_FALSE(TagValuesHoldQuote(s)) << "other options are typed on purpose";
    s = {};
    s.Scheme = R"(")";
    EXPECT_FALSE(TagValuesHoldQuote(s)) << "the scheme is not passed with auto detection";
    s.AutoScheme = false;
    EXPECT_TRUE(TagValuesHoldQuote(s));
}
