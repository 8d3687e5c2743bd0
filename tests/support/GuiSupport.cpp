/*
 * Helps tests drive real windows: it pumps the message loop, sends real pointer and key input
 * through SendInput, captures pixels from a drawing, a window or the screen, and compares them or
 * saves them as PNG. It also runs modal dialogs while a timer or a second thread acts on them.
 * Every capture goes through CaptureDrawing, which makes a 32-bit bitmap, lets a callback paint or
 * blit into it, and drops the alpha byte. RunGuiTests starts OLE, the common controls and GDI+
 * before gtest runs.
 */
#include "support/GuiSupport.h"

#include "browser/standin/Layout.h"

#include "framework/Dpi.h"
#include "framework/Gdi.h"
#include "framework/GdiPlus.h"
#include "framework/MessageLoop.h"
#include "support/LauncherDriver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace testing_support {

void PumpMessages(DWORD milliseconds)
{
    // A predicate that never holds makes PumpUntil pump for the whole time given.
    PumpUntil([] { return false; }, milliseconds);
}

void MovePointer(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    const int sw = ::GetSystemMetrics(SM_CXSCREEN);
    const int sh = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute SendInput coordinates span 0..65535 across the screen, and adding half the screen
    // size rounds to nearest. For example, on a 1920-wide screen, x 960 gives (960·65535 + 960) /
    // 1919 = 32785.
    input.mi.dx = static_cast<LONG>((screen.x * 65535LL + sw / 2) / (sw - 1));
    input.mi.dy = static_cast<LONG>((screen.y * 65535LL + sh / 2) / (sh - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(INPUT));
}

void Click(POINT screen, int clicks)
{
    MovePointer(screen);
    // The pause lets the move be handled before the button events arrive.
    PumpMessages(50);
    // All down/up pairs go in one SendInput call, so no other input is placed between them, as a
    // double click (clicks = 2) needs.
    std::vector<INPUT> inputs;
    for (int i = 0; i < clicks; ++i)
        for (DWORD flag : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = flag;
            inputs.push_back(input);
        }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND LoginPageOf(HWND login)
{
    HWND page = nullptr;
    const HWND popup = FindOwnedWindow(login, [&page](HWND hwnd) {
        page = FindDescendant(hwnd, L"Internet Explorer_Server");
        return page && ::IsWindowVisible(page) && TextOf(page).find(L"1区") != std::wstring::npos;
    });
    // `page` is overwritten for each owned window tried, and it belongs to the match only when a
    // popup was found, because the enumeration stops at that window.
    return popup ? page : nullptr;
}

void ClickFirstServer(HWND page)
{
    // The point lies 12 pixels into the first link row from its left margin, halfway down the row,
    // in the page's client coordinates, before conversion to screen coordinates.
    POINT link{standin::kLinkMargin + 12, standin::kLinkTop + standin::kLinkRow / 2};
    ::ClientToScreen(page, &link);
    Click(link);
}

void PressKey(WORD vk)
{
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

POINT ScreenPoint(HWND hwnd, int x, int y)
{
    POINT pt{x, y};
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

uint32_t ScreenColourAt(HWND hwnd, int x, int y)
{
    const POINT at = ScreenPoint(hwnd, x, y);
    // A one-pixel screen capture, whose only pixel is At(0, 0).
    return CaptureScreen(RECT{at.x, at.y, at.x + 1, at.y + 1}).At(0, 0);
}

uint32_t PageBackground()
{
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // COLORREF is laid out 0x00BBGGRR, so the channels are reordered into the captures'
    // 0x00RRGGBB.
    return (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
}

RECT ScreenRect(HWND hwnd)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Capture CaptureDrawing(int width, int height, const std::function<void(HDC)>& draw)
{
    Capture capture;
    capture.width = width;
    capture.height = height;
    // A zero or negative size gives a capture with no pixels, and At on it is out of range.
    if (width <= 0 || height <= 0)
        return capture;
    capture.pixels.resize(static_cast<size_t>(width) * height);
    const fw::ClientDC screen(nullptr);
    void* bits = nullptr;
    fw::MemoryDC memory;
    // If the DIB section or the DC cannot be made, the capture keeps its size with all-zero
    // (black) pixels.
    if (!memory.Create(fw::DcRef(screen.Get()), fw::CreateAlphaBitmap(fw::DcRef(screen.Get()), width, height, &bits)))
        return capture;
    draw(memory.Get());
    ::GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < capture.pixels.size(); ++i)
        capture.pixels[i] = source[i] & 0xFFFFFF;
    return capture;
}

Capture CaptureClient(HWND hwnd)
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    // The client rectangle starts at 0, 0, so right and bottom are the width and height.
    return CaptureDrawing(rc.right, rc.bottom, [&](HDC memDc) {
        HDC windowDc = ::GetDC(hwnd);
        ::BitBlt(memDc, 0, 0, rc.right, rc.bottom, windowDc, 0, 0, SRCCOPY);
        ::ReleaseDC(hwnd, windowDc);
    });
}

Capture CaptureScreen(const RECT& area)
{
    return CaptureDrawing(area.right - area.left, area.bottom - area.top, [&](HDC memDc) {
        HDC screenDc = ::GetDC(nullptr);
        ::BitBlt(memDc, 0, 0, area.right - area.left, area.bottom - area.top, screenDc, area.left, area.top, SRCCOPY);
        ::ReleaseDC(nullptr, screenDc);
    });
}

bool SavePng(const Capture& capture, const std::wstring& path)
{
    using namespace fw::gdip;
    if (capture.pixels.empty())
        return false;
    std::vector<uint32_t> argb(capture.pixels.size());
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = capture.pixels[i] | 0xFF000000u;
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(capture.width, capture.height, capture.width * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(argb.data()), &bitmap) != Gdiplus::Ok)
        return false;
    Image owned(bitmap);
    // The PNG encoder's class id.
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    return GdipSaveImageToFile(bitmap, path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

INT_PTR RunModalWith(fw::Dialog& dialog, std::function<void(HWND)> action, HWND owner)
{
    // A thread timer has no context argument: the one modal run of this thread
    // is reached through these.
    static fw::Dialog* s_dialog;
    static std::function<void(HWND)>* s_action;
    static UINT_PTR s_timer;
    s_dialog = &dialog;
    s_action = &action;
    // Each 50 ms tick is dispatched by the dialog's own modal loop. The first tick that finds the
    // window visible kills the timer, flushes pending painting with UpdateWindow and runs the
    // action, so the action runs once at most.
    s_timer = ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND hwnd = s_dialog->Handle();
        if (!hwnd || !::IsWindowVisible(hwnd))
            return;
        ::KillTimer(nullptr, s_timer);
        ::UpdateWindow(hwnd);
        (*s_action)(hwnd);
    });
    const INT_PTR result = dialog.DoModal(owner);
    // A dialog that never showed leaves no timer behind for the next run.
    ::KillTimer(nullptr, s_timer);
    return result;
}

INT_PTR RunModalDriven(fw::Dialog& dialog, const std::function<HWND()>& shown,
                       const std::function<void(HWND)>& script, const std::function<void(HWND)>& close)
{
    // Tells the driver thread that DoModal has returned, so it stops waiting and does not try to
    // close the dialog.
    std::atomic<bool> returned{false};
    std::thread driver([&] {
        HWND hwnd = nullptr;
        // The driver waits up to 30 s for shown() to give the window or for the dialog to end.
        PumpUntil([&] { return (hwnd = shown()) != nullptr || returned; }, 30000);
        EXPECT_TRUE(hwnd || returned) << "the dialog did not show";
        if (!hwnd)
            return;
        // The dialog's thread finishes its current handler before the script starts acting on the
        // window.
        Settle(hwnd);
        script(hwnd);
        // `close` runs only while the dialog still runs and its window exists. Without it, a
        // script that leaves the dialog open would keep DoModal from returning, and the join below
        // would never end.
        if (!returned && ::IsWindow(hwnd))
            close(hwnd);
    });
    const INT_PTR result = dialog.DoModal(nullptr);
    // This must be set before the join, or a driver still polling for the window would wait its
    // whole 30 s.
    returned = true;
    driver.join();
    return result;
}

void Settle(HWND hwnd)
{
    // WM_NULL does nothing, but a sent message is only taken between handlers, so the call returns
    // once the target thread is idle. The 10 s cap keeps a hung window from blocking the test.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

bool WaitUntilDrawn(HWND hwnd, DWORD limitMs)
{
    Settle(hwnd);
    return PumpUntil(
        [&] {
            const Capture shown = CaptureScreen(ScreenRect(hwnd));
            std::vector<uint32_t> colours;
            for (uint32_t pixel : shown.pixels) {
                if (std::find(colours.begin(), colours.end(), pixel) == colours.end())
                    colours.push_back(pixel);
                // The third distinct colour ends the scan: the window is taken to be painted.
                if (colours.size() > 2)
                    return true;
            }
            return false;
        },
        limitMs);
}

std::wstring OutputFolder()
{
    // The folder is created if missing; CreateDirectoryW failing because it already exists is
    // ignored.
    const std::wstring folder = WindowsPathOf(TestArgument(1));
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SameColour(uint32_t a, uint32_t b, int tolerance)
{
    // Only the blue, green and red bytes are compared; the top byte is ignored. For example,
    // 0x102030 and 0x122030 are the same at tolerance 2 but different at tolerance 1.
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

HWND FindOwnedQuestionBox(HWND owner)
{
    const DWORD thread = ::GetWindowThreadProcessId(owner, nullptr);
    return FindOwnedWindow(owner, [thread](HWND hwnd) {
        return ::GetWindowThreadProcessId(hwnd, nullptr) == thread && ::IsWindowVisible(hwnd) &&
               ClassOf(hwnd) == L"#32770" && ::GetDlgItem(hwnd, IDOK);
    });
}

int RunGuiTests(int argc, char** argv)
{
    // Test programs have no manifest: their windows are as aware as the client's.
    fw::EnableDpiAwareness();
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);
    int result = 1;
    {
        fw::gdip::Session gdiplus;
        // Without GDI+ the tests are not run: OLE is shut down and the program exits with 1.
        if (!gdiplus.Ok()) {
            std::fprintf(stderr, "GDI+ did not start\n");
            ::OleUninitialize();
            return 1;
        }
        // The tests run inside the GDI+ session's scope, so GDI+ outlives them and ends before OLE
        // is shut down.
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::OleUninitialize();
    return result;
}

} // namespace testing_support

namespace testing_support {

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

} // namespace testing_support
