#pragma once
#include <string>
#include <string_view>

namespace orv {

// Text inside the system is single-byte Windows-1252; UTF-8 only at the platform edge.
std::string Cp1252ToUtf8(std::string_view text);
// Characters with no single-byte form are dropped.
std::string Utf8ToCp1252(std::string_view text);
// The Unicode code point of one Windows-1252 byte (undefined bytes map to themselves).
char32_t Cp1252ToUnicode(unsigned char c);
// The Windows-1252 byte of a code point, or -1 when it has none.
int UnicodeToCp1252(char32_t cp);

// Case mapping of the code page, accented letters included.
char UpperChar(char c);
char LowerChar(char c);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
// 1-based position of `find` in `text` from `start` without regard to case, 0 when none.
size_t InStrNoCase(size_t start, std::string_view text, std::string_view find);

// Trims blanks (spaces only) at both ends, as the system's Trim does.
std::string Trim(std::string_view text);

} // namespace orv
