#include "browser/WebBrowserBase.h"

#include "framework/Automation.h"
#include "framework/Trace.h"

#include <exdispid.h>
#include <servprov.h>

#include <iterator>

namespace browser {

namespace {

// The shell-browser service of the control (SID_SShellBrowser).
constexpr GUID kShellBrowserService = {0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The text of an event argument that is a BSTR, directly or inside a
// by-reference VARIANT; empty for anything else.
std::wstring ArgumentText(const VARIANT& arg)
{
    const VARIANT* v = &arg;
    if (v->vt == (VT_BYREF | VT_VARIANT))
        v = v->pvarVal;
    if (!v || v->vt != VT_BSTR || !v->bstrVal)
        return {};
    return std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal));
}

// Any argument converted to text, as the shell would be given it.
std::wstring ArgumentAsText(const VARIANT& arg)
{
    fw::Variant text;
    if (FAILED(::VariantChangeType(text.get(), const_cast<VARIANT*>(&arg), 0, VT_BSTR)))
        return {};
    return text.Text();
}

VARIANT_BOOL* CancelFlag(const VARIANT& arg)
{
    return arg.vt == (VT_BYREF | VT_BOOL) ? arg.pboolVal : nullptr;
}

} // namespace

CWebBrowserBase::CWebBrowserBase()
{
    // Each step needs the one before; a failure leaves an inert object whose
    // Activate fails and whose GetWebBrowser is null.
    m_oleInitialized = SUCCEEDED(::OleInitialize(nullptr));
    if (!m_oleInitialized)
        return;
    if (FAILED(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_DELETEONRELEASE,
                                  0, m_storage.put())))
        return;
    if (FAILED(::OleCreate(CLSID_WebBrowser, IID_IOleObject, OLERENDER_DRAW, nullptr,
                           static_cast<IOleClientSite*>(this), m_storage.get(), m_oleObject.put_void())))
        return;
    m_inPlaceObject = m_oleObject.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
}

CWebBrowserBase::~CWebBrowserBase()
{
    Close();
    if (m_oleInitialized)
        ::OleUninitialize();
}

void CWebBrowserBase::Close()
{
    if (!m_oleObject)
        return;
    // The control leaves the host window first, while it can still reach its site.
    if (m_inPlaceObject)
        m_inPlaceObject->InPlaceDeactivate();
    // No more events into an object that is going away.
    m_events.Disconnect();
    // The control drops its pointer to this site, so no call can reach it after deletion.
    m_oleObject->SetClientSite(nullptr);
    // Nothing of the control's state is kept.
    m_oleObject->Close(OLECLOSE_NOSAVE);
    m_webBrowser.reset();
    m_inPlaceObject.reset();
    m_oleObject.reset();
    m_storage.reset();
}

void CWebBrowserBase::TakeHostClientRect()
{
    RECT client{};
    if (::GetClientRect(GetHostWindow(), &client))
        m_rect = client;
    else
        m_rect = RECT{};
}

bool CWebBrowserBase::Activate()
{
    if (!m_oleObject)
        return false;
    if (m_rect.right - m_rect.left == 0 || m_rect.bottom - m_rect.top == 0)
        TakeHostClientRect();
    if (m_activated)
        return true;
    m_activated = true;
    if (FAILED(m_oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                                   GetHostWindow(), &m_rect)))
        return false;

    // Kept until Close disconnects it.
    return m_events.Connect(GetWebBrowser(), DIID_DWebBrowserEvents2, static_cast<IDispatch*>(this));
}

bool CWebBrowserBase::SetBrowserRect(const RECT& rect)
{
    if (m_activated) {
        if (!m_oleObject || !m_inPlaceObject)
            return false;
        SIZEL size{rect.right - rect.left, rect.bottom - rect.top};
        if (FAILED(m_oleObject->SetExtent(DVASPECT_CONTENT, &size)))
            return false;
        if (FAILED(m_inPlaceObject->SetObjectRects(&rect, &rect)))
            return false;
    }
    m_rect = rect;
    return true;
}

bool CWebBrowserBase::Navigate(BSTR url)
{
    m_url = url ? std::wstring(url, ::SysStringLen(url)) : std::wstring();
    IWebBrowser2* web = GetWebBrowser();
    return web && SUCCEEDED(web->Navigate(url, nullptr, nullptr, nullptr, nullptr));
}

IWebBrowser2* CWebBrowserBase::GetWebBrowser()
{
    if (!m_webBrowser && m_oleObject)
        m_webBrowser = m_oleObject.As<IWebBrowser2>(IID_IWebBrowser2);
    return m_webBrowser.get();
}

HWND CWebBrowserBase::GetIEServerWindow()
{
    auto services = fw::ComPtr<IWebBrowser2>::AddRefOf(GetWebBrowser()).As<IServiceProvider>(IID_IServiceProvider);
    if (!services)
        return nullptr;
    fw::ComPtr<IOleWindow> shellWindow;
    if (FAILED(services->QueryService(kShellBrowserService, IID_IOleWindow, shellWindow.put_void())) || !shellWindow)
        return nullptr;
    HWND wnd = nullptr;
    if (FAILED(shellWindow->GetWindow(&wnd)))
        return nullptr;
    return FindIEServerBelow(wnd);
}

