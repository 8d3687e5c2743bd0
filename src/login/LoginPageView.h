// The login page's browser: the container of the login popup. It holds the
// browser hidden until the first page has completed, runs the first-page chores
// once, and tells the popup of every navigation, cancelling the one that leads
// to a game.
#pragma once

#include "browser/BrowserContainer.h"

#include <functional>
#include <string>

namespace login {

// The text by which a navigation is known to lead to a game (case-sensitive).
inline constexpr wchar_t kGameUrlMark[] = L"play_gamecode";
bool IsGameUrl(const std::wstring& url);

class LoginPageView : public browser::BrowserContainer {
public:
    // `host` is the window the control lives in and the one told of each
    // navigation (WM_COMMAND ID_LOGIN_NAVIGATED); `pageRect` is where the control
    // shows, in the host's client coordinates, once its first document has
    // completed; `firstDocument` runs on that first document only.
    LoginPageView(HWND host, const RECT& pageRect, std::function<void()> firstDocument);
    ~LoginPageView() override;

    HWND GetHostWindow() override { return m_host; }
    void OnDocumentComplete(const std::wstring& url) override;
    void OnBeforeNavigate(const std::wstring& url, VARIANT_BOOL* cancel) override;

    // The page's window.external is empty.
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;

    // The URL of the latest navigation, exactly as the browser reported it.
    const std::wstring& LastNavigationUrl() const { return m_lastNavigationUrl; }
    bool FirstDocumentSeen() const { return m_firstDocumentSeen; }

private:
    HWND m_host;
    RECT m_pageRect;
    bool m_firstDocumentSeen = false;
    std::function<void()> m_onFirstDocument;
    std::wstring m_lastNavigationUrl;
};

} // namespace login
