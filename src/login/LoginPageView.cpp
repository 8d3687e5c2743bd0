#include "login/LoginPageView.h"

#include "resource.h"

namespace login {

bool IsGameUrl(const std::wstring& url) { return url.find(kGameUrlMark) != std::wstring::npos; }

LoginPageView::LoginPageView(HWND host, const RECT& pageRect, std::function<void()> firstDocument)
    : m_host(host), m_pageRect(pageRect), m_onFirstDocument(std::move(firstDocument))
{
}

LoginPageView::~LoginPageView()
{
    // The control's last calls during teardown must still find this class's hooks.
    Close();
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
    SetBrowserRect(m_pageRect);
}

void LoginPageView::OnBeforeNavigate(const std::wstring& url, VARIANT_BOOL* cancel)
{
    if (IsGameUrl(url) && cancel)
        *cancel = VARIANT_TRUE;
    if (m_host) {
        m_lastNavigationUrl = url;
        // Sent, not posted: the popup has taken the URL before the browser learns
        // that the navigation is cancelled.
        ::SendMessageW(m_host, WM_COMMAND, MAKEWPARAM(ID_LOGIN_NAVIGATED, 0), 0);
    }
}

STDMETHODIMP LoginPageView::GetExternal(IDispatch** ppDispatch)
{
    if (!ppDispatch)
        return E_POINTER;
    *ppDispatch = nullptr;
    return S_OK;
}

} // namespace login
