// The login page's browser: the container of the login popup. It holds the
// browser hidden until the first page has completed, runs the first-page chores
// once, and tells the popup of every navigation, cancelling the one that leads
// to a game.
#pragma once

#include "browser/BrowserContainer.h"
#include "browser/BrowserHost.h"

#include <functional>
#include <string>
#include <string_view>

namespace login {

// The text by which a navigation is known to lead to a game (case-sensitive).
inline constexpr wchar_t kGameUrlMark[] = L"play_gamecode";
bool IsGameUrl(const std::wstring& url);

class LoginPageView final : private browser::BrowserHost {
public:
    // `host` is the window the control lives in and the one told of each
    // navigation (WM_COMMAND ID_LOGIN_NAVIGATED); `pageRect` is where the control
    // shows, in the host's client coordinates, once its first document has
    // completed; `firstDocument` runs on that first document only.
    LoginPageView(HWND host, const RECT& pageRect, std::function<void()> firstDocument);
    LoginPageView(const LoginPageView&) = delete;
    LoginPageView& operator=(const LoginPageView&) = delete;

    bool Activate() { return m_browser.Activate(); }
    bool Navigate(std::wstring_view url) { return m_browser.Navigate(url); }
    bool SetBrowserRect(const RECT& rect) { return m_browser.SetBrowserRect(rect); }
    // Moves the page's place (a new scale); the control goes there at once once
    // its first document has shown, and with that document otherwise.
    void SetPageRect(const RECT& pageRect);
    IWebBrowser2* GetWebBrowser() { return m_browser.GetWebBrowser(); }
    HWND GetIEServerWindow() { return m_browser.GetIEServerWindow(); }
    // The container itself, for what the popup does not need.
    browser::BrowserContainer& Container() { return m_browser; }

    // The URL of the latest navigation, exactly as the browser reported it.
    const std::wstring& LastNavigationUrl() const { return m_lastNavigationUrl; }
    bool FirstDocumentSeen() const { return m_firstDocumentSeen; }

private:
    // BrowserHost: new windows of the login page are cancelled, and its
    // window.external is empty.
    HWND BrowserWindow() const override { return m_host; }
    browser::NewWindows NewWindowRule() const override { return browser::NewWindows::Cancelled; }
    browser::PageExternal External() const override { return browser::PageExternal::Empty; }
    void OnDocumentComplete(const std::wstring& url) override;
    bool OnBeforeNavigate(const std::wstring& url) override;

    HWND m_host;
    RECT m_pageRect;
    bool m_firstDocumentSeen = false;
    std::function<void()> m_onFirstDocument;
    std::wstring m_lastNavigationUrl;
    // Last: it is made once the answers above hold, and goes first, while they
    // still hold for the control's last calls.
    browser::BrowserContainer m_browser{*this};
};

} // namespace login
