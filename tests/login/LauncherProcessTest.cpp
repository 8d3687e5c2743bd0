// The launcher as a real process against the platform simulator: "Orvane.exe 1"
// shows the login window with the simulator's login page in the stand-in browser,
// a click on the first server link opens the maximised frame with that server in
// its title strip, and a yes to the frame's exit question ends the process with 0.
#include "framework/Gdi.h"
#include "framework/GdiPlus.h"
#include "resource.h"
#include "support/GuiSupport.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "ui/Drawing.h"
#include "ui/PngResource.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

constexpr DWORD kWaitMs = 60000;
constexpr wchar_t kTitle[] = L"Orvane登录器";

// Where the stand-in browser puts the first link of its page (its row layout).
constexpr int kFirstLinkX = 8 + 12;
constexpr int kFirstLinkY = 8 + 24 / 2;

// The title strip from x 203 on, 240 × 30, as the frame draws it with `label`:
// the middle piece tiled, the label at (5, 4) in smoothed text.
Capture ExpectedStrip(const std::wstring& label)
{
    Capture capture;
    capture.width = 240;
    capture.height = 30;
    HDC screen = ::GetDC(nullptr);
    {
        fw::MemoryDC target(fw::DcRef(screen), capture.width, capture.height);
        const RECT area{0, 0, capture.width, capture.height};
        {
            ui::OffscreenBuffer buffer(target, area);
            const std::unique_ptr<ui::PngImage> middle = ui::LoadPngResource(172);
            if (buffer.Ok() && middle) {
                ui::TileImage(buffer.Graphics(), middle->Get(),
                              RECT{0, 0, capture.width, static_cast<int>(middle->Height())});
                ui::UseSmoothText(buffer.Graphics());
                ui::DrawStyledTextAt(buffer.Graphics(), ui::TextStyle::TitleLabel, label, 5.0f, 4.0f);
            }
            buffer.Present(target);
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = capture.width;
        info.bmiHeader.biHeight = -capture.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        capture.pixels.resize(static_cast<size_t>(capture.width) * capture.height);
        HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(target.Get(), OBJ_BITMAP));
        ::GetDIBits(target.Get(), bitmap, 0, capture.height, capture.pixels.data(), &info, DIB_RGB_COLORS);
        for (uint32_t& pixel : capture.pixels)
            pixel &= 0xFFFFFF;
    }
    ::ReleaseDC(nullptr, screen);
    return capture;
}

// The number of pixels in which two captures of one size differ.
int DifferentPixels(const Capture& a, const Capture& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int different = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!SameColour(a.At(x, y), b.At(x, y), 8))
                ++different;
    return different;
}

void Save(const Capture& capture, const wchar_t* name)
{
    const std::wstring folder = WindowsPathOf(TestArgument(2));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(SavePng(capture, folder + L"\\" + name)) << name;
}

RECT RectOf(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

TEST(LauncherProcess, LogsInThroughTheLoginPageAndEndsFromTheFrameWithStatusZero)
{
    LauncherProcess launcher(WindowsPathOf(TestArgument(1)), L"Orvane.exe 1");
    ASSERT_TRUE(launcher.Started());

    const HWND login = WaitForProcessWindow(launcher.Id(), kTitle, 1351, 747, kWaitMs);
    ASSERT_TRUE(login) << "no login window";
    // The login page of the simulator, with its servers, in the popup's browser.
    HWND server = nullptr;
    const bool pageShown = PumpUntil(
        [&] {
            for (HWND popup = ::GetWindow(login, GW_HWNDFIRST); popup && !server; popup = ::GetWindow(popup, GW_HWNDNEXT))
                if (::GetWindow(popup, GW_OWNER) == login)
                    server = FindDescendant(popup, L"Internet Explorer_Server");
            return server && TextOf(server).find(L"1区") != std::wstring::npos && ::IsWindowVisible(server);
        },
        kWaitMs);
    ASSERT_TRUE(pageShown) << (server ? TextOf(server) : L"no page window");
    PumpMessages(500);
    Save(CaptureScreen(RectOf(login)), L"launcher_login.png");

    // A person's click on the first server.
    POINT link{kFirstLinkX, kFirstLinkY};
    ::ClientToScreen(server, &link);
    Click(link);

    // The frame: maximised to the work area, "[ 1区 ]" in its strip.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND frame = WaitForProcessWindow(launcher.Id(), kTitle, work.right - work.left, work.bottom - work.top, kWaitMs);
    ASSERT_TRUE(frame) << "no maximised frame";
    EXPECT_FALSE(::IsWindow(login));
    EXPECT_EQ(RectOf(frame).left, work.left);
    EXPECT_EQ(RectOf(frame).top, work.top);
    PumpMessages(500);
    const Capture shot = CaptureScreen(RectOf(frame));
    Save(shot, L"launcher_frame.png");
    POINT strip{203, 0};
    ::ClientToScreen(frame, &strip);
    const Capture label = CaptureScreen(RECT{strip.x, strip.y, strip.x + 240, strip.y + 30});
    EXPECT_EQ(DifferentPixels(label, ExpectedStrip(L"[ 1区 ]")), 0);
    EXPECT_GT(DifferentPixels(label, ExpectedStrip(L"[ 2区 晨曦 ]")), 0) << "the comparison tells servers apart";

    // The exit question, answered yes.
    ::PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDC_FRAME_CLOSE, BN_CLICKED), 0);
    ASSERT_TRUE(AnswerQuestionOf(frame, IDOK, kWaitMs));
    EXPECT_EQ(launcher.WaitForExit(kWaitMs), 0);
}

} // namespace
