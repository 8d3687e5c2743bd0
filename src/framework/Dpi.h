// Display scale and monitors. Every size and position the client gives is a
// 96-DPI value (a design unit); a window turns it into the pixels of the monitor
// it stands on through its Scale. The process is per-monitor DPI aware (v2), so
// the system never stretches its windows as bitmaps: each window draws itself at
// its own monitor's resolution and follows WM_DPICHANGED when it moves.
#pragma once

#include <windows.h>

namespace fw {

// The resolution at which a design unit is one pixel.
constexpr UINT kDefaultDpi = 96;

// Design units to device pixels at one DPI. Rounds to the nearest pixel, as
// MulDiv does, so a size and its place at one scale always agree.
class Scale {
public:
    constexpr Scale() = default;
    // A DPI of 0 (a call that failed) reads as 96.
    constexpr explicit Scale(UINT dpi) : m_dpi(dpi != 0 ? dpi : kDefaultDpi) {}

    constexpr UINT Dpi() const { return m_dpi; }
    // The scale in percent (100 at 96 DPI, 150 at 144).
    constexpr int Percent() const { return static_cast<int>((m_dpi * 100 + kDefaultDpi / 2) / kDefaultDpi); }
    constexpr bool IsDefault() const { return m_dpi == kDefaultDpi; }

    // Device pixels for `units` design units.
    int Px(int units) const { return ::MulDiv(units, static_cast<int>(m_dpi), static_cast<int>(kDefaultDpi)); }
    float Px(float units) const { return units * static_cast<float>(m_dpi) / static_cast<float>(kDefaultDpi); }
    POINT Px(POINT p) const { return {Px(static_cast<int>(p.x)), Px(static_cast<int>(p.y))}; }
    SIZE Px(SIZE s) const { return {Px(static_cast<int>(s.cx)), Px(static_cast<int>(s.cy))}; }
    RECT Px(const RECT& r) const
    {
        return {Px(static_cast<int>(r.left)), Px(static_cast<int>(r.top)), Px(static_cast<int>(r.right)),
                Px(static_cast<int>(r.bottom))};
    }

    // Design units for `pixels` device pixels (a hit test's point, a mouse move).
    int Units(int pixels) const { return ::MulDiv(pixels, static_cast<int>(kDefaultDpi), static_cast<int>(m_dpi)); }
    POINT Units(POINT p) const { return {Units(static_cast<int>(p.x)), Units(static_cast<int>(p.y))}; }

    friend constexpr bool operator==(const Scale& a, const Scale& b) { return a.m_dpi == b.m_dpi; }

private:
    UINT m_dpi = kDefaultDpi;
};

// The process's DPI awareness, set as early as possible in every mode: the
// manifest declares per-monitor v2 with the older forms as its fallback; this
// call does the same for a program whose manifest says nothing (a test program)
// and is harmless where the awareness is already set.
void EnableDpiAwareness();

// The system's DPI (the primary monitor's at sign-in); 96 when unknown.
UINT SystemDpi();
// The DPI of `monitor` (its effective DPI where the system knows per-monitor DPI,
// Windows 8.1 on); the system DPI otherwise.
UINT DpiOfMonitor(HMONITOR monitor);
// The DPI the system gives `window` (that of its monitor, Windows 10 1607 on);
// the DPI of its monitor or the system DPI otherwise.
UINT DpiOfWindow(HWND window);
inline Scale ScaleOfWindow(HWND window) { return Scale(DpiOfWindow(window)); }

// For a dialog that lays itself out at each scale: the system's own rescaling of
// dialogs on a DPI change (per-monitor v2, Windows 10 1703 on), which would move,
// resize and re-font its controls a second time, is switched off for it. Nothing
// on a system without it.
void KeepDialogLayoutOnDpiChange(HWND dialog);

// The DPI a WM_DPICHANGED message carries (its wParam's low word; both words
// are the same). Windows that follow a DPI change take it from the message, not
// from the system: the system may not have caught up while the message is sent.
inline UINT DpiOfMessage(WPARAM wParam) { return LOWORD(wParam); }

// Moves and sizes `window` to the rectangle a WM_DPICHANGED suggests (screen
// pixels; the window's place and size on the monitor of the new DPI), without
// activating it or changing its Z order.
inline void TakeSuggestedRect(HWND window, const RECT& suggested)
{
    ::SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A monitor: its whole rectangle and its work area (without the taskbar), in
// screen pixels.
struct MonitorArea {
    HMONITOR monitor = nullptr;
    RECT whole{};
    RECT work{};
};
// The monitor that holds most of `window`, or the nearest one.
MonitorArea MonitorOfWindow(HWND window);
// The monitor that holds `point`, or the nearest one.
MonitorArea MonitorOfPoint(POINT point);
// The monitor that holds most of `rect`, or the nearest one.
MonitorArea MonitorOfRect(const RECT& rect);
// The primary monitor.
MonitorArea PrimaryMonitor();
// Whether any monitor shows a part of `rect` (false once its monitor is gone).
bool IsOnSomeMonitor(const RECT& rect);

} // namespace fw
