#include "frame/GameHostProtocol.h"

#include <gtest/gtest.h>

namespace {

HWND Handle(LONG_PTR value) { return reinterpret_cast<HWND>(value); }

TEST(GameHostProtocol, CommandLineCarriesPathHandleAndUrl)
{
    EXPECT_EQ(frame::GameHostCommandLine(L"C:\\p q\\Orvane.exe", Handle(655432),
                                         L"http://127.0.0.1/play_gamecode?a=1 b"),
              L"\"C:\\p q\\Orvane.exe\" -frameWnd=655432 -gameurl=http://127.0.0.1/play_gamecode?a=1 b");
    // A handle whose 32-bit value is negative travels as a signed decimal.
    EXPECT_EQ(frame::GameHostCommandLine(L"a.exe", Handle(static_cast<LONG_PTR>(static_cast<int>(0xFFFF1234))),
                                         L"https://h/x"),
              L"\"a.exe\" -frameWnd=-60876 -gameurl=https://h/x");
    // A long signed URL goes whole; one the system could not pass on starts no host.
    const std::wstring longUrl = L"http://h/" + std::wstring(2000, L'x');
    EXPECT_EQ(frame::GameHostCommandLine(L"a.exe", Handle(1), longUrl), L"\"a.exe\" -frameWnd=1 -gameurl=" + longUrl);
    EXPECT_EQ(frame::GameHostCommandLine(L"a.exe", Handle(1), L"http://h/" + std::wstring(40000, L'x')), L"");
    // A URL holding a switch text of the host goes with that text's '-' encoded.
    EXPECT_EQ(frame::GameHostCommandLine(L"a.exe", Handle(1), L"http://h/p?-frameWnd=1"),
              L"\"a.exe\" -frameWnd=1 -gameurl=http://h/p?%2DframeWnd=1");
    // A URL that is no web address starts no host.
    EXPECT_EQ(frame::GameHostCommandLine(L"a.exe", Handle(1), L"file:///C:/x.exe"), L"");
}

TEST(GameHostProtocol, HandOverReadsBackOnlyWithItsKey)
{
    const std::wstring key(32, L'7');
    const std::wstring url = L"http://127.0.0.1/play_gamecode?a=1 b";
    const std::wstring good = frame::HandOverText(key, Handle(-60876), url);
    const auto read = frame::ReadHandOver(good.data(), good.size() * sizeof(wchar_t), key);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->frame, Handle(-60876));
    EXPECT_EQ(read->gameUrl, url);

    struct Case {
        const char* name;
        std::wstring text;
        size_t cutBytes;  // bytes left off the end
    };
    const Case refused[] = {
        {"another key", frame::HandOverText(std::wstring(32, L'8'), Handle(5), url), 0},
        {"no frame", frame::HandOverText(key, Handle(0), url), 0},
        {"no web address", frame::HandOverText(key, Handle(5), L"file:///C:/x.exe"), 0},
        {"no URL", key + L" 5", 0},
        {"a handle that is no number", key + L" 5x " + url, 0},
        {"half a character", good, 1},
        {"longer than a hand-over can be", frame::HandOverText(key, Handle(5), L"http://h/" + std::wstring(40000, L'x')),
         0},
        {"the key alone", key, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(frame::ReadHandOver(c.text.data(), c.text.size() * sizeof(wchar_t) - c.cutBytes, key));
    }
    EXPECT_FALSE(frame::ReadHandOver(nullptr, 10, key));
    EXPECT_FALSE(frame::ReadHandOver(good.data(), good.size() * sizeof(wchar_t), L""));
}

} // namespace
