// Our own lead-byte tables against the system's, for every page that can be
// the ANSI code page of a Windows: the walk over names must split a text as
// the system does.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "files/ansi_chars.h"

TEST(LeadBytes, EveryAnsiPageSplitsTwoBytesAsTheSystemDoes) {
    for (unsigned codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u,
                              1255u, 1256u, 1257u, 1258u}) {
        ASSERT_TRUE(IsValidCodePage(codePage)) << codePage;
        for (int first = 1; first < 256; ++first) {
            const char lead = static_cast<char>(first);
            ASSERT_EQ(IsLeadByte(codePage, lead), IsDBCSLeadByteEx(codePage, first) != FALSE)
                << codePage << " " << first;
            for (int second = 0; second < 256; ++second) {
                const char text[] = {lead, static_cast<char>(second), '\0'};
                const std::size_t system = CharNextExA(codePage, text, 0) - text;
                ASSERT_EQ(NextChar(std::string_view(text, 2), 0, codePage), system)
                    << codePage << " " << first << " " << second;
            }
        }
    }
}
