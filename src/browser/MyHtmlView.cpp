#include "browser/MyHtmlView.h"

#include "browser/WebBrowserBase.h"
#include "framework/Automation.h"
#include "framework/Trace.h"

#include <exdispid.h>
#include <mshtmdid.h>
#include <mshtml.h>

namespace browser {

namespace {

const wchar_t kViewClass[] = L"OrvaneHtmlView";

HINSTANCE ThisModule()
{
    return ::GetModuleHandleW(nullptr);
}

} // namespace

// The container as the view uses it: hosted by the view window, reporting
// completed documents to it.
class CMyHtmlView::Site final : public CWebBrowserBase {
public:
    explicit Site(CMyHtmlView& view) : m_view(view) {}
    // Down while this class's answers (the host window) still hold.
    ~Site() override { Close(); }

    HWND GetHostWindow() override { return m_view.m_hwnd; }
    void OnDocumentComplete(const std::wstring&) override { m_view.ConnectClickHandler(); }

    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override
    {
        switch (id) {
        case DISPID_AMBIENT_DLCONTROL:
            // The answer is typed as a 32-bit integer but no flags are claimed:
            // "not found" leaves the control with its own download defaults.
            if (result) {
                ::VariantClear(result);
                result->vt = VT_I4;
                result->lVal = 0;
            }
            return DISP_E_MEMBERNOTFOUND;
        case DISPID_NEWWINDOW2:
            // Left alone here: the NewWindow3 that follows cancels it and hands it on.
            return S_OK;
        default:
            return CWebBrowserBase::Invoke(id, riid, lcid, flags, params, result, excepInfo, argErr);
        }
    }

private:
    CMyHtmlView& m_view;
};

CMyHtmlView::CMyHtmlView() : m_pEventHandler(std::make_unique<SDocEvtHandler>()) {}

CMyHtmlView::~CMyHtmlView()
{
    if (m_hwnd)
        ::DestroyWindow(m_hwnd);
    // WM_DESTROY has already disconnected the handler and taken the control down.
    DisconnectClickHandler();
    m_site.reset();
}

bool CMyHtmlView::Create(const wchar_t* windowName, DWORD style, const RECT& rect, HWND parent, UINT id)
{
    if (m_hwnd)
        return false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(ThisModule(), kViewClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ThisModule();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kViewClass;
        if (!::RegisterClassExW(&wc))
            return false;
    }
    // The control's window is a child: the view must not paint over it.
    style |= WS_CLIPCHILDREN;
    const HWND hwnd = ::CreateWindowExW(0, kViewClass, windowName, style, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, parent,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ThisModule(), this);
    return hwnd != nullptr;
}

bool CMyHtmlView::Navigate(const std::wstring& url)
{
    if (!m_site)
        return false;
    const fw::Bstr text(url);
    return text && m_site->Navigate(text.get());
}

bool CMyHtmlView::MoveWindow(const RECT& rect, bool repaint)
{
    return m_hwnd && ::MoveWindow(m_hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  repaint ? TRUE : FALSE);
}

bool CMyHtmlView::DestroyWindow()
{
    return m_hwnd && ::DestroyWindow(m_hwnd);
}

IWebBrowser2* CMyHtmlView::GetWebBrowser()
{
    return m_site ? m_site->GetWebBrowser() : nullptr;
}

void CMyHtmlView::SetExternalLauncher(BrowserLauncher launch)
{
    m_launch = std::move(launch);
    if (m_site)
        m_site->SetExternalLauncher(m_launch);
}

bool CMyHtmlView::PreTranslateMessage(MSG& msg)
{
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !m_site || !m_site->GetOleObject())
        return false;
    if (msg.hwnd != m_hwnd && !::IsChild(m_hwnd, msg.hwnd))
        return false;
    fw::ComPtr<IOleInPlaceActiveObject> active;
    if (FAILED(m_site->GetOleObject()->QueryInterface(IID_IOleInPlaceActiveObject, active.put_void())))
        return false;
    return active->TranslateAccelerator(&msg) == S_OK;
}

LRESULT CALLBACK CMyHtmlView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CMyHtmlView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CMyHtmlView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        // The object lives on without its window; the owner deletes it.
        fw::SetMessageFilter(hwnd, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // No C++ exception may unwind through the system's window-procedure frames.
    try {
        return self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        fw::TraceCaughtException(L"CMyHtmlView's window procedure");
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CMyHtmlView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate();
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_CONTEXTMENU:
        // Swallowed: not even the default procedure sees it, so it never reaches the parent.
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

LRESULT CMyHtmlView::OnCreate()
{
    m_site = std::make_unique<Site>(*this);
    m_site->SetExternalLauncher(m_launch);
    if (!m_site->Activate()) {
        m_site.reset();
        return -1;
    }
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    m_site->SetBrowserRect(client);
    fw::SetMessageFilter(m_hwnd, this);
    return 0;
}

void CMyHtmlView::OnSize(int width, int height)
{
    if (m_site)
        m_site->SetBrowserRect(RECT{0, 0, width, height});
}

void CMyHtmlView::OnSetFocus()
{
    if (!m_site)
        return;
    HWND target = m_site->GetIEServerWindow();
    if (!target) {
        fw::ComPtr<IOleWindow> window;
        if (IOleObject* ole = m_site->GetOleObject())
            ole->QueryInterface(IID_IOleWindow, window.put_void());
        if (window)
            window->GetWindow(&target);
    }
    if (target)
        ::SetFocus(target);
}

void CMyHtmlView::OnDestroy()
{
    // Before the control's windows go with this one: no more clicks into the
    // handler, then the control leaves its site in order (see the container).
    DisconnectClickHandler();
    m_site.reset();
}

void CMyHtmlView::DisconnectClickHandler()
{
    if (m_dwCookie != 0 && m_pDocument) {
        fw::ComPtr<IConnectionPointContainer> container =
            m_pDocument.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
        fw::ComPtr<IConnectionPoint> point;
        if (container && SUCCEEDED(container->FindConnectionPoint(__uuidof(HTMLDocumentEvents2), point.put())))
            point->Unadvise(m_dwCookie);
    }
    m_dwCookie = 0;
    m_pDocument.reset();
}

void CMyHtmlView::ConnectClickHandler()
{
    // At most one connection: the previous document's goes first.
    DisconnectClickHandler();
    IWebBrowser2* web = GetWebBrowser();
    if (!web)
        return;
    if (FAILED(web->get_Document(m_pDocument.put())) || !m_pDocument)
        return;
    fw::ComPtr<IConnectionPointContainer> container =
        m_pDocument.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
    fw::ComPtr<IConnectionPoint> point;
    if (!container || FAILED(container->FindConnectionPoint(__uuidof(HTMLDocumentEvents2), point.put())))
        return;
    if (FAILED(point->Advise(static_cast<IDispatch*>(m_pEventHandler.get()), &m_dwCookie)))
        m_dwCookie = 0;
}

} // namespace browser
