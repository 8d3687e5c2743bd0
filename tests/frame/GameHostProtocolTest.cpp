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

} // namespace
