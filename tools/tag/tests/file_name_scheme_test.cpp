#include <gtest/gtest.h>

#include "file_name_scheme.h"

namespace {

// The values as "Key=value" joined by "|", for compact expectations.
std::string Text(const NameValues& values) {
    std::string out;
    for (const auto& [field, value] : values)
        out += (out.empty() ? "" : "|") + std::string(FieldKey(field)) + "=" + value;
    return out;
}

} // namespace

TEST(FileNameScheme, CommonSchemesAreDetected) {
    struct Case {
        const char* name;
        const char* scheme; // "" when none fits
        const char* values;
    } cases[] = {
        {"01 - Intro", "N - T", "Track=1|Title=Intro"},
        {"Band - Song", "A - T", "Artist=Band|Title=Song"},
        {"Band - Live - 03 - Song", "A - L - N - T", "Artist=Band|Album=Live|Track=3|Title=Song"},
        {"07. Song", "N. T", "Track=7|Title=Song"},
        {"Band - 12 - Song", "A - N - T", "Artist=Band|Track=12|Title=Song"},
        {"Band - Song - Remix", "A - T", "Artist=Band|Title=Song - Remix"},
        {"Band - 01 - Song - Part 2", "A - N - T", "Artist=Band|Track=1|Title=Song - Part 2"},
        {"01 - Song - Live", "N - T", "Track=1|Title=Song - Live"},
        {"Caf\xc3\xa9 Tacuba - 00 - \xc3\x89xito", "A - N - T",
         "Artist=Caf\xc3\xa9 Tacuba|Track=0|Title=\xc3\x89xito"},
        {"track01", "", ""},
        {" - Song", "", ""},
        {"Band - ", "", ""},
    };
    for (const Case& c : cases) {
        const auto detected = DetectScheme(c.name);
        EXPECT_EQ(detected ? detected->Text : "", c.scheme) << c.name;
        EXPECT_EQ(detected ? Text(detected->Values) : "", c.values) << c.name;
    }
}

TEST(FileNameScheme, CustomSchemes) {
    struct Case {
        const char* scheme;
        const char* name;
        const char* values; // "-" when the name does not fit
    } cases[] = {
        {"A - L (Y) - NN - T", "Band - Live (2003) - 04 - Song",
         "Artist=Band|Album=Live|Year=2003|Track=4|Title=Song"},
        {"N_T", "05_Song_Two", "Track=5|Title=Song_Two"},
        {"X - N - T", "CD1 - 02 - Song", "Track=2|Title=Song"},
        {"T [G] {C}", "Song [Rock] {live take}", "Title=Song|Genre=Rock|Comment=live take"},
        {"NT", "12Song", "Track=12|Title=Song"},
        {"Y - T", "03 - Song", "Year=03|Title=Song"},
        {"Y - T", "Late - Song", "-"},
        {"N - T", "Song", "-"},
        {"A - T", "Band-Song", "-"},
    };
    for (const Case& c : cases) {
        const auto scheme = ParseScheme(c.scheme);
        ASSERT_TRUE(scheme) << c.scheme;
        const auto values = MatchScheme(*scheme, c.name);
        EXPECT_EQ(values ? Text(*values) : "-", c.values) << c.scheme << " on " << c.name;
    }
}

TEST(FileNameScheme, SchemesWithoutFieldsAreRefused) {
    EXPECT_FALSE(ParseScheme(""));
    EXPECT_FALSE(ParseScheme(" - "));
    EXPECT_TRUE(ParseScheme("X"));
}

TEST(FileNameScheme, HostileNamesStayCheap) {
    const std::string name(250, '-');
    const auto scheme = ParseScheme("A-L-T-C-G-X-A-L-T-C-G-Xq");
    EXPECT_FALSE(MatchScheme(*scheme, name));
}

TEST(FileNameScheme, BaseNameDropsFolderAndExtension) {
    EXPECT_EQ(BaseNameOf("C:\\Music\\01 - Song.ofr"), "01 - Song");
    EXPECT_EQ(BaseNameOf("/music/a.b.wav"), "a.b");
    EXPECT_EQ(BaseNameOf("dir.x\\name"), "name");
    EXPECT_EQ(BaseNameOf(".hidden"), ".hidden");
}
