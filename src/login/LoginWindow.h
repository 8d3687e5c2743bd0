// The login window: a frameless window with per-pixel transparency showing the
// launcher's artwork, with the login popup and its web page laid over it. It runs
// the installation when it opens and ends when the login page leads to a game;
// the game URL is its result.
#pragma once

#include "framework/Dialog.h"
#include "login/LoginPopup.h"
#include "ui/PngResource.h"

#include <memory>
#include <string>

namespace login {

class LoginWindow : public fw::Dialog {
public:
    LoginWindow();
    ~LoginWindow() override;

    // The game URL the login page led to; empty until then.
    std::wstring GetGameUrl() const { return m_strGameUrl; }
    void SetGameUrl(const std::wstring& url) { m_strGameUrl = url; }

    // The platform's login page.
    virtual std::wstring LoginPageUrl() const { return DefaultLoginPageUrl(); }
    static std::wstring DefaultLoginPageUrl();
    // Runs once, when the login page has completed for the first time: the update check.
    virtual void OnFirstLoginPage();

    // The exit question, owned by `owner`: yes ends the process with status 0.
    void ConfirmExit(HWND owner);
    // The exit question alone: true for yes.
    static bool AskExit(HWND owner);

    LoginPopup* Popup() const { return m_pPopup.get(); }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }

    bool PreTranslateMessage(MSG& msg) override;
    bool TranslateTopLevel(MSG& msg) override;

    // The popup's place relative to the login window's top-left corner.
    static constexpr int kPopupLeft = 240;
    static constexpr int kPopupTop = 60;

protected:
    bool OnInitDialog() override;
    // Enter and Escape never end the login.
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The first-start installation, run when the window opens.
    virtual void InstallOnOpen();
    // Ends the process after a yes to the exit question.
    virtual void ExitAfterYes();

private:
    // Gives the window the artwork's size, pixels and transparency, with the
    // program's version at the bottom right.
    void UpdateLayeredPicture();
    // Moves the popup to its place over the artwork and shows it; `raise` puts it
    // back above the login window after the login window was shown or raised.
    void PlacePopup(bool raise);
    void CenterOnWorkArea();

    std::wstring m_strGameUrl;
    std::unique_ptr<LoginPopup> m_pPopup;
    // Declared after the popup, so it goes first.
    std::unique_ptr<ui::PngImage> m_pBackground;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};

} // namespace login
