// The launcher frame: a borderless skinned dialog with the title strip above the
// game page, which the game-host process places inside it. It ties its parts
// together: the title strip, the window states, the link to the game host, the
// tray icon, the hotkeys and the cleaning cover. Only the exit question (OK) and the
// server switch end it.
#pragma once

#include "frame/CleaningCover.h"
#include "frame/FrameHotKeys.h"
#include "frame/GameHostEmbedding.h"
#include "frame/GameHostLink.h"
#include "frame/Screenshots.h"
#include "frame/SoundSwitch.h"
#include "frame/TitleStrip.h"
#include "frame/TrayIcon.h"
#include "frame/WindowStates.h"
#include "framework/Dialog.h"
#include "framework/Dpi.h"

#include <functional>
#include <string>

namespace frame {

// What the frame starts outside itself.
struct FrameSeams {
    // Starts the launcher again (without a command line), for a new server choice.
    std::function<void()> startNewLauncher;
    // Starts the cache-cleaning worker on `worker`, which sends WM_COMMAND
    // ID_CACHE_CLEAN_DONE to `frame` when it has finished; false when it could not
    // start. Its work keeps its own copies of what it uses: a frame that ends
    // waits for it only a moment.
    std::function<bool(fw::Thread& worker, HWND frame)> startCacheCleaner;
    // Starts the game host's process from its whole command line, on a worker of
    // the host link; its handle, or an empty one when none started. Empty:
    // fw::StartCommandLine.
    ProcessStart startGameHost;
    // Where screenshots go and how they are written and shown; empty parts: the player's.
    ScreenshotSeams screenshots = {};
    // How the host's window becomes part of the frame: the form this system needs,
    // unless a test runs the other.
    HostEmbedding hostEmbedding = GameHostEmbedding();
};

// The player's: a detached copy of this executable, and the cleaning thread.
FrameSeams PlayerFrameSeams();

class LauncherFrame final : public fw::Dialog {
public:
    // A frame for the game at `gameUrl`, the URL the login gave. With an empty URL
    // the frame ends from its initialisation, before it is ever shown. A host
    // `prepared` during the login is handed the page when it answers.
    explicit LauncherFrame(std::wstring gameUrl, FrameSeams seams = PlayerFrameSeams(), PreparedHost prepared = {});
    ~LauncherFrame() override;

private:
    bool OnInitDialog() override;
    // Enter and Escape never close the frame; the close question is the only way out.
    void OnOK() override {}
    // IDCANCEL comes from the default handling of WM_CLOSE: it leaves full screen.
    void OnCancel() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    // The page-only keys, and F5 alone used up by the frame.
    std::span<const fw::KeyBinding> Keys() const override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // WM_PAINT: the strip, drawn off-screen and copied once.
    void OnPaint();
    // WM_SIZE: the game host follows every size change.
    void OnSize();
    // WM_ACTIVATE: no focus juggling of the dialog manager; the full-screen key is
    // held while the frame is active.
    void OnActivate(WPARAM state, HWND other);
    // WM_GETMINMAXINFO: no smaller than 400 × 400 design units.
    void OnGetMinMaxInfo(MINMAXINFO& limits);
    // WM_SYSCOMMAND: back from minimised to the work area; the close question.
    void OnSysCommand(WPARAM command);
    // WM_TIMER: the work area again once the system has restored the frame; the
    // full-screen key held while the player is in the frame.
    void OnTimer(WPARAM id);
    // WM_HOTKEY: the boss key always, the full-screen and screenshot keys while the
    // frame is active (a key pressed as the frame loses the activation can still arrive).
    void OnHotKey(int id);
    // WM_GAMEWND_ATTACH: the host window now sits inside the frame.
    void OnGameHostAttach(HWND host);
    // The frame, or the game page inside it, is what the player is using.
    bool IsActive() const;
    // WM_DPICHANGED: the frame moved to a monitor of another scale (or that
    // monitor's scale changed): it takes the suggested rectangle, and its strip,
    // cover, page notice and game page follow the new scale.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Hands `scale` to every part drawn at the frame's scale.
    void ApplyScale(fw::Scale scale);
    // WM_SHOWWINDOW: the frame hidden or shown, by the boss key, its button or
    // the tray: the game falls silent while hidden and gets its sound back after.
    void OnShowWindow(bool shown);
    // The sound button and the tray item: the player's choice turns over and is kept.
    void ToggleSound();
    // The button and the tray item show the player's choice; the host is told what to do.
    void ShowSound();
    void TellHostSound();
    // The screenshot key and the tray item: a hidden or minimised frame is shown
    // first, then the page's area is taken.
    void AskScreenshot();
    // The page's area on the screen: the client area below the strip, or all of
    // it in full screen.
    RECT PageOnScreen() const;

    // The exit question; OK ends the frame and the game host.
    void ConfirmExit();
    // The server question; OK ends the frame and starts a new launcher.
    void SelectNewServer();

    std::wstring m_gameUrl;
    FrameSeams m_seams;
    // Until the frame opens its page.
    PreparedHost m_prepared;
    // The scale of the monitor the frame stands on, as last told: the system's
    // when the frame opens, then that of each WM_DPICHANGED.
    fw::Scale m_scale;
    TitleStrip m_strip;
    // Asks the window states whether the frame is in full screen: they alone keep it.
    GameHostLink m_host{[this] { return m_states.FullScreen(); }};
    WindowStates m_states{m_strip, m_host};
    TrayIcon m_tray;
    FrameHotKeys m_hotKeys;
    CleaningCover m_cleaning;
    SoundSwitch m_sound;
    Screenshots m_screenshots;
    // Tells the frame of every change of the foreground window, so that the
    // full-screen key follows the player at once.
    HWINEVENTHOOK m_foregroundHook = nullptr;
};

} // namespace frame
