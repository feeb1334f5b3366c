#include <gtest/gtest.h>

#include "jobs/version_flags.h"

TEST(VersionFlags, AnswersForTheReleasesNumbers) {
    struct Case {
        const char* release;
        OsVersion version;
        VersionFlags flags;
    } cases[] = {
        // NT4, 95, 98+, ME, 2000, XP, NT after XP
        {"Windows 95", {1, 4, 0}, {false, true, false, false, false, false}},
        {"Windows 98", {1, 4, 10}, {false, false, true, false, false, false}},
        {"Windows ME", {1, 4, 90}, {false, false, true, true, false, false}},
        {"Windows NT 4.0", {2, 4, 0}, {true, false, false, false, false, false}},
        {"Windows 2000", {2, 5, 0}, {false, false, false, false, true, false}},
        {"Windows XP", {2, 5, 1}, {false, false, false, false, false, true}},
        {"Server 2003", {2, 5, 2}, {false, false, false, false, false, false, true}},
        {"Vista", {2, 6, 0}, {false, false, false, false, false, false, true}},
        {"Windows 7", {2, 6, 1}, {false, false, false, false, false, false, true}},
        {"Windows 10", {2, 10, 0}, {false, false, false, false, false, false, true}},
        {"NT with 4.10 counts as NT 4 and as 98",
         {2, 4, 10},
         {true, false, true, false, false, false}},
        {"95 family above 4", {1, 5, 0}, {false, false, true, false, false, false}},
        {"unknown platform 4.1", {3, 4, 1}, {false, false, true, false, false, false}},
        {"NT 3.51", {2, 3, 51}, {}},
        {"95 family 5.2 is not NT", {1, 5, 2}, {false, false, true, false, false, false}},
        {"Win32s", {0, 3, 10}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionFlagsFor(c.version), c.flags) << c.release;
}
