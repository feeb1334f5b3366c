#pragma once
#include <string>
#include <string_view>

// UTF-8 and UTF-16 conversions of our own: Windows 95 knows no CP_UTF8, and
// the native build needs the same rules.

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Latin-1 (ISO 8859-1) to UTF-8, for old tags that stored 8-bit text.
std::string Latin1ToUtf8(std::string_view text);
