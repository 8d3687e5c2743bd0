#include "browser/BrowserContainer.h"

#include "framework/Automation.h"
#include "framework/Trace.h"

#include <exdispid.h>
#include <servprov.h>

#include <iterator>

namespace browser {

namespace {

// The shell-browser service of the control (SID_SShellBrowser).
constexpr GUID kShellBrowserService = {0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

} // namespace

BrowserContainer::BrowserContainer(BrowserHost& host) : m_host(host)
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

BrowserContainer::~BrowserContainer()
{
    Close();
    // Whatever still holds the site now points at freed memory once the owner
    // has deleted it: the control (or a test) kept a reference it should have
    // released during Close.
    if (const ULONG held = m_refs.Count(); held != 0) {
        const std::wstring what = L"BrowserContainer deleted with " + std::to_wstring(held) +
                                  L" reference(s) to its site still held";
        fw::ReportFailedCheck(what.c_str());
    }
    if (m_oleInitialized)
        ::OleUninitialize();
}

void BrowserContainer::Close()
{
    if (!m_oleObject)
        return;
    // The control leaves the host window first, while it can still reach its site
    // and the host (its windows go now, not with the host window).
    if (m_inPlaceObject)
        m_inPlaceObject->InPlaceDeactivate();
    // No more events into an object that is going away.
    m_events.Disconnect();
    // The control drops its pointer to this site, so no call can reach it after deletion.
    m_oleObject->SetClientSite(nullptr);
    // Nothing of the control's state is kept.
    m_oleObject->Close(OLECLOSE_NOSAVE);
    // Our references go last, so the control ends here, with nothing left that
    // could call into the site; the storage goes with it (it deletes itself on release).
    m_webBrowser.reset();
    m_inPlaceObject.reset();
    m_oleObject.reset();
    m_storage.reset();
}

// How a page made for 96 DPI is shown at a scale. The host information carries
// DOCHOSTUIFLAG_DPI_AWARE (see GetHostInfo): the engine then draws at the
// device's resolution (text, scroll bars, form controls sharp), and each new
// document starts at the zoom of the system DPI. The system DPI is the primary
// monitor's at sign-in, not necessarily the one of the monitor the page is on, so
// the zoom is set as well: OLECMDID_OPTICAL_ZOOM, whose percent counts from 96
// DPI once the host is DPI aware, with the scale's own percent. The engine goes
// back to its default zoom with each new document, so the zoom is set again after
// every DocumentComplete, and at once when the scale changes.
void BrowserContainer::SetPageScale(fw::Scale scale)
{
    m_pageScale = scale;
    ApplyPageZoom();
}

bool BrowserContainer::ApplyPageZoom()
{
    IWebBrowser2* web = GetWebBrowser();
    if (!web)
        return false;
    VARIANT zoom;
    ::VariantInit(&zoom);
    V_VT(&zoom) = VT_I4;
    V_I4(&zoom) = m_pageScale.Percent();
    // Before the first document the engine has nothing to zoom and refuses; the
    // document's completion sets it then.
    return SUCCEEDED(web->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &zoom, nullptr));
}

void BrowserContainer::TakeHostClientRect()
{
    RECT client{};
    if (::GetClientRect(m_host.BrowserWindow(), &client))
        m_rect = client;
    else
        m_rect = RECT{};
}

bool BrowserContainer::Activate()
{
    if (!m_oleObject)
        return false;
    if (m_rect.right - m_rect.left == 0 || m_rect.bottom - m_rect.top == 0)
        TakeHostClientRect();
    if (m_activated)
        return true;
    m_activated = true;
    if (FAILED(m_oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                                   m_host.BrowserWindow(), &m_rect)))
        return false;

    // Kept until Close disconnects it.
    return m_events.Connect(GetWebBrowser(), DIID_DWebBrowserEvents2,
                            static_cast<IDispatch*>(static_cast<fw::EventSink*>(this)));
}

bool BrowserContainer::SetBrowserRect(const RECT& rect)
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

bool BrowserContainer::Navigate(std::wstring_view url)
{
    m_url = url;
    const fw::Bstr text(url);
    IWebBrowser2* web = GetWebBrowser();
    return text && web && SUCCEEDED(web->Navigate(text.get(), nullptr, nullptr, nullptr, nullptr));
}

IWebBrowser2* BrowserContainer::GetWebBrowser()
{
    if (!m_webBrowser && m_oleObject)
        m_webBrowser = m_oleObject.As<IWebBrowser2>(IID_IWebBrowser2);
    return m_webBrowser.get();
}

HWND BrowserContainer::GetIEServerWindow()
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

STDMETHODIMP BrowserContainer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(static_cast<fw::EventSink*>(this));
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

STDMETHODIMP_(ULONG) BrowserContainer::AddRef()
{
    return m_refs.AddRef();
}

STDMETHODIMP_(ULONG) BrowserContainer::Release()
{
    // The owner deletes the object; reaching zero only means nobody else holds it.
    return m_refs.Release();
}

// --- IDispatch: browser events --------------------------------------------------

HRESULT BrowserContainer::OnEvent(DISPID id, const Args& args, VARIANT*)
{
    switch (id) {
    case DISPID_DOCUMENTCOMPLETE: // (pDisp, URL)
        if (args.Count() < 2)
            return DISP_E_BADPARAMCOUNT;
        // The new document starts at the engine's default zoom: the scale's again,
        // before the host sees the page.
        ApplyPageZoom();
        m_host.OnDocumentComplete(args.Text(1));
        return S_OK;
    case DISPID_BEFORENAVIGATE2: // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        if (args.Count() < 7)
            return DISP_E_BADPARAMCOUNT;
        // The host's answer is written through Cancel: an event without a usable
        // one is refused like one that is too short.
        if (VARIANT_BOOL* cancel = args.Flag(6)) {
            if (m_host.OnBeforeNavigate(args.Text(1)))
                *cancel = VARIANT_TRUE;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case DISPID_NEWWINDOW2: // (ppDisp, Cancel)
        if (args.Count() < 2)
            return DISP_E_BADPARAMCOUNT;
        if (m_host.NewWindowRule() == NewWindows::Cancelled)
            if (VARIANT_BOOL* cancel = args.Flag(1))
                *cancel = VARIANT_TRUE;
        return S_OK;
    case DISPID_NEWWINDOW3: // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
        if (args.Count() < 5)
            return DISP_E_BADPARAMCOUNT;
        OpenInExternalBrowser(args.AsText(4), m_launchExternal);
        if (VARIANT_BOOL* cancel = args.Flag(1))
            *cancel = VARIANT_TRUE;
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace browser
