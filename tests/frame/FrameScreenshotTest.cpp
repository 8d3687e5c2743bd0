// The frame's screenshots as the player takes them: the tray item and the key save
// the page's area (below the strip) as a PNG equal to what the screen showed
// there, the notice says so and offers the folder, and goes by itself; without a
// page nothing is written and the notice says why; the key comes from the
// settings file and is held only while the frame is active. Files go to a folder
// of the test, and Explorer is a recording stand-in.
#include "FrameDriver.h"

#include "client/Settings.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostProtocol.h"
#include "frame/LauncherFrame.h"
#include "framework/GdiPlus.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "ui/SkinnedWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kGameUrl[] = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname%3D1%E5%8C%BA/x";

// A page standing in for the game's: bands of colour and a line of text, so that
// a shot of the wrong place or a shifted one differs from the screen.
LRESULT CALLBACK PatternPageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const COLORREF colours[] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(30, 60, 200), RGB(230, 210, 40)};
        for (int i = 0; i < 4; ++i) {
            RECT band{client.right * i / 4, 0, client.right * (i + 1) / 4, client.bottom};
            const HBRUSH brush = ::CreateSolidBrush(colours[i]);
            ::FillRect(dc, &band, brush);
            ::DeleteObject(brush);
        }
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOutW(dc, 20, 20, L"Orvane page 42", 14);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_ERASEBKGND)
        return TRUE;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The page's area of `frame` on the screen: its client area below the strip.
RECT PageArea(HWND frame)
{
    RECT page{};
    ::GetClientRect(frame, &page);
    page.top += ui::kTitleStripHeight;
    ::MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&page), 2);
    return page;
}

// The frame's screenshot notice, hidden or not.
HWND NoticeOf(HWND frame)
{
    return FindOwnedWindow(frame, [](HWND hwnd) { return ClassOf(hwnd) == L"OrvaneShotNotice"; });
}

std::wstring TextOf(HWND hwnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return text;
}

// The notice shown with `line`, within a few seconds.
bool NoticeSays(HWND frame, const std::wstring& line)
{
    return PumpUntil(
        [&] {
            const HWND notice = NoticeOf(frame);
            return notice && ::IsWindowVisible(notice) && TextOf(notice) == line;
        },
        5000);
}

// A PNG file's pixels, read back through GDI+.
Capture ReadPng(const std::wstring& path)
{
    Capture capture;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (fw::gdip::GdipCreateBitmapFromFile(path.c_str(), &bitmap) != Gdiplus::Ok)
        return capture;
    const fw::gdip::Image held(bitmap);
    UINT width = 0, height = 0;
    fw::gdip::GdipGetImageWidth(bitmap, &width);
    fw::gdip::GdipGetImageHeight(bitmap, &height);
    capture.width = static_cast<int>(width);
    capture.height = static_cast<int>(height);
    capture.pixels.resize(static_cast<size_t>(width) * height);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            Gdiplus::ARGB argb = 0;
            fw::gdip::GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &argb);
            capture.pixels[static_cast<size_t>(y) * width + x] = argb & 0xFFFFFF;
        }
    return capture;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// What the frame was asked to show in Explorer.
std::vector<std::wstring> g_shownInFolder;

frame::FrameSeams SeamsInto(const std::wstring& folder, frame::ProcessStart startHost = StartSuspended)
{
    frame::FrameSeams seams{[] {}, [](fw::Thread&, HWND) { return false; }, std::move(startHost)};
    seams.screenshots.folder = [folder] { return folder; };
    seams.screenshots.showInFolder = [](const std::wstring& file) { g_shownInFolder.push_back(file); };
    return seams;
}

class FrameScreenshot : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(client::GetSystemSetPath().c_str());
        client::WriteSystemSetting(L"Setting", L"screentoggle", L"F10");
        g_shownInFolder.clear();
    }
    void TearDown() override { ::DeleteFileW(client::GetSystemSetPath().c_str()); }
};

