#include "login/LoginPageView.h"

#include "resource.h"
#include "ui/AppMessages.h"

namespace login {

bool IsGameUrl(const std::wstring& url) { return url.find(kGameUrlMark) != std::wstring::npos; }

LoginPageView::LoginPageView(HWND host, const RECT& pageRect, std::function<void()> firstDocument)
    : m_host(host), m_pageRect(pageRect), m_onFirstDocument(std::move(firstDocument))
{
}

void LoginPageView::SetPageRect(const RECT& pageRect)
{
    m_pageRect = pageRect;
    if (m_firstDocumentSeen)
        m_browser.SetBrowserRect(m_pageRect);
}

void LoginPageView::OnDocumentComplete(const std::wstring&)
{
    if (!m_firstDocumentSeen) {
        // Marked before the chores run: they block this thread, and a document
        // completing meanwhile must not start them a second time.
        m_firstDocumentSeen = true;
        if (m_onFirstDocument)
            m_onFirstDocument();
    }
    // The browser appears with its first document and keeps its place after.
    m_browser.SetBrowserRect(m_pageRect);
}

bool LoginPageView::OnBeforeNavigate(const std::wstring& url)
{
    if (m_host) {
        m_lastNavigationUrl = url;
        // Sent, not posted: the popup has taken the URL before the browser learns
        // that the navigation is cancelled.
        ::SendMessageW(m_host, WM_COMMAND, MAKEWPARAM(ui::ID_LOGIN_NAVIGATED, 0), 0);
    }
    return IsGameUrl(url);
}

} // namespace login
