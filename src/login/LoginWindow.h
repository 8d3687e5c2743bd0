// The login window: a frameless window with per-pixel transparency showing the
// launcher's artwork, with the login popup and its web page laid over it. Once its
// artwork is on screen it opens the popup and runs the installation, and once the
// login page has loaded it runs the update check; a download shows on a progress
// panel over the page, which cannot be used meanwhile. It ends when the login page
// leads to a game (the game URL is its result), on a yes to the exit question, or
// when the update has handed over to a newer version (both with no game URL).
#pragma once

#include "framework/Dialog.h"
#include "login/LoginPopup.h"
#include "login/PopupOwner.h"
#include "ui/PngResource.h"
#include "ui/ProgressPanel.h"
#include "update/BackgroundUpdate.h"

#include <future>
#include <memory>
#include <string>

namespace login {

// Where a window of `size` goes in `work`: centred, but never with its top-left
// corner outside the work area (a screen smaller than the artwork keeps the
// window's top and left edges, with the version text and the buttons, on it).
POINT CentredInWorkArea(const RECT& work, SIZE size);

class LoginWindow : public fw::Dialog, private PopupOwner {
public:
    LoginWindow();
    ~LoginWindow() override;

    // The game URL the login page led to; empty until then, and after an ending
    // without a game.
    const std::wstring& GetGameUrl() const { return m_gameUrl; }

    // The platform's login page.
    std::wstring LoginPageUrl() const override { return DefaultLoginPageUrl(); }
    static std::wstring DefaultLoginPageUrl();
    // Runs once, when the login page has completed for the first time: starts the
    // update check on a thread of its own; its hand-over to a newer version ends
    // the login without a game.
    virtual void OnFirstLoginPage();

    // The exit question, owned by `owner`; a yes ends the login without a game.
    void ConfirmExit(HWND owner);
    // The exit question alone: true for yes.
    static bool AskExit(HWND owner);

    LoginPopup* Popup() const { return m_popup.get(); }
    // The download's panel while one runs; null otherwise.
    ui::ProgressPanel* Progress() const { return m_progress.get(); }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

    std::span<const fw::KeyBinding> Keys() const override;

    // The popup's place relative to the login window's top-left corner.
    static constexpr int kPopupLeft = 240;
    static constexpr int kPopupTop = 60;
    // Posted by the update's thread; wParam is an update::BackgroundUpdate::Event.
    static constexpr UINT WM_UPDATE_EVENT = WM_APP + 2;
    // How often the panel shows the download's progress.
    static constexpr UINT kProgressIntervalMs = 100;

protected:
    bool OnInitDialog() override;
    // Enter and Escape never end the login.
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Runs once the window with its artwork is on screen: creates the popup, whose
    // browser starts loading the login page, then runs the installation.
    virtual void OnShown();
    // The first-start installation, run when the window has opened.
    virtual void InstallOnOpen();
    // Ends the login without a game after a yes to the exit question.
    virtual void ExitAfterYes();
    // Starts the finisher of a checked download (update::BackgroundUpdate::HandOver).
    virtual bool HandOverUpdate(update::BackgroundUpdate& run) { return run.HandOver(); }

private:
    // Posted by OnInitDialog, so the rest of the opening runs after the window shows.
    static constexpr UINT kOpenPopupMessage = WM_APP + 1;

    // What the popup reports.
    void OnFirstPageLoaded() override { OnFirstLoginPage(); }
    void OnGameChosen(const std::wstring& gameUrl) override;
    void OnCloseAsked(HWND questionOwner) override { ConfirmExit(questionOwner); }

    // Gives the window the artwork's size, pixels and transparency, with the
    // program's version at the bottom right.
    void UpdateLayeredPicture();
    // Moves the popup to its place over the artwork and shows it; `raise` puts it
    // back above the login window after the login window was shown or raised.
    void PlacePopup(bool raise);
    void CenterOnWorkArea();

    // WM_UPDATE_EVENT: a download begins, or the run is over.
    void OnUpdateEvent(WPARAM event);
    // The run is over: the hand-over ends the login; anything else lets it go on.
    void OnUpdateFinished();
    // WM_TIMER kProgressTimer: the panel shows how far the download is.
    void OnProgressTimer();
    void ShowProgress();
    void HideProgress();
    // Hides or shows the login window with its popup (and panel).
    void ShowLoginWindows(bool show);
    // The page (every control of the popup but its two buttons) takes input or not.
    void EnablePage(bool enable);
    // True while an update run has not ended: no game starts meanwhile.
    bool UpdateRunning() const;
    // Ends the login with `gameUrl` (the first one only).
    void EndWithGame(const std::wstring& gameUrl);

    static constexpr UINT_PTR kProgressTimer = 1;

    std::wstring m_gameUrl;
    // A game chosen while the update ran: taken once it ends without a hand-over.
    std::wstring m_heldGameUrl;
    std::unique_ptr<update::BackgroundUpdate> m_update;
    std::unique_ptr<ui::ProgressPanel> m_progress;
    // An exit question is on screen: the update's end waits for its answer.
    int m_asking = 0;
    bool m_finishWaiting = false;
    std::unique_ptr<LoginPopup> m_popup;
    // Declared after the popup, so it goes first.
    std::unique_ptr<ui::PngImage> m_artwork;
    // The artwork being decoded on a thread of its own while the window is made.
    std::future<std::unique_ptr<ui::PngImage>> m_artworkDecoding;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};

} // namespace login
