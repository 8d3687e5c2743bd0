#include "frame/ServerName.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerName, DecodesPercentEscapesAsUtf8)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"svname%3D1%E5%8C%BA/x", L"svname=1区/x"},
        {L"a+b%20c", L"a+b c"},        // '+' is kept
        {L"100%", L"100%"},            // no digits after '%'
        {L"%4", L"%4"},                // one digit only
        {L"%zz%41", L"%zzA"},          // not hexadecimal, then a valid escape
        {L"%e5%8c%ba", L"区"},         // lower-case digits
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::UrlDecodeUtf8(c.in), c.out) << testing::PrintToString(std::wstring(c.in));
}

TEST(ServerName, IsTheTextAfterSvnameUpToTheNextSlash)
{
    const struct {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://127.0.0.1/play_gamecode?svname%3D1%E5%8C%BA/x", L"1区"},
        {L"http://127.0.0.1/play_gamecode?sid=3", L""},
        {L"http://127.0.0.1/play_gamecode?svname=S12", L"S12"},   // no '/' after it: the rest
        {L"http://h/p?svname=", L""},                               // nothing after the separator
        {L"http://h/p?svname", L""},
        {L"http://h/p?svname=a+b/c", L"a+b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame::ServerNameFromGameUrl(c.url), c.name) << testing::PrintToString(std::wstring(c.url));
}

} // namespace
