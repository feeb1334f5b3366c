#include <gtest/gtest.h>

#include "command_line.h"

TEST(CommandLine, TheScriptsLineIsUnderstood) {
    const auto parsed =
        ParseCommandLine({"--nocheck", "--force", "ape2", "--auto", "--scheme", "N - T", "--album",
                          "Live", "--artist", "Band", "--year", "2003", "--genre", "Rock",
                          "--comment", "C:\\", "-t", "Key=a=b", "D:\\Out\\track01.ofr"});
    ASSERT_EQ(parsed.Error, "");
    const TagRequest& r = parsed.Request;
    EXPECT_TRUE(r.NoCheck && r.Auto && r.HasScheme);
    EXPECT_EQ(r.Scheme, "N - T");
    using V = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(r.Values, (V{{"Album", "Live"},
                           {"Artist", "Band"},
                           {"Year", "2003"},
                           {"Genre", "Rock"},
                           {"Comment", "C:\\"},
                           {"Key", "a=b"}}));
    EXPECT_EQ(r.Targets, std::vector<std::string>{"D:\\Out\\track01.ofr"});
}

TEST(CommandLine, MistakesAreClearErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* error; // the start of the message
    } cases[] = {
        {{"--frobnicate", "a.ofr"}, "unknown option --frobnicate"},
        {{"--artist"}, "--artist needs a value"},
        {{"--force", "id3", "a.ofr"}, "--force \"id3\": the only tag type"},
        {{"-t", "NoEquals", "a.ofr"}, "-t \"NoEquals\": expected Key=Value"},
        {{"-t", "TAG=x", "a.ofr"}, "\"TAG\" is no valid key"},
        {{"--auto"}, "no file given"},
        {{"a.ofr"}, "nothing to do"},
        {{"--remove", "--artist", "x", "a.ofr"}, "--remove takes the tag off"},
        {{"--title", "\xff", "a.ofr"}, "an argument is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        EXPECT_EQ(parsed.Error.substr(0, std::string(c.error).size()), c.error) << c.args[0];
    }
}

TEST(CommandLine, HelpNeedsNoFileAndDashDashEndsOptions) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).Request.Help);
    const auto parsed = ParseCommandLine({"--list", "--", "-odd.ofr"});
    EXPECT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Request.Targets, std::vector<std::string>{"-odd.ofr"});
}
