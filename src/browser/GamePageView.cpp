#include "browser/GamePageView.h"

#include "browser/BrowserContainer.h"
#include "framework/MessageDispatch.h"

#include <mshtml.h>

namespace browser {

namespace {

const fw::Window::WindowClass kViewClass{L"OrvaneHtmlView"};

} // namespace

GamePageView::GamePageView() : m_eventHandler(std::make_unique<PageEvents>()) {}

GamePageView::~GamePageView()
{
    // Destroyed here, while WM_DESTROY still reaches this class's handler.
    if (Handle())
        ::DestroyWindow(Handle());
    // WM_DESTROY has already disconnected the handler and taken the control down.
    DisconnectClickHandler();
    m_browser.reset();
}

bool GamePageView::Create(const wchar_t* windowName, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    // The control's window is a child: the view must not paint over it.
    return fw::Window::Create(kViewClass, 0, windowName, style | WS_CLIPCHILDREN, rect, parent, id);
}

bool GamePageView::Navigate(const std::wstring& url)
{
    return m_browser && m_browser->Navigate(url);
}

bool GamePageView::MoveWindow(const RECT& rect, bool repaint)
{
    return Handle() && ::MoveWindow(Handle(), rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, repaint ? TRUE : FALSE);
}

bool GamePageView::DestroyWindow()
{
    return Handle() && ::DestroyWindow(Handle());
}

IWebBrowser2* GamePageView::GetWebBrowser()
{
    return m_browser ? m_browser->GetWebBrowser() : nullptr;
}

void GamePageView::SetExternalLauncher(BrowserLauncher launch)
{
    m_launch = std::move(launch);
    if (m_browser)
        m_browser->SetExternalLauncher(m_launch);
}

void GamePageView::SetPageScale(fw::Scale scale)
{
    m_pageScale = scale;
    if (m_browser)
        m_browser->SetPageScale(scale);
}

bool GamePageView::PreTranslateMessage(MSG& msg)
{
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !m_browser || !m_browser->GetOleObject())
        return false;
    if (msg.hwnd != Handle() && !::IsChild(Handle(), msg.hwnd))
        return false;
    fw::ComPtr<IOleInPlaceActiveObject> active;
    if (FAILED(m_browser->GetOleObject()->QueryInterface(IID_IOleInPlaceActiveObject, active.put_void())))
        return false;
    return active->TranslateAccelerator(&msg) == S_OK;
}

bool GamePageView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_CREATE:
        return on.Answer<WM_CREATE>(&GamePageView::OnCreate);
    case WM_SIZE:
        return on.Answer<WM_SIZE>(&GamePageView::OnSize);
    case WM_SETFOCUS:
        return on.Answer<WM_SETFOCUS>(&GamePageView::OnSetFocus);
    case WM_CONTEXTMENU:
        // Swallowed: not even the default procedure sees it, so it never reaches the parent.
        return on.Answer(0);
    case WM_DESTROY:
        return on.Answer<WM_DESTROY>(&GamePageView::OnDestroy);
    default:
        return false;
    }
}

LRESULT GamePageView::OnCreate()
{
    m_browser = std::make_unique<BrowserContainer>(static_cast<BrowserHost&>(*this));
    m_browser->SetExternalLauncher(m_launch);
    // Before activation, so that the control asks for its host information at it.
    m_browser->SetPageScale(m_pageScale);
    if (!m_browser->Activate()) {
        m_browser.reset();
        return -1;
    }
    m_browser->SetBrowserRect(ClientRect());
    return 0;
}

void GamePageView::OnSize(UINT, SIZE client)
{
    if (m_browser)
        m_browser->SetBrowserRect(RECT{0, 0, client.cx, client.cy});
}

void GamePageView::OnSetFocus()
{
    if (!m_browser)
        return;
    HWND target = m_browser->GetIEServerWindow();
    if (!target) {
        fw::ComPtr<IOleWindow> window;
        if (IOleObject* ole = m_browser->GetOleObject())
            ole->QueryInterface(IID_IOleWindow, window.put_void());
        if (window)
            window->GetWindow(&target);
    }
    if (target)
        ::SetFocus(target);
}

void GamePageView::OnDestroy()
{
    // Before the control's windows go with this one: no more clicks into the
    // handler, then the control leaves its site in order (see the container).
    DisconnectClickHandler();
    m_browser.reset();
}

void GamePageView::DisconnectClickHandler()
{
    m_clickEvents.Disconnect();
    m_document.reset();
}

void GamePageView::ConnectClickHandler()
{
    // At most one connection: the previous document's goes first.
    DisconnectClickHandler();
    IWebBrowser2* web = GetWebBrowser();
    if (!web)
        return;
    if (FAILED(web->get_Document(m_document.put())) || !m_document)
        return;
    m_clickEvents.Connect(m_document.get(), __uuidof(HTMLDocumentEvents2),
                          static_cast<IDispatch*>(m_eventHandler.get()));
}

} // namespace browser
