// Bad input for the update log's lines: messages hold whatever a server, an
// error text or a file's version resource put in them. A line holds the message
// up to its first NUL and nothing after it, with its control characters as
// visible escapes, so one message is always one line; a written line is exactly
// the formatted line and its line end.
#include "badinput/BadInput.h"
#include "update/UpdateLog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <algorithm>

using namespace badinput;
using namespace testing_support;

namespace {

const std::wstring kHead = L"2026-12-13 22: 5: 7 : \tUpdateModule\t";

std::tm SomeTime()
{
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 13;
    t.tm_hour = 22;
    t.tm_min = 5;
    t.tm_sec = 7;
    return t;
}

bool IsControl(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The escape a reader sees for control character `c`.
std::wstring Escape(wchar_t c)
{
    switch (c) {
    case L'\r': return L"\\r";
    case L'\n': return L"\\n";
    case L'\t': return L"\\t";
    default: {
        const wchar_t* hex = L"0123456789ABCDEF";
        return std::wstring{L'\\', L'x', hex[(c >> 4) & 0xF], hex[c & 0xF]};
    }
    }
}

// What a line holds of `message`: the message up to its first NUL, each
// control character as its escape, nothing else changed, and no control
// character left to break the line.
void CheckLoggedText(const std::wstring& message, const std::wstring& logged)
{
    std::wstring expected;
    for (const wchar_t c : message.substr(0, message.find(L'\0')))
        expected += IsControl(c) ? Escape(c) : std::wstring(1, c);
    ASSERT_EQ(logged, expected);
    ASSERT_TRUE(std::none_of(logged.begin(), logged.end(), IsControl));
}

// The line formatted for `message`, and the line written for it to a new log.
void CheckMessage(const std::wstring& message, const TempDir& dir)
{
    SCOPED_TRACE(Show(message));
    const std::tm t = SomeTime();
    const std::wstring line = update::FormatUpdateLogLine(&t, message);
    ASSERT_EQ(line.substr(0, kHead.size()), kHead);
    const std::wstring logged = line.substr(kHead.size());
    CheckLoggedText(message, logged);

    const std::wstring log = dir / L"update.log";
    ::DeleteFileW(log.c_str());
    ASSERT_EQ(update::AppendUpdateLogLine(log, message), 0);
    const std::wstring written = Utf16Text(ReadBytes(log));
    // Date and time are the clock's; what follows them is the message's.
    ASSERT_GE(written.size(), 19u);
    ASSERT_EQ(written.substr(19), kHead.substr(19) + logged + L"\r\n");
}

TEST(BadLogMessages, NastyMessagesAreOneLineEndingAtTheirFirstNul)
{
    using namespace std::string_literals;
    TempDir dir;
    const std::wstring messages[] = {
        L""s,
        L"\0"s,
        L"\0after"s,
        L"Server response check version msg:-1\0http://127.0.0.1/x.exe"s,
        L"a\0b\0c"s,
        L"ends with a NUL\0"s,
        L"a\r\nb\0\r\n"s,
        L"\xD800 half a pair\0\xDC00"s,
        L"区\0区"s,
        std::wstring(70000, L'x') + L'\0' + std::wstring(10, L'y'),
        L"%ls %d %n\0%s"s,
    };
    for (const auto& m : messages) {
        CheckMessage(m, dir);
        if (HasFatalFailure())
            return;
    }
}

TEST(BadLogMessages, ControlCharactersAreWrittenAsVisibleEscapes)
{
    using namespace std::string_literals;
    const std::tm t = SomeTime();
    const struct {
        std::wstring message;
        std::wstring logged;
    } cases[] = {
        {L"-1\r\n2018- 1- 1  0: 0: 0 : \tUpdateModule\tforged"s,
         L"-1\\r\\n2018- 1- 1  0: 0: 0 : \\tUpdateModule\\tforged"s},
        {L"\x1B[2J\x7F\x85\x01"s, L"\\x1B[2J\\x7F\\x85\\x01"s},
        {L"a\\rb"s, L"a\\rb"s},
        {L"\r\0\n"s, L"\\r"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.message));
        EXPECT_EQ(update::FormatUpdateLogLine(&t, c.message), kHead + c.logged);
    }
}

TEST(BadLogMessages, RandomMessagesAreOneLineEndingAtTheirFirstNul)
{
    Random random("log messages");
    const std::vector<std::wstring> pieces = {std::wstring(1, L'\0'), L"\r\n", L"\t", L"%ls", L"%n", L"区",
                                              L"Update file refused:", L"=====================", L"\xFFFF"};
    TempDir dir;
    const size_t count = Count(500);
    for (size_t n = 0; n < count; ++n) {
        const std::wstring message = random.Text(random.Length(30, 5000), pieces, 4);
        CheckMessage(message, dir);
        if (HasFatalFailure())
            return;
    }
    Record("log messages", count);
}

} // namespace
