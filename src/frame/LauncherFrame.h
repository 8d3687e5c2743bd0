// The launcher frame: a borderless skinned dialog with a 30-pixel title strip and
// nine image buttons above the game page, which the game-host process places
// inside it. It owns the window states (work area, normal, full screen,
// minimised, hidden), the tray icon and its menu, the hotkeys, cache cleaning and
// the link to the game host.
#pragma once

#include "frame/GameHostProtocol.h"
#include "frame/TrayIcon.h"
#include "framework/Dialog.h"
#include "framework/Handles.h"
#include "ui/CoverPanel.h"
#include "ui/PngResource.h"
#include "ui/ImageButton.h"
#include "ui/SkinnedWindow.h"

#include <array>
#include <memory>
#include <string>

class LauncherFrame : public fw::Dialog {
public:
    LauncherFrame();
    ~LauncherFrame() override;

protected:
    // Runs the login and returns the game URL the player chose; empty ends the frame.
    virtual std::wstring RunLogin();
    // Starts the cache-cleaning worker, which reports ID_CACHE_CLEAN_DONE; false
    // when it could not start.
    virtual bool StartCacheCleanWorker();
    // Starts the launcher again (without a command line), for a new server choice.
    virtual void StartNewLauncher();

    bool OnInitDialog() override;
    // Enter and Escape never close the frame; the close question is the only way out.
    void OnOK() override {}
    void OnCancel() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    HACCEL Accelerators() const override { return m_hAccel; }
    bool TranslateTopLevel(MSG& msg) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Window states.
    enum class FrameState {
        WorkArea,    // maximised to the work area, the nine buttons shown
        Normal,      // 1000 × 700 as placed by the player
        FullScreen,  // the whole screen for the game page, no buttons
    };
    void EnterState(FrameState state);
    void MaximizeToWorkArea();
    void OnMaximizeButton();
    void OnRestoreButton();
    void OnFullScreenButton();
    void ToggleFullScreen();
    void OnDoubleClick();
    void LayoutTitleButtons();
    void ShowTitleButtons(int command);
    void ShowMaximizeRestore(bool maximized);
    void InvalidateTitleStrip();
    void CenterOnScreen();

    // Questions and endings.
    void ConfirmExit();
    void SelectNewServer();
    void CloseGameHost();

    // Title strip painting.
    void PaintTitleStrip();

    // Hotkeys.
    void RegisterHotKeys();
    void OnHotKey(int id);
    bool IsTopParentActive() const;

    // Cache cleaning.
    void StartCacheCleaning();
    void OnCacheCleanDone();

    // Message handlers.
    void OnPaint();
    void OnLButtonDown(LPARAM lParam);
    void OnSysCommand(WPARAM command);
    void OnTimer(WPARAM id);
    void OnGameHostAttach(HWND host);
    void OnTrayNotify(LPARAM lParam);
    void ShowTrayMenu();
    void SetBigIcon();
    void RelayoutGameHost(WPARAM fullScreen);

    static constexpr int kTitleHeight = ui::kTitleStripHeight;
    static constexpr UINT_PTR TIMER_RELAYOUT = 102;

    std::array<ui::ImageButton, 9> m_buttons;
    bool m_bFullScreen = false;
    bool m_bMaximized = false;
    int m_nMinimized = 0;
    TrayIcon m_tray;
    std::unique_ptr<ui::CoverPanel> m_coverPanel;
    HWND m_hGameWnd = nullptr;
    std::wstring m_strGameUrl;
    std::wstring m_strServerName;
    std::unique_ptr<ui::PngImage> m_pImgTitleLeft;
    std::unique_ptr<ui::PngImage> m_pImgTitleMid;
    std::unique_ptr<ui::PngImage> m_pImgTitleRight;
    HACCEL m_hAccel = nullptr;
    HICON m_hIcon = nullptr;      // group icon 180, shared (not destroyed)
    fw::ScopedIcon m_trayIcon;    // group icon 273 at the large icon size
    UINT m_taskbarCreated = 0;
};
