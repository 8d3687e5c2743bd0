// The login window: a frameless window with per-pixel transparency showing the
// launcher's artwork, with the login popup and its web page laid over it. Once its
// artwork is on screen it opens the popup and runs the installation, and once the
// login page has loaded it runs the update check; a download, or a game chosen
// while the check runs, shows on a progress panel over the page, which cannot be
// used meanwhile. It ends when the login page leads to a game (the game URL is
// its result), on a yes to the exit question, or when the update has handed over
// to a newer version (both with no game URL).
//
// The window wires its parts: the artwork (ui::LayeredArtwork), how the login
// ends (LoginEnding, which it tells what happens and whose actions it carries
// out), the popup and the panel, which it places over the artwork, and the keys.
// It opens on the monitor where the player works, at that monitor's scale or a
// smaller one where it would not fit (LoginPlacement), and follows WM_DPICHANGED.
#pragma once

#include "framework/Dialog.h"
#include "login/LoginEnding.h"
#include "login/LoginPlacement.h"
#include "login/LoginPopup.h"
#include "login/PopupOwner.h"
#include "ui/AppMessages.h"
#include "ui/LayeredArtwork.h"
#include "ui/ProgressPanel.h"
#include "update/BackgroundUpdate.h"

#include <functional>
#include <memory>
#include <string>

namespace login {

// What the login window starts or opens outside itself.
struct LoginSeams {
    // The page the popup's browser opens.
    std::wstring loginPage;
    // The first-start installation, run once the window with its popup has opened.
    std::function<void()> install;
    // Starts the update run for `window`, which reports as `message`; null when
    // none runs.
    std::function<std::unique_ptr<update::BackgroundUpdate>(HWND window, UINT message)> startUpdate;
    // Starts the finisher of a checked download (BackgroundUpdate::HandOver); true
    // when it runs.
    std::function<bool(update::BackgroundUpdate& run)> handOver;
};

// The player's: the platform's login page, the installation, the update run on a
// thread of its own and its real hand-over.
LoginSeams PlayerLoginSeams();

class LoginWindow final : public fw::Dialog, private PopupOwner {
public:
    explicit LoginWindow(LoginSeams seams = PlayerLoginSeams());
    ~LoginWindow() override;

    // The game URL the login page led to; empty until then, and after an ending
    // without a game.
    const std::wstring& GetGameUrl() const { return m_gameUrl; }

    LoginPopup* Popup() const { return m_popup.get(); }
    // The panel while the update holds a game or a download runs; null otherwise.
    ui::ProgressPanel* Progress() const { return m_progress.get(); }
    // The artwork's size in design units.
    int ImageWidth() const { return m_imageSize.cx; }
    int ImageHeight() const { return m_imageSize.cy; }
    // The scale the window, its popup and the login page are drawn at.
    fw::Scale Scale() const { return m_scale; }

    std::span<const fw::KeyBinding> Keys() const override;

    // The popup's place relative to the login window's top-left corner, in design units.
    static constexpr int kPopupLeft = 240;
    static constexpr int kPopupTop = 60;
    // Posted by the update's thread; wParam is an update::BackgroundUpdate::Event.
    static constexpr UINT WM_UPDATE_EVENT = ui::WM_LOGIN_UPDATE_EVENT;
    // How often the panel shows the download's progress.
    static constexpr UINT kProgressIntervalMs = 100;
    // The longest a game chosen during the check waits for the check's answer.
    static constexpr UINT kGameWaitMs = 5000;

private:
    // Posted by OnInitDialog, so the rest of the opening runs after the window shows.
    static constexpr UINT kOpenPopupMessage = ui::WM_LOGIN_OPEN_POPUP;
    static constexpr UINT_PTR kProgressTimer = 1;
    static constexpr UINT_PTR kGameWaitTimer = 2;

    bool OnInitDialog() override;
    // Enter and Escape never end the login.
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // What the popup reports.
    std::wstring LoginPageUrl() const override { return m_seams.loginPage; }
    void OnFirstPageLoaded() override;
    void OnGameChosen(const std::wstring& gameUrl) override;
    void OnCloseAsked(HWND questionOwner) override { ConfirmExit(questionOwner); }

    // kOpenPopupMessage: the window with its artwork is on screen; the popup,
    // whose browser starts loading the login page, and the installation follow.
    void OnShown();
    // WM_WINDOWPOSCHANGED: the popup follows every move.
    void OnWindowPosChanged(const WINDOWPOS& change);
    // WM_TIMER: the panel's progress, or the end of a game's wait for the check;
    // false for a timer that is not the window's.
    bool OnTimer(UINT_PTR id);
    // WM_SYSCOMMAND: the close question.
    void OnSysCommand(WPARAM command);
    // WM_UPDATE_EVENT: a download begins, or the run is over.
    void OnUpdateEvent(WPARAM event);
    // The exit question, owned by `owner`; a yes ends the login without a game.
    void ConfirmExit(HWND owner);
    // Carries out what the ending asks for, in the order of the Action values.
    void Perform(Action actions);
    // Action::HandOver: the windows leave the screen before the finisher starts,
    // since starting a process takes a moment during which this thread answers nothing.
    void HandOver();

    // Moves the popup to its place over the artwork and shows it; `raise` puts it
    // back above the login window after the login window was shown or raised.
    void PlacePopup(bool raise);
    // WM_DPICHANGED: the window moved to a monitor of `dpi`; `suggested` is where
    // the system would put it. The window takes it where it fits there, otherwise
    // the fitted place on that monitor, and redraws itself and its popup.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Moves the window to `window` at `scale` and draws the artwork there.
    void ApplyPlacement(const LoginPlacement& placement);
    // WM_TIMER kProgressTimer: the panel shows how far the download is.
    void OnProgressTimer();
    // The panel over the page: that the client is checking (and the wait of the
    // game chosen meanwhile begins), or the download's progress.
    void ShowPanel(bool checking);
    void HideProgress();
    // Hides or shows the login window with its popup (and panel).
    void ShowLoginWindows(bool show);
    // The page (every control of the popup but its two buttons) takes input or not.
    void EnablePage(bool enable);

    LoginSeams m_seams;
    LoginEnding m_ending;
    std::wstring m_gameUrl;
    std::unique_ptr<update::BackgroundUpdate> m_update;
    std::unique_ptr<ui::ProgressPanel> m_progress;
    std::unique_ptr<LoginPopup> m_popup;
    // Declared after the popup, so it goes first.
    ui::LayeredArtwork m_artwork;
    SIZE m_imageSize{0, 0};
    fw::Scale m_scale;
    ui::CornerText m_versionLabel;
};

} // namespace login
