#include "app/CommandLine.h"
#include "frame/GameHostProtocol.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <random>
#include <string>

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

TEST(GameHostLink, RefusesUrlsThatAreNoWebAddressAndEncodesSwitchTexts)
{
    const struct {
        const wchar_t* url;
        const wchar_t* onLine;  // the URL as it goes on the host's line; null: refused
    } cases[] = {
        {L"http://127.0.0.1:18690/play_gamecode?sid=1", L"http://127.0.0.1:18690/play_gamecode?sid=1"},
        {L"https://h/play_gamecode?svname=1%E5%8C%BA", L"https://h/play_gamecode?svname=1%E5%8C%BA"},
        {L"http://h/p?x= -spCookie=sid=evil;", L"http://h/p?x= %2DspCookie=sid=evil;"},
        {L"http://h/p?-frameWnd=1", L"http://h/p?%2DframeWnd=1"},
        {L"http://h/p?-gameurl=x", L"http://h/p?%2Dgameurl=x"},
        {L"http://h/p?a=-u", L"http://h/p?a=%2Du"},
        // Only a final "-u", the exact switch texts and nothing else of a '-'.
        {L"http://my-host/p?-u=1&-spcookie=2-", L"http://my-host/p?-u=1&-spcookie=2-"},
        {L"http://h/p?-spCookie=-spCookie=", L"http://h/p?%2DspCookie=%2DspCookie="},
        {L"http://h/p\r\nx", nullptr},
        {L"file:///C:/x.exe", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        EXPECT_EQ(IsSafeGameUrl(c.url), c.onLine != nullptr);
        const std::wstring line = GameHostCommandLine(L"a.exe", Handle(1), c.url);
        if (c.onLine)
            EXPECT_EQ(line, std::wstring(L"\"a.exe\" -frameWnd=1 -gameurl=") + c.onLine);
        else
            EXPECT_TRUE(line.empty());
    }
}

// What a web server makes of a URL: every %XX is the byte XX.
std::wstring PercentDecoded(const std::wstring& url)
{
    auto hex = [](wchar_t c) { return std::iswxdigit(c) && c < 0x80; };
    std::wstring out;
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] == L'%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2])) {
            out += static_cast<wchar_t>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

// For any game URL the frame accepts, the line it builds reads back as the game
// host with the same frame handle, no cookies and (when the line was not cut) a
// URL that decodes to the same address. The URLs are made of the pieces the
// reader looks for, so that switch texts, a final "-u", blanks and escapes meet
// in every order.
TEST(GameHostLink, EveryBuiltLineReadsBackAsTheGameHost)
{
    const std::wstring pieces[] = {L"-spCookie=", L"-frameWnd=", L"-gameurl=", L"-u", L"-d", L"-", L"u", L" ",
                                   L"%2D", L"%", L"2", L"D", L"=", L";", L"a", L"/", L"?", L"&", L"区", L"\"", L"k=v"};
    const LONG_PTR handles[] = {1, 655432, 0x7FFFFFFF, -1, -60876, static_cast<LONG_PTR>(static_cast<int>(0x80000000))};
    std::mt19937 random(20261213);
    int cut = 0;
    for (int round = 0; round < 20000; ++round) {
        std::wstring url = random() % 2 ? L"http://127.0.0.1:18690/play_gamecode?" : L"https://h/";
        const size_t count = random() % 400 == 0 ? 400 + random() % 200 : random() % 12;
        for (size_t i = 0; i < count; ++i)
            url += pieces[random() % std::size(pieces)];
        const LONG_PTR handle = handles[random() % std::size(handles)];
        SCOPED_TRACE(testing::PrintToString(url) + " handle " + std::to_string(handle));

        const std::wstring line = GameHostCommandLine(L"C:\\Program Files\\Orvane.exe", Handle(handle), url);
        ASSERT_EQ(app::DecideStartMode(line), app::StartMode::HostOrLauncher);
        const app::HostSwitches read = app::ParseHostSwitches(line);
        // The host widens the number with its sign, as the system does.
        ASSERT_EQ(reinterpret_cast<HWND>(static_cast<LONG_PTR>(read.frameHandle)), Handle(handle));
        ASSERT_FALSE(read.cookies.has_value());
        if (line.size() < 1023)
            ASSERT_EQ(PercentDecoded(read.gameUrl), PercentDecoded(url));
        else
            ++cut;
    }
    EXPECT_GT(cut, 0) << "some lines were long enough to be cut";
}

} // namespace
