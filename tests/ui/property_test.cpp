#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/property.h"

TEST(ParsePropertyPath, TakesTheItemNumberOutOfTheKey) {
    struct Case {
        const char* what;
        const char* name;
        std::string key;
        std::optional<int> item;
        std::string text;
    } cases[] = {
        {"plain name in lower case", "Caption", "caption", std::nullopt, "caption"},
        {"dotted name", "ColumnHeaders.Count", "columnheaders.count", std::nullopt,
         "columnheaders.count"},
        {"item path", "ColumnHeaders.Item(3).Width", "columnheaders.item().width", 3,
         "columnheaders.item(3).width"},
        {"item in the middle of a band path", "bands.item(12).newrow", "bands.item().newrow", 12,
         "bands.item(12).newrow"},
        {"item at the end", "List(0)", "list()", 0, "list(0)"},
        {"negative item, for the getter to refuse", "Item(-1).Width", "item().width", -1,
         "item(-1).width"},
    };
    for (const Case& c : cases) {
        const auto path = ui::ParsePropertyPath(c.name);
        ASSERT_TRUE(path) << c.what;
        EXPECT_EQ(path->Key, c.key) << c.what;
        EXPECT_EQ(path->Item, c.item) << c.what;
        EXPECT_EQ(ui::PathText(*path), c.text) << c.what;
    }
}

TEST(ParsePropertyPath, RefusesWhatNoTableCanHold) {
    struct Case {
        const char* what;
        const char* name;
    } cases[] = {
        {"empty", ""},
        {"item without a number, which would reach an item row", "Bands.Item().NewRow"},
        {"two items", "a.item(1).b.item(2)"},
        {"not a number", "Item(x).Width"},
        {"blank in the number", "Item( 1).Width"},
        {"number too large", "Item(99999999999).Width"},
        {"open parenthesis only", "Item(1.Width"},
        {"closing parenthesis only", "Item1).Width"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ui::ParsePropertyPath(c.name)) << c.what;
}