HWND FindIEServerBelow(HWND wnd)
{
    // The document window sits some first children below the shell-browser window.
    while (wnd) {
        wchar_t className[260] = {};
        ::GetClassNameW(wnd, className, static_cast<int>(std::size(className)));
        if (::CompareStringOrdinal(className, -1, L"Internet Explorer_Server", -1, TRUE) == CSTR_EQUAL)
            return wnd;
        wnd = ::GetWindow(wnd, GW_CHILD);
    }
    return nullptr;
}

// --- IUnknown ------------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IDocHostUIHandler)
        *ppv = static_cast<IDocHostUIHandler*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceFrame || riid == IID_IOleInPlaceUIWindow)
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserBase::AddRef()
{
    return m_refs.AddRef();
}

STDMETHODIMP_(ULONG) CWebBrowserBase::Release()
{
    // The owner deletes the object; reaching zero only means nobody else holds it.
    return m_refs.Release();
}

// --- IDispatch: browser events -------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserBase::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*)
{
    // The hooks run our own code: no C++ exception may leave a COM method.
    try {
        // The arguments lie in reverse order: rgvarg[0] is the event's last parameter.
        const UINT count = params && params->rgvarg ? params->cArgs : 0;
        const VARIANT* args = count ? params->rgvarg : nullptr;
        switch (id) {
        case DISPID_DOCUMENTCOMPLETE: // (pDisp, URL)
            if (count < 2)
                return DISP_E_BADPARAMCOUNT;
            OnDocumentComplete(ArgumentText(args[0]));
            return S_OK;
        case DISPID_BEFORENAVIGATE2: // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
            if (count < 7)
                return DISP_E_BADPARAMCOUNT;
            // The hook may write through Cancel: an event without a usable one is
            // refused like one that is too short.
            if (VARIANT_BOOL* cancel = CancelFlag(args[0])) {
                OnBeforeNavigate(ArgumentText(args[5]), cancel);
                return S_OK;
            }
            return DISP_E_TYPEMISMATCH;
        case DISPID_NEWWINDOW2: // (ppDisp, Cancel): no second window of the control's own
            if (count < 2)
                return DISP_E_BADPARAMCOUNT;
            if (VARIANT_BOOL* cancel = CancelFlag(args[0]))
                *cancel = VARIANT_TRUE;
            return E_NOTIMPL;
        case DISPID_NEWWINDOW3: // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
            if (count < 5)
                return DISP_E_BADPARAMCOUNT;
            OpenInExternalBrowser(ArgumentAsText(args[0]), m_launchExternal);
            if (VARIANT_BOOL* cancel = CancelFlag(args[3]))
                *cancel = VARIANT_TRUE;
            return S_OK;
        default:
            return E_NOTIMPL;
        }
    } catch (...) {
        fw::TraceCaughtException(L"CWebBrowserBase::Invoke");
        return E_UNEXPECTED;
    }
}

// --- IOleClientSite --------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::SaveObject() { return S_OK; }

STDMETHODIMP CWebBrowserBase::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserBase::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer)
        *ppContainer = nullptr;
    return E_FAIL;
}

STDMETHODIMP CWebBrowserBase::ShowObject() { return S_OK; }
STDMETHODIMP CWebBrowserBase::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserBase::RequestNewObjectLayout() { return S_OK; }

// --- IOleWindow ------------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = GetHostWindow();
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// --- IOleInPlaceSite -------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::CanInPlaceActivate() { return m_activated ? S_OK : S_FALSE; }
STDMETHODIMP CWebBrowserBase::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP CWebBrowserBase::OnUIActivate() { return S_OK; }

STDMETHODIMP CWebBrowserBase::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                               LPRECT posRect, LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo)
{
    if (!ppFrame || !ppDoc || !posRect || !clipRect || !frameInfo)
        return E_POINTER;
    *ppFrame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *ppDoc = nullptr;
    TakeHostClientRect();
    *posRect = m_rect;
    *clipRect = m_rect;
    // The size of the structure as this build lays it out (a fixed 20 is the 32-bit size).
    frameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = ::GetParent(GetHostWindow());
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserBase::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP CWebBrowserBase::DiscardUndoState() { return S_OK; }
STDMETHODIMP CWebBrowserBase::DeactivateAndUndo() { return S_OK; }
// The owner places the control; a size wish of the control is not applied.
STDMETHODIMP CWebBrowserBase::OnPosRectChange(LPCRECT) { return S_OK; }

// --- IOleInPlaceFrame ------------------------------------------------------------

STDMETHODIMP CWebBrowserBase::GetBorder(LPRECT border)
{
    if (!border)
        return E_POINTER;
    TakeHostClientRect();
    *border = m_rect;
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::RequestBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP CWebBrowserBase::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP CWebBrowserBase::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
STDMETHODIMP CWebBrowserBase::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::SetMenu(HMENU, HOLEMENU, HWND) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::SetStatusText(LPCOLESTR) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::EnableModeless(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::TranslateAccelerator(LPMSG, WORD) { return E_NOTIMPL; }

// --- IDocHostUIHandler -----------------------------------------------------------

// The browser shows its own context menu.
STDMETHODIMP CWebBrowserBase::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserBase::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    // No outer 3D border; scroll bars and the inner border stay as the browser has them.
    info->dwFlags |= DOCHOSTUIFLAG_NO3DOUTERBORDER;
    return S_OK;
}

STDMETHODIMP CWebBrowserBase::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*)
{
    return E_NOTIMPL;
}
STDMETHODIMP CWebBrowserBase::HideUI() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::UpdateUI() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::GetExternal(IDispatch**) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserBase::FilterDataObject(IDataObject*, IDataObject**) { return E_NOTIMPL; }

} // namespace browser
