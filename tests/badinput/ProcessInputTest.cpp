// Bad command lines given to the real executable: lines that select the game
// host without a frame window to attach to, with very long addresses and cookie
// lists of every shape. The process hands the cookies over, finds no frame and
// ends by itself with status 0: no crash, no window, no hang.
#include "badinput/BadInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace badinput;
using namespace testing_support;

namespace {

std::wstring Client() { return WindowsPathOf(TestArgument(1)); }

std::wstring Repeat(const std::wstring& piece, size_t times)
{
    std::wstring out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(BadProcessLines, HostLinesWithoutAFrameEndCleanly)
{
    Random random("process lines");
    std::wstring noise;
    while (noise.size() < 4000) {
        const wchar_t c = random.WideChar();
        if (c != L'\0')
            noise += c;
    }
    const std::wstring cases[] = {
        L"-frameWnd=1 -gameurl=http://127.0.0.1/play_gamecode?svname=1",
        L"-frameWnd=-1 -gameurl=u",
        L"-frameWnd=99999999999 -gameurl=u -spCookie=" + Repeat(L"k=v;", 2000),
        L"-frameWnd=3 -gameurl=http://127.0.0.1/" + std::wstring(32000, L'x'),
        L"-frameWnd=7 -gameurl=u -spCookie=" + noise,
        L"-frameWnd=7 -spCookie=" + Repeat(L";", 2000),
        L"-frameWnd=7 -gameurl=file:///C:/windows/win.ini -spCookie= ; = ;\t;\r\n",
        L"-frameWnd=7 -gameurl=" + std::wstring(11000, L'\\'),
        L"-frameWnd=7 -gameurl=http://127.0.0.1/play_gamecode?svname=" + std::wstring(11000, L'\\'),
    };
    const std::wstring exe = Client();
    for (const std::wstring& arguments : cases) {
        const std::wstring line = L"\"" + exe + L"\" " + arguments;
        SCOPED_TRACE(Show(line));
        EXPECT_EQ(RunProcess(exe, line, false).exitCode, 0u);
    }
    Record("process command lines (table)", std::size(cases));
}

} // namespace
