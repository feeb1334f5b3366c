#include <gtest/gtest.h>

#include "utf.h"

TEST(Utf, ValidAndMalformedUtf8) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", true},         {"Caf\xc3\xa9", true},
        {"\xe2\x82\xac", true},  {"\xf0\x9f\x8e\xb5", true},
        {"\xc3", false},         {"\xc0\xaf", false},
        {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
        {"\xe9t\xe9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Utf, RoundTripsThroughUtf16) {
    const std::string text = "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5";
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83C, 0xDFB5}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xef\xbf\xbdx");
    EXPECT_EQ(Latin1ToUtf8("\xe9"), "\xc3\xa9");
}
