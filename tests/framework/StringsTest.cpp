// The 8-bit conversions: UTF-8 both ways with the replacements for what cannot
// be expressed, embedded NULs kept.
#include "framework/Strings.h"

#include <gtest/gtest.h>

namespace {

std::wstring W(const wchar_t* s, size_t n) { return std::wstring(s, n); }
std::string N(const char* s, size_t n) { return std::string(s, n); }

TEST(Utf8, WideToUtf8)
{
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"svname=1", "svname=1"},
        {L"1\x533A", "1\xE5\x8C\xBA"},
        {W(L"a\0b", 3), N("a\0b", 3)},
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},            // a surrogate pair
        {L"a\xD800" L"b", "a\xEF\xBF\xBD" "b"},           // an unpaired high surrogate
        {L"\xDC00", "\xEF\xBF\xBD"},                      // an unpaired low surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::NarrowText(c.wide, CP_UTF8), c.utf8) << testing::PrintToString(c.wide);
}

TEST(Utf8, Utf8ToWide)
{
    const struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"\xE5\x8C\xBA", L"\x533A"},
        {N("a\0b", 3), W(L"a\0b", 3)},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},
        {"\xC3\x28", L"\xFFFD("},  // a lead byte without its continuation
        {"x\xFF", L"x\xFFFD"},     // a byte that never starts a character
        {"\xC0\xAF", L"\xFFFD\xFFFD"},  // an overlong '/' is not read as '/'
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::WideText(c.utf8, CP_UTF8), c.wide) << testing::PrintToString(c.utf8);
    // A sequence cut short at the end is replaced, never read past.
    const std::wstring cut = fw::WideText("ab\xE4\xB8", CP_UTF8);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(0, 2), L"ab");
    for (size_t i = 2; i < cut.size(); ++i)
        EXPECT_EQ(cut[i], L'\xFFFD');
}

} // namespace
