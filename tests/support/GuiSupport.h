// Helpers for tests that drive real windows in the virtual display: pumping our
// message loop, real pointer and keyboard input, pixel captures and screenshots.
#pragma once

#include "framework/Dialog.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Runs our pre-translate chain and dispatch for the messages waiting now, and
// keeps doing so for up to `milliseconds`.
void PumpMessages(DWORD milliseconds);

// Real input through SendInput.
void MovePointer(POINT screen);
void Click(POINT screen, int clicks = 1);
void PressKey(WORD vk);

// The login popup's page window of the login window `login` once it shows the
// platform's login page with its servers; null otherwise.
HWND LoginPageOf(HWND login);
// A player's click on the first link of the stand-in browser's page: on the login
// page, the first server.
void ClickFirstServer(HWND page);

// The screen point of a client point of `hwnd`.
POINT ScreenPoint(HWND hwnd, int x, int y);
// The screen colour at a client point of `hwnd`, 0x00RRGGBB.
uint32_t ScreenColourAt(HWND hwnd, int x, int y);
// The colour a web page's background has unless it sets one: the system's window colour.
uint32_t PageBackground();

// The screen rectangle of a window, and whether two rectangles are the same.
RECT ScreenRect(HWND hwnd);
bool SameRect(const RECT& a, const RECT& b);

// A copy of a window's pixels, 0x00RRGGBB per pixel, rows top-down.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// What `draw` paints into a fresh 32-bit top-down bitmap of the given size.
Capture CaptureDrawing(int width, int height, const std::function<void(HDC)>& draw);
// The client area of `hwnd` as it is drawn now.
Capture CaptureClient(HWND hwnd);
// The screen pixels of `area` (screen coordinates): what a person sees there.
Capture CaptureScreen(const RECT& area);
// A PNG resource of this program drawn at natural size on black.
Capture CapturePng(UINT id);
// Saves a capture as a PNG file through GDI+'s encoder.
bool SavePng(const Capture& capture, const std::wstring& path);
// The folder given to the test as its first argument (a Linux path), as a Windows path.
std::wstring OutputFolder();

// Runs `dialog` modally in our loop; once its window is visible and painted,
// `action` runs once with it, from a thread timer inside the dialog's own loop.
// Returns what DoModal returned.
INT_PTR RunModalWith(fw::Dialog& dialog, std::function<void(HWND)> action, HWND owner = nullptr);

// Runs `dialog` modally on this thread while a driver thread of its own acts on
// it: once `shown()` gives the dialog's window (polled until the dialog ends), the
// dialog's thread is let finish its handler and `script` runs with the window;
// if the dialog still runs after the script, `close` is asked to end it, so that
// DoModal returns however the script ended. Returns what DoModal returned.
INT_PTR RunModalDriven(fw::Dialog& dialog, const std::function<HWND()>& shown,
                       const std::function<void(HWND)>& script, const std::function<void(HWND)>& close);

// Returns once the thread of `hwnd` (any process) has finished the handler it is
// in: a posted command can be seen half done from another thread, and a sent
// message is only taken between handlers.
void Settle(HWND hwnd);

// Waits until `hwnd` (any process) is drawn on screen: its thread has finished the
// handler it was in and the screen where it lies shows more than two colours (a
// window not yet painted is one colour, or two with its border). False after `limitMs`.
bool WaitUntilDrawn(HWND hwnd, DWORD limitMs = 10000);

// The question box `owner` shows now: a visible dialog of the owner's thread,
// owned by it, with an OK button. Null while there is none.
HWND FindOwnedQuestionBox(HWND owner);

// Starts OLE, the common controls and GDI+ as the client does, then runs the tests.
int RunGuiTests(int argc, char** argv);

// True when every channel of `a` and `b` differ by at most `tolerance`.
bool SameColour(uint32_t a, uint32_t b, int tolerance = 2);

} // namespace testing_support

namespace testing_support {
// The launcher frame's title strip from x 203 on, 240 × 30, as the frame draws it
// with `label` ("[ 1区 ]"): the middle piece tiled, the label at (5, 4) in smoothed text.
Capture ExpectedStripLabel(const std::wstring& label);
// The number of pixels in which two captures of one size differ by more than a
// little; -1 when their sizes differ.
int DifferentPixels(const Capture& a, const Capture& b);
} // namespace testing_support