TEST_F(FrameScreenshot, SavesThePagesAreaAsTheScreenShowsItAndOffersTheFolder)
{
    TempDir dir;
    const std::wstring folder = dir / L"Orvane";
    frame::LauncherFrame launcher(kGameUrl, SeamsInto(folder));
    RunFrame(launcher, [&](HWND hwnd) {
        RECT client{};
        ::GetClientRect(hwnd, &client);
        const HWND page = CreateTestWindow(L"OrvanePatternPage", WS_CHILD | WS_VISIBLE,
                                           RECT{0, ui::kTitleStripHeight, client.right, client.bottom}, hwnd,
                                           PatternPageProc, L"page");
        ASSERT_TRUE(page);
        ::SendMessageW(hwnd, frame::WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(page), 0);
        ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages(300);
        const RECT area = PageArea(hwnd);
        const Capture screen = CaptureScreen(area);

        // The tray item: the file, then the notice.
        ::SendMessageW(hwnd, WM_COMMAND, ID_MENU_SCREENSHOT, 0);
        ASSERT_TRUE(NoticeSays(hwnd, L"截图已保存"));
        const std::vector<std::wstring> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].substr(0, 7), L"Orvane ");
        const Capture shot = ReadPng(folder + L"\\" + files[0]);
        EXPECT_EQ(shot.width, area.right - area.left);
        EXPECT_EQ(shot.height, area.bottom - area.top) << "the page's area, without the strip";
        EXPECT_EQ(DifferentPixels(shot, screen), 0) << "the file shows what the screen showed";

        const HWND notice = NoticeOf(hwnd);
        const RECT noticeRect = ScreenRect(notice);
        EXPECT_GE(noticeRect.top, area.top);
        EXPECT_LE(noticeRect.bottom, area.bottom) << "the notice lies over the page's area";
        PumpMessages(200);
        SavePng(CaptureScreen(RECT{noticeRect.left - 20, noticeRect.top - 20, noticeRect.right + 20,
                                   noticeRect.bottom + 20}),
                OutputFolder() + L"\\screenshot-notice-saved.png");

        // Its button shows the file in Explorer.
        const HWND open = ::GetDlgItem(notice, IDC_SHOT_OPEN_FOLDER);
        ASSERT_TRUE(open && ::IsWindowVisible(open));
        ::SendMessageW(open, BM_CLICK, 0, 0);
        Settle(hwnd);
        ASSERT_EQ(g_shownInFolder.size(), 1u);
        EXPECT_EQ(g_shownInFolder[0], folder + L"\\" + files[0]);

        // The key, while the frame is active: a second file, the notice not in it.
        ASSERT_TRUE(PumpUntil([&] {
            ::SetForegroundWindow(hwnd);
            return ::GetForegroundWindow() == hwnd;
        }));
        ::SendMessageW(hwnd, WM_HOTKEY, frame::kScreenshotHotKey, 0);
        EXPECT_FALSE(::IsWindowVisible(notice)) << "hidden before the page is taken";
        ASSERT_TRUE(NoticeSays(hwnd, L"截图已保存"));
        ASSERT_EQ(FilesIn(folder).size(), 2u) << "the temporary file has become the second screenshot";
        for (const std::wstring& file : FilesIn(folder))
            EXPECT_EQ(DifferentPixels(ReadPng(folder + L"\\" + file), screen), 0) << file.c_str();

        // The notice goes by itself.
        EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(notice); }, ui::ShotNotice::kShownMs + 3000));
    });
}

