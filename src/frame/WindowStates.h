// The launcher frame's window states: maximised to the work area with the nine
// buttons, normal (1000 × 700 as placed by the player), full screen for the game
// page alone, minimised, and hidden (the boss key, the tray). Each change leaves
// the window's place, the title strip's buttons and the game host in agreement.
// Every state belongs to the monitor the frame stands on: the work area and full
// screen fill that monitor, the normal placement stays on it, and a frame whose
// monitor has gone comes back whole on the primary one.
#pragma once

#include <windows.h>

namespace frame {

class GameHostLink;

// The frame's size in the normal state, and the size it opens with, in design
// units (scaled by the frame's monitor).
constexpr int kNormalFrameWidth = 1000;
constexpr int kNormalFrameHeight = 700;

// The normal size in pixels for a frame at `dpi`.
SIZE NormalFrameSize(UINT dpi);

// Where a frame whose normal placement is `normal` (screen pixels) goes back to
// when `monitorOfNormal` no longer shows it whole (a monitor gone, a resolution
// changed): on `fallback`'s work area, whole, centred at its own size or the work
// area's where that is smaller. `normal` itself when it still fits.
RECT NormalPlaceOnMonitors(const RECT& normal, bool monitorShowsIt, const RECT& ownWork, const RECT& fallback);

class TitleStrip;

enum class FrameState {
    WorkArea,    // maximised to the work area, the nine buttons shown
    Normal,      // 1000 × 700 as placed by the player
    FullScreen,  // the whole screen for the game page, no buttons
};

class WindowStates {
public:
    WindowStates(TitleStrip& strip, GameHostLink& host) : m_strip(strip), m_host(host) {}
    WindowStates(const WindowStates&) = delete;
    WindowStates& operator=(const WindowStates&) = delete;

    // The frame these states move; its first state is entered by the caller.
    void Attach(HWND frame) { m_frame = frame; }

    // The only way into the three sized states.
    void Enter(FrameState state);
    // Whether the frame is in full screen: kept here alone; the host link and the
    // strip ask.
    bool FullScreen() const { return m_fullScreen; }

    // The player's ways between them: the buttons (each ends a minimise made by the
    // minimise button), the double click on the strip and the full-screen key.
    void MaximizeButton();
    void RestoreButton();
    void FullScreenButton();
    void MinimizeButton();
    void ToggleNormalAndWorkArea();
    void ToggleFullScreen();

    // The boss key: after the minimise button, the state the frame had before, in
    // front; otherwise hides a visible frame and shows a hidden one.
    void BossKey();
    // Hides the frame (the boss-key button).
    void Hide();
    // Shows a hidden frame and hides a visible one (the tray menu's first item).
    void ToggleVisible();

    // SC_RESTORE arrived: true when the frame must go back to the work area once the
    // system has restored it (the caller does that a moment later with
    // MaximizeToWorkArea).
    bool RestoreNeedsWorkArea() const { return m_maximized; }
    // Maximised over the work area, beside a taskbar on the left or at the top.
    void MaximizeToWorkArea();
    // Centres the frame on its monitor's work area at its present size.
    void CenterOnScreen();
    // The displays changed, or the frame is shown again: a frame whose monitor
    // has gone comes back whole on the primary, in the state it had; a monitor
    // whose size changed is filled again.
    void KeepOnAMonitor();

private:
    // The state the frame is in now.
    FrameState Current() const;
    // The rectangle the state fills on the frame's monitor (not for Normal).
    RECT TargetOf(FrameState state) const;

    TitleStrip& m_strip;
    GameHostLink& m_host;
    HWND m_frame = nullptr;
    bool m_fullScreen = false;
    bool m_maximized = false;
    // Set by the minimise button; the boss key and the buttons clear it.
    bool m_minimizedByButton = false;
};

} // namespace frame
