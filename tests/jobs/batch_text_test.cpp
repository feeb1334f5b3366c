#include <gtest/gtest.h>

#include "jobs/batch_text.h"

TEST(BatchText, DoublesPercentAndTrailingBackslashesOnlyWhereAsked) {
    struct Case {
        const char* in;
        const char* quoted;
        const char* argument;
    } cases[] = {
        {"plain", R"("plain")", R"("plain")"},
        {"", R"("")", R"("")"},
        {"50%.wav", R"("50%%.wav")", R"("50%%.wav")"},
        {"%PATH%", R"("%%PATH%%")", R"("%%PATH%%")"},
        {R"(C:\)", R"("C:\")", R"("C:\\")"},
        {R"(a\\)", R"("a\\")", R"("a\\\\")"},
        {R"(a\b)", R"("a\b")", R"("a\b")"},
        {"R&B ^ (x) <>| !", R"("R&B ^ (x) <>| !")", R"("R&B ^ (x) <>| !")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BatchQuoted(c.in), c.quoted) << c.in;
        EXPECT_EQ(BatchQuotedArgument(c.in, 1252), c.argument) << c.in;
    }
}