TEST_F(FrameScreenshot, WithoutAPageNothingIsWrittenAndTheNoticeSaysWhy)
{
    const struct {
        const char* name;
        frame::ProcessStart startHost;
        bool pageNotice;  // the frame shows its page notice first
        const wchar_t* line;
        const wchar_t* screenshot;
    } cases[] = {
        {"a host still starting", StartSuspended, false, L"游戏页面尚未打开，未截图", L"screenshot-notice-starting.png"},
        {"no host could start", [](const std::wstring&) { return fw::ScopedHandle(); }, true,
         L"游戏页面未能打开，未截图", L"screenshot-notice-not-started.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::wstring folder = dir / L"Orvane";
        frame::LauncherFrame launcher(kGameUrl, SeamsInto(folder, c.startHost));
        RunFrame(launcher, [&](HWND hwnd) {
            if (c.pageNotice) {
                ASSERT_TRUE(PumpUntil([&] { return PageNoticeOf(hwnd) && ::IsWindowVisible(PageNoticeOf(hwnd)); }));
            }
            // Under Wine a notice shown before the frame was first drawn stayed off the
            // screen (seen here, not explained): the frame is waited for first.
            ASSERT_TRUE(WaitUntilDrawn(hwnd));
            ::SendMessageW(hwnd, WM_COMMAND, ID_MENU_SCREENSHOT, 0);
            EXPECT_TRUE(NoticeSays(hwnd, c.line));
            PumpMessages(400);
            EXPECT_TRUE(FilesIn(folder).empty());
            const RECT noticeRect = ScreenRect(NoticeOf(hwnd));
            const RECT around{noticeRect.left - 20, noticeRect.top - 20, noticeRect.right + 20, noticeRect.bottom + 20};
            // Drawn on the screen: its gold edge shows.
            const bool drawn = PumpUntil([&] {
                const Capture seen = CaptureScreen(around);
                for (uint32_t pixel : seen.pixels)
                    if (SameColour(pixel, 0x7E6D3D, 12))
                        return true;
                return false;
            }, 5000);
            EXPECT_TRUE(drawn);
            SavePng(CaptureScreen(around), OutputFolder() + L"\\" + c.screenshot);
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(NoticeOf(hwnd), IDC_SHOT_OPEN_FOLDER)));
        });
    }
}

// Whether another program holds the hotkey: this thread cannot register it.
bool HeldElsewhere(UINT modifiers, UINT key)
{
    constexpr int kProbe = 78;
    if (!::RegisterHotKey(nullptr, kProbe, modifiers, key))
        return true;
    ::UnregisterHotKey(nullptr, kProbe);
    return false;
}

TEST_F(FrameScreenshot, TheKeyComesFromTheSettingsAndIsHeldOnlyWhileActive)
{
    const struct {
        const wchar_t* setting;  // nullptr: no such line
        UINT modifiers, key;     // key 0: no key at all
    } cases[] = {
        {nullptr, MOD_CONTROL | MOD_SHIFT, 'A'},
        {L"Ctrl+Shift+A", MOD_CONTROL | MOD_SHIFT, 'A'},
        {L"Alt+F9", MOD_ALT, VK_F9},
        {L"", 0, 0},
        {L"0", 0, 0},
        {L"Ctrl+Shift+", 0, 0},
        {L"Ctrl+Nothing", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? std::string(c.setting, c.setting + wcslen(c.setting)) : std::string("(none)"));
        ::DeleteFileW(client::GetSystemSetPath().c_str());
        client::WriteSystemSetting(L"Setting", L"screentoggle", L"F10");
        if (c.setting)
            client::WriteSystemSetting(L"Setting", L"screenshots", c.setting);
        TempDir dir;
        frame::LauncherFrame launcher(kGameUrl, SeamsInto(dir / L"Orvane"));
        RunFrame(launcher, [&](HWND hwnd) {
            ASSERT_TRUE(PumpUntil([&] {
                ::SetForegroundWindow(hwnd);
                return ::GetForegroundWindow() == hwnd;
            }));
            if (c.key == 0) {
                Settle(hwnd);
                PumpMessages(300);
                for (UINT key : {UINT('A'), UINT('0'), UINT(VK_F9)})
                    EXPECT_FALSE(HeldElsewhere(MOD_CONTROL | MOD_SHIFT, key)) << key;
                return;
            }
            EXPECT_TRUE(PumpUntil([&] { return HeldElsewhere(c.modifiers, c.key); })) << "held while active";
            const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                                 nullptr, nullptr, nullptr, nullptr);
            ASSERT_TRUE(PumpUntil([&] {
                ::SetForegroundWindow(other);
                return ::GetForegroundWindow() == other;
            }));
            EXPECT_TRUE(PumpUntil([&] { return !HeldElsewhere(c.modifiers, c.key); })) << "free for other programs";
            ::DestroyWindow(other);
        });
    }
}

} // namespace
