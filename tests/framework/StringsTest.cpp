// The 8-bit conversions: UTF-8 both ways with the replacements for what cannot
// be expressed, embedded NULs kept; text read from the system into a buffer that
// grows until it fits (the executable's path).
#include "framework/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// A reader that behaves as GetModuleFileNameW does for a path of `length`
// characters: the front that fits and a NUL, and the buffer's size when cut.
struct FakeModuleName {
    size_t length;
    bool fails = false;
    std::vector<DWORD> sizesAsked;

    DWORD operator()(wchar_t* buffer, DWORD size)
    {
        sizesAsked.push_back(size);
        if (fails || size == 0)
            return 0;
        const size_t copied = std::min<size_t>(length, size - 1);
        for (size_t i = 0; i < copied; ++i)
            buffer[i] = static_cast<wchar_t>(L'a' + i % 26);
        buffer[copied] = L'\0';
        return static_cast<DWORD>(length < size ? length : size);
    }
};

TEST(GrowingBuffer, ReadsTextOfEveryLengthWholeUpToTheLongestPath)
{
    const struct {
        size_t length;
        bool fails;
        size_t expected;  // characters read back; 0: empty
    } cases[] = {
        {1, false, 1},
        {259, false, 259},     // fills the first buffer but for its NUL
        {260, false, 260},     // a cut at MAX_PATH: the buffer grows
        {261, false, 261},
        {1200, false, 1200},
        {32767, false, 32767}, // the longest path the system has
        {32768, false, 0},     // longer than any path: refused, not cut
        {500, true, 0},        // the system call fails
        {0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + (c.fails ? " (fails)" : ""));
        FakeModuleName fake{c.length, c.fails, {}};
        const std::wstring text = fw::ReadIntoGrowingBuffer([&fake](wchar_t* b, DWORD n) { return fake(b, n); });
        ASSERT_EQ(text.size(), c.expected);
        for (size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(text[i], static_cast<wchar_t>(L'a' + i % 26)) << "at " << i;
        EXPECT_LE(fake.sizesAsked.back(), 32768u) << "never asks for more than the longest path";
    }
}

TEST(GrowingBuffer, ModulePathNamesThisProgram)
{
    const std::wstring path = fw::ModulePath();
    ASSERT_GT(path.size(), 4u);
    EXPECT_EQ(path.substr(path.size() - 4), L".exe");
    EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the file exists";
    EXPECT_EQ(fw::ModuleFileName(nullptr), path);
}

} // namespace
