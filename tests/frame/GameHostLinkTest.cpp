#include "frame/GameHostProtocol.h"

#include <gtest/gtest.h>

namespace {

HWND Handle(LONG_PTR value) { return reinterpret_cast<HWND>(value); }

TEST(GameHostLink, CommandLineCarriesPathHandleAndUrl)
{
    EXPECT_EQ(GameHostCommandLine(L"C:\\p q\\Orvane.exe", Handle(655432), L"http://127.0.0.1/play_gamecode?a=1 b"),
              L"\"C:\\p q\\Orvane.exe\" -frameWnd=655432 -gameurl=http://127.0.0.1/play_gamecode?a=1 b");
    // A handle whose 32-bit value is negative travels as a signed decimal.
    EXPECT_EQ(GameHostCommandLine(L"a.exe", Handle(static_cast<LONG_PTR>(static_cast<int>(0xFFFF1234))), L"https://h/x"),
              L"\"a.exe\" -frameWnd=-60876 -gameurl=https://h/x");
    // The line is cut where a 1024-character buffer ends.
    const std::wstring longUrl = L"http://h/" + std::wstring(2000, L'x');
    EXPECT_EQ(GameHostCommandLine(L"a.exe", Handle(1), longUrl).size(), 1023u);
}

TEST(GameHostLink, RefusesUrlsThatCouldBeReadAsSwitches)
{
    const struct {
        const wchar_t* url;
        bool safe;
    } cases[] = {
        {L"http://127.0.0.1:18690/play_gamecode?sid=1", true},
        {L"https://h/play_gamecode?svname=1%E5%8C%BA", true},
        {L"http://h/p?x= -spCookie=sid=evil;", false},
        {L"http://h/p?-frameWnd=1", false},
        {L"http://h/p?-gameurl=x", false},
        {L"http://h/p\r\nx", false},
        {L"file:///C:/x.exe", false},
        {L"javascript:alert(1)", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSafeGameUrl(c.url), c.safe) << testing::PrintToString(std::wstring(c.url));
        EXPECT_EQ(GameHostCommandLine(L"a.exe", Handle(1), c.url).empty(), !c.safe);
    }
}

} // namespace
