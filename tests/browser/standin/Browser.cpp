/*
 * Provides a fake WebBrowser control for tests: an OLE object that, once DoVerb activates it in
 * place, builds three nested windows with the real control's class names and paints the loaded
 * page's links and text into the innermost one. Navigate raises BeforeNavigate2 and, unless a sink
 * cancels it, stores the address and posts WM_APP_LOAD to the shell window. WndProc then calls
 * LoadPending, which fetches the page over loopback, replaces the Document, fires
 * NavigateComplete2 and DocumentComplete (frames first) and runs the page's script steps. Args
 * builds each event's VARIANTs and fires them through the single DWebBrowserEvents2 connection
 * point. Mouse, key and zoom input change per-document state, and Show writes that state into the
 * server window's text.
 */
#include "Browser.h"

#include "Http.h"

#include <exdispid.h>
#include <mshtmhst.h>
#include <windowsx.h>

#include <deque>
#include <iterator>
#include <utility>

namespace standin {

namespace {

// Loads are posted, not done inside Navigate, so Navigate returns before the page changes and each
// load runs from the message loop.
constexpr UINT WM_APP_LOAD = WM_APP + 1;
// The shell-browser service (SID_SShellBrowser).
constexpr GUID kShellBrowserService = {0x000214E2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The order matters: DoVerb creates index 0 as the outer window, 1 inside it and 2 inside that.
const wchar_t* const kWindowClasses[] = {L"Shell Embedding", L"Shell DocObject View", L"Internet Explorer_Server"};

// Returns the module that holds this code without adding a reference, so the classes and windows
// are registered under the module that owns WndProc.
HMODULE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Runs from each Browser constructor; all three classes share WndProc, which tells the windows
// apart by comparing against m_server.
void RegisterClasses()
{
    for (const wchar_t* name : kWindowClasses) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Browser::WndProc;
        wc.hInstance = ThisModule();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        ::RegisterClassW(&wc); // a second registration fails harmlessly
    }
}

// The object a frame's events name as pDisp: a frame has a browser object of its
// own, never the top-level one. Nothing can be asked of it but IDispatch.
class FrameObject final : public IDispatch, public RefCounted {
public:
    // Answers only IUnknown and IDispatch, both with the same pointer; every other interface
    // fails, so a sink cannot mistake a frame for the browser.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch)
            return E_NOINTERFACE;
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
    // A count of zero tells callers that no type information is offered.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

// Event arguments, built in the event's own order and handed over reversed.
// By-reference values live in the object, which is neither copied nor moved.
class Args {
public:
    Args() = default;
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    // Only the BSTR copies in m_owned are freed; dispatch pointers pushed as arguments are not
    // released here.
    ~Args()
    {
        for (auto& v : m_owned)
            ::VariantClear(&v);
    }
    // The pointer is stored without AddRef, so the caller must keep the object alive until Fire
    // returns.
    Args& Dispatch(IDispatch* d)
    {
        VARIANT v;
        v.vt = VT_DISPATCH;
        v.pdispVal = d;
        return Push(v);
    }
    // The pushed VARIANT points into m_owned, so a sink that writes through the reference changes
    // the copy that the destructor frees.
    Args& RefText(const std::wstring& text) // a by-reference VARIANT holding a BSTR
    {
        VARIANT v;
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &Own(text);
        return Push(v);
    }
    // Pushes a shallow copy of the owned VARIANT; both share one BSTR, which only the destructor
    // frees.
    Args& Text(const std::wstring& text) { return Push(Own(text)); }
    Args& Number(LONG n)
    {
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = n;
        return Push(v);
    }
    // Points at the public cancel field, so after Fire the caller reads whatever the sinks wrote.
    Args& Cancel()
    {
        VARIANT v;
        v.vt = VT_BYREF | VT_BOOL;
        v.pboolVal = &cancel;
        return Push(v);
    }
    // Points at newWindow, so a sink can hand back a window object through it; Fire releases that
    // object.
    Args& NewWindow()
    {
        VARIANT v;
        v.vt = VT_BYREF | VT_DISPATCH;
        v.ppdispVal = &newWindow;
        return Push(v);
    }

    // DISPPARAMS lists arguments last first, so BeforeNavigate2, built as browser, URL, four
    // texts, cancel, is handed over with cancel at index 0.
    void Fire(ConnectionPoint& point, DISPID id)
    {
        // The reversed copy is shallow: by-reference values still point into this object, which
        // must outlive the call.
        std::vector<VARIANT> reversed(m_args.rbegin(), m_args.rend());
        point.Fire(id, reversed.data(), static_cast<UINT>(reversed.size()));
        // A sink that offered a window of its own gave us a reference; no window is made.
        if (newWindow)
            newWindow->Release();
        // Cleared so that a second Fire does not release the same object twice.
        newWindow = nullptr;
    }

    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* newWindow = nullptr;

private:
    Args& Push(const VARIANT& v)
    {
        m_args.push_back(v);
        return *this;
    }
    // Copies the text with an explicit length, so embedded nulls survive and an empty string still
    // gives a BSTR.
    VARIANT& Own(const std::wstring& text)
    {
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        m_owned.push_back(v);
        return m_owned.back();
    }
    std::deque<VARIANT> m_owned; // stable addresses for the references
    std::vector<VARIANT> m_args;
};

} // namespace

namespace {

// The per-program feature control `feature` for this process's file name, plus
// one (0: not there), as the real control reads it when it is made.
UINT_PTR FeatureControlPlusOne(const wchar_t* feature)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Uses the name after the last backslash, or the whole path when there is none.
    const wchar_t* name = wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    const std::wstring key =
        std::wstring(L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\") + feature;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A missing key, a missing value or a value that is not a DWORD all give 0.
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return 0;
    // Adding one separates a stored 0, which becomes 1, from no value at all, which stays 0.
    return static_cast<UINT_PTR>(value) + 1;
}

} // namespace

// The feature controls are read once here; DoVerb later reports these values on the server window,
// not fresh ones.
Browser::Browser()
    : m_events(new ConnectionPoint(DIID_DWebBrowserEvents2, this)),
      m_emulationFound(FeatureControlPlusOne(L"FEATURE_BROWSER_EMULATION")),
      m_gpuFound(FeatureControlPlusOne(L"FEATURE_GPU_RENDERING"))
{
    RegisterClasses();
}

// The windows go first, then the document is detached so it no longer points back to this browser
// before it is released.
Browser::~Browser()
{
    InPlaceDeactivate();
    if (m_document) {
        m_document->Detach();
        m_document->Release();
    }
    m_events->Forget();
    m_events->Release();
}

LRESULT CALLBACK Browser::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The Browser pointer passed to CreateWindowExW is kept in the window's user data; messages
    // that arrive before WM_NCCREATE find none.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Browser*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_APP_LOAD: // a navigation that was not cancelled
        if (self) {
            // The extra reference keeps this object alive until LoadPending returns, even if an
            // event sink drops the last outside reference.
            self->AddRef(); // a page's script may release the last outside reference
            self->LoadPending();
            self->Release();
        }
        return 0;
    // Every window moves its first child to its own client size, so resizing the outer window
    // resizes the middle one and then the server window.
    case WM_SIZE: { // each window fills its parent
        if (HWND child = ::GetWindow(hwnd, GW_CHILD))
            ::MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    }
    case WM_PAINT: // the server window shows what was loaded
        // Only the server window paints the page; the other two fall through to default painting.
        if (self && hwnd == self->m_server) {
            self->Paint(hwnd);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        // Over a link row the cursor becomes a hand; elsewhere in the client area it is the arrow.
        if (self && hwnd == self->m_server && LOWORD(lParam) == HTCLIENT) {
            POINT point;
            ::GetCursorPos(&point);
            ::ScreenToClient(hwnd, &point);
            ::SetCursor(::LoadCursorW(nullptr, self->LinkAt(point) >= 0 ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    // The row under the press is remembered, -1 if none, so the release can check it.
    case WM_LBUTTONDOWN: // a click focuses the page; one on a link follows it, as in a browser
        if (self && hwnd == self->m_server) {
            ::SetFocus(hwnd);
            self->m_pressedLink = self->LinkAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (self && hwnd == self->m_server) {
            // The pressed row is always reset; a link is followed only when press and release fall
            // on the same row.
            const int pressed = std::exchange(self->m_pressedLink, -1);
            if (pressed >= 0 && pressed == self->LinkAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                self->AddRef(); // the navigation may end the window that holds the browser
                self->FollowLink(static_cast<size_t>(pressed));
                self->Release();
            }
            return 0;
        }
        break;
    // Cleared so that any message after this point no longer reaches the Browser through this
    // window.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Every interface resolves to this one object: IUnknown through IOleObject, and IDispatch plus all
// three web browser IIDs through IWebBrowser2.
STDMETHODIMP Browser::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        *ppv = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IPersistStorage)
        *ppv = static_cast<IPersistStorage*>(this);
    else if (riid == IID_IDispatch || riid == IID_IWebBrowser2 || riid == IID_IWebBrowserApp ||
             riid == IID_IWebBrowser)
        *ppv = static_cast<IWebBrowser2*>(this);
    else if (riid == IID_IServiceProvider)
        *ppv = static_cast<IServiceProvider*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// --- OLE object -------------------------------------------------------------------

STDMETHODIMP Browser::SetClientSite(IOleClientSite* site)
{
    // A null site clears the stored one.
    m_site = fw::ComPtr<IOleClientSite>::AddRefOf(site);
    return S_OK;
}

STDMETHODIMP Browser::GetClientSite(IOleClientSite** site)
{
    *site = fw::ComPtr<IOleClientSite>::AddRefOf(m_site.get()).release();
    // Returns a new reference to the site, or null and E_FAIL when none is set.
    return *site ? S_OK : E_FAIL;
}

STDMETHODIMP Browser::Close(DWORD)
{
    return InPlaceDeactivate();
}

// Only the three activating verbs are taken, and a second call while the windows exist changes
// nothing.
STDMETHODIMP Browser::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT)
{
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW && verb != OLEIVERB_UIACTIVATE)
        return OLEOBJ_S_INVALIDVERB;
    if (m_shell)
        return S_OK;
    // The site passed here is used only when no site was set before.
    if (site && !m_site)
        SetClientSite(site);
    if (!m_site)
        return E_UNEXPECTED;
    // Empty when the site does not offer IOleInPlaceSite, which then fails activation.
    m_inPlaceSite = m_site.As<IOleInPlaceSite>(IID_IOleInPlaceSite);
    if (!m_inPlaceSite || m_inPlaceSite->CanInPlaceActivate() != S_OK)
        return E_FAIL;
    m_inPlaceSite->OnInPlaceActivate();
    HWND host = nullptr;
    m_inPlaceSite->GetWindow(&host);
    fw::ComPtr<IOleInPlaceFrame> frame;
    fw::ComPtr<IOleInPlaceUIWindow> doc;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof(info);
    if (FAILED(m_inPlaceSite->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info)))
        return E_FAIL;

    // The outer window takes the host's position; the inner two start at the origin with the same
    // size, and each receives this object for WndProc.
    m_shell = ::CreateWindowExW(0, kWindowClasses[0], L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pos.left,
                                pos.top, pos.right - pos.left, pos.bottom - pos.top, host, nullptr, ThisModule(),
                                this);
    HWND view = ::CreateWindowExW(0, kWindowClasses[1], L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                  pos.right - pos.left, pos.bottom - pos.top, m_shell, nullptr, ThisModule(), this);
    m_server = ::CreateWindowExW(0, kWindowClasses[2], L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                                 pos.right - pos.left, pos.bottom - pos.top, view, nullptr, ThisModule(), this);
    if (!m_shell || !m_server)
        return E_FAIL;
    // What the feature controls said when the control was made, for the tests.
    ::SetPropW(m_server, L"StandInBrowserEmulation", reinterpret_cast<HANDLE>(m_emulationFound));
    ::SetPropW(m_server, L"StandInGpuRendering", reinterpret_cast<HANDLE>(m_gpuFound));
    // The host's information, asked as the real control asks it when it activates.
    if (auto ui = m_site.As<IDocHostUIHandler>(IID_IDocHostUIHandler)) {
        DOCHOSTUIINFO hostInfo{};
        hostInfo.cbSize = sizeof hostInfo;
        if (SUCCEEDED(ui->GetHostInfo(&hostInfo)))
            ::SetPropW(m_server, L"StandInHostFlags", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(hostInfo.dwFlags)));
    }
    // UI activation also gives the server window the keyboard focus.
    if (verb == OLEIVERB_UIACTIVATE) {
        m_inPlaceSite->OnUIActivate();
        ::SetFocus(m_server);
    }
    // A Navigate made before activation had no window to post to, so its load is posted now.
    if (!m_pending.empty())
        ::PostMessageW(m_shell, WM_APP_LOAD, 0, 0);
    return S_OK;
}

STDMETHODIMP Browser::GetUserClassID(CLSID* clsid)
{
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

STDMETHODIMP Browser::GetMiscStatus(DWORD, DWORD* status)
{
    *status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

STDMETHODIMP Browser::GetWindow(HWND* phwnd)
{
    *phwnd = m_shell;
    // Before activation, and after deactivation, there is no window and the call fails.
    return m_shell ? S_OK : E_FAIL;
}

STDMETHODIMP Browser::InPlaceDeactivate()
{
    // Calling it again after deactivation does nothing and succeeds.
    if (!m_shell)
        return S_OK;
    if (m_server) {
        ::RemovePropW(m_server, L"StandInBrowserEmulation");
        ::RemovePropW(m_server, L"StandInGpuRendering");
    }
    ::DestroyWindow(m_shell);
    // Destroying the outer window also destroys its two children, so both handles are cleared
    // together.
    m_shell = m_server = nullptr;
    if (m_inPlaceSite)
        m_inPlaceSite->OnInPlaceDeactivate();
    m_inPlaceSite.reset();
    return S_OK;
}

// An empty rectangle hides the control; any other shows it without activating it.
STDMETHODIMP Browser::SetObjectRects(LPCRECT pos, LPCRECT)
{
    if (!m_shell || !pos)
        return E_UNEXPECTED;
    ::MoveWindow(m_shell, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
    ::ShowWindow(m_shell, ::IsRectEmpty(pos) ? SW_HIDE : SW_SHOWNA);
    return S_OK;
}

// Every key down is recorded, but only Tab and Ctrl with A, C, V or X are reported as used; for
// example Tab then Ctrl+C records "9 Ctrl+67".
STDMETHODIMP Browser::TranslateAccelerator(LPMSG msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return S_FALSE;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const WPARAM key = msg->wParam;
    const bool consumed = key == VK_TAB || (ctrl && (key == 'A' || key == 'C' || key == 'V' || key == 'X'));
    m_keys += (m_keys.empty() ? L"" : L" ") + std::wstring(ctrl ? L"Ctrl+" : L"") + std::to_wstring(key);
    Show(m_status);
    return consumed ? S_OK : S_FALSE;
}

STDMETHODIMP Browser::GetClassID(CLSID* clsid)
{
    *clsid = CLSID_WebBrowser;
    return S_OK;
}

STDMETHODIMP Browser::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

// --- Navigation ----------------------------------------------------------------------

STDMETHODIMP Browser::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
{
    // A null URL becomes an empty target, which LoadPending ignores after the event has been
    // raised.
    const std::wstring target = url ? std::wstring(url, ::SysStringLen(url)) : std::wstring();
    Args before;
    // BeforeNavigate2 carries the browser, the URL, four empty by-reference texts and the cancel
    // flag.
    before.Dispatch(Self()).RefText(target).RefText(L"").RefText(L"").RefText(L"").RefText(L"").Cancel();
    before.Fire(*m_events, DISPID_BEFORENAVIGATE2);
    // A cancelled navigation only updates the shown status; nothing is fetched and the current
    // page stays.
    if (before.cancel != VARIANT_FALSE) {
        Show(L"cancelled: " + target);
        return S_OK;
    }
    // A later Navigate replaces an earlier pending address, so only the latest loads; further
    // posted loads find nothing pending and return.
    m_pending = target;
    if (m_shell)
        ::PostMessageW(m_shell, WM_APP_LOAD, 0, 0);
    return S_OK;
}

STDMETHODIMP Browser::Refresh()
{
    // With nothing loaded there is nothing to reload; otherwise the reload is a full Navigate,
    // including BeforeNavigate2.
    if (m_url.empty())
        return S_OK;
    BSTR url = ::SysAllocString(m_url.c_str());
    const HRESULT hr = Navigate(url, nullptr, nullptr, nullptr, nullptr);
    ::SysFreeString(url);
    return hr;
}

STDMETHODIMP Browser::ExecWB(OLECMDID command, OLECMDEXECOPT, VARIANT* in, VARIANT*)
{
    if (command != OLECMDID_OPTICAL_ZOOM)
        return OLECMDERR_E_NOTSUPPORTED;
    if (!m_document)
        return OLECMDERR_E_DISABLED;
    // The value must be a VT_I4 from 10 to 1000; for example 150 is taken, while 5 or 2000 give
    // E_INVALIDARG.
    if (!in || V_VT(in) != VT_I4 || V_I4(in) < 10 || V_I4(in) > 1000)
        return E_INVALIDARG;
    m_zoom = V_I4(in);
    if (m_server)
        ::SetPropW(m_server, L"StandInOpticalZoom", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(m_zoom)));
    return S_OK;
}

void Browser::LoadPending()
{
    // Taking the pending address clears it, so a second posted WM_APP_LOAD does not load the page
    // again.
    const std::wstring url = std::exchange(m_pending, std::wstring());
    if (url.empty())
        return;
    const FetchResult fetched = FetchFromLoopback(url);
    // On failure NavigateError gets the browser, URL, an empty frame name, the status and cancel,
    // and the old document stays loaded.
    if (!fetched.ok) {
        Args error;
        error.Dispatch(Self()).RefText(url).RefText(L"").Number(static_cast<LONG>(fetched.status)).Cancel();
        error.Fire(*m_events, DISPID_NAVIGATEERROR);
        Show(L"navigation error " + std::to_wstring(fetched.status) + L": " + url);
        return;
    }
    // The old document is detached before release so it cannot reach this browser any more.
    if (m_document) {
        m_document->Detach();
        m_document->Release();
    }
    m_url = url;
    m_document = new Document(this, url, Page(fetched.body));
    m_links.clear();
    // Each link's address is resolved against the page's address once, so painting and clicking
    // use the resolved form.
    for (Link& link : m_document->GetPage().Links()) {
        std::wstring resolved = ResolveUrl(url, link.href);
        m_links.push_back({std::move(link), std::move(resolved)});
    }
    // Pressed link, recorded keys and zoom belong to one document and start over with each new
    // one.
    m_pressedLink = -1;
    m_keys.clear();
    m_zoom = 0;
    if (m_server)
        ::RemovePropW(m_server, L"StandInOpticalZoom");
    Show(L"");

    Args navigated;
    navigated.Dispatch(Self()).RefText(url);
    navigated.Fire(*m_events, DISPID_NAVIGATECOMPLETE2);
    // Frames complete before their page; their events name the frame, not the browser.
    for (const ScriptStep& step : m_document->GetPage().Script()) {
        if (step.verb != L"frames")
            continue;
        // A count that is not a number gives 0 frames, and at most 16 are raised; with "3" the
        // frames are #frame1 to #frame3.
        const int count = _wtoi(step.argument.c_str());
        for (int i = 1; i <= count && i <= 16; ++i) {
            Args frame;
            // Frame events carry a null dispatch and the page address plus the frame's number.
            frame.Dispatch(nullptr).RefText(url + L"#frame" + std::to_wstring(i));
            frame.Fire(*m_events, DISPID_DOCUMENTCOMPLETE);
        }
    }
    Args complete;
    complete.Dispatch(Self()).RefText(url);
    complete.Fire(*m_events, DISPID_DOCUMENTCOMPLETE);
    // The script runs after DocumentComplete, so a sink that connects to the document in that
    // handler already gets the clicks the script makes.
    RunScript();
}

void Browser::RunScript()
{
    if (!m_document)
        return;
    // The document may be replaced by a step; keep the one whose script runs.
    Document* document = m_document;
    // Steps after a follow step still act on this document, since Navigate only posts the load.
    document->AddRef();
    for (const ScriptStep& step : document->GetPage().Script()) {
        if (step.verb == L"click") {
            document->Click(step.argument);
        } else if (step.verb == L"follow") {
            const std::vector<ElementInfo> chain = document->GetPage().ChainOf(step.argument);
            // A follow step uses the first element of the chain and does nothing unless that
            // element has an href.
            if (!chain.empty() && chain.front().href) {
                BSTR target = ::SysAllocString(ResolveUrl(m_url, *chain.front().href).c_str());
                Navigate(target, nullptr, nullptr, nullptr, nullptr);
                ::SysFreeString(target);
            }
        } else if (step.verb == L"newwindow") {
            OpenNewWindow(ResolveUrl(m_url, step.argument));
        } else if (step.verb == L"framenavigate") {
            NavigateFrame(ResolveUrl(m_url, step.argument));
        }
    }
    document->Release();
}

// NewWindow2 runs first and its cancel value is carried into NewWindow3, whose cancel alone
// decides the outcome shown.
void Browser::OpenNewWindow(const std::wstring& url)
{
    Args two;
    two.NewWindow().Cancel();
    two.Fire(*m_events, DISPID_NEWWINDOW2);
    Args three;
    three.cancel = two.cancel;
    // NewWindow3's arguments are the window slot, cancel, zero flags, the current page's address
    // and the target.
    three.NewWindow().Cancel().Number(0).Text(m_url).Text(url);
    three.Fire(*m_events, DISPID_NEWWINDOW3);
    // The stand-in never opens a second window; it only says whether one was allowed.
    Show(three.cancel != VARIANT_FALSE ? L"new window cancelled: " + url : L"new window allowed: " + url);
}

void Browser::NavigateFrame(const std::wstring& url)
{
    // The events a browser raises for a frame of the page that goes to `url`,
    // each naming the frame's own object; the page itself stays as it is.
    FrameObject* frame = new FrameObject;
    Args before;
    // The frame's BeforeNavigate2 names the frame "frame1" and can be cancelled like the top-level
    // one.
    before.Dispatch(frame).RefText(url).RefText(L"").RefText(L"frame1").RefText(L"").RefText(L"").Cancel();
    before.Fire(*m_events, DISPID_BEFORENAVIGATE2);
    if (before.cancel != VARIANT_FALSE) {
        Show(L"frame navigation cancelled: " + url);
    } else {
        Args navigated;
        navigated.Dispatch(frame).RefText(url);
        navigated.Fire(*m_events, DISPID_NAVIGATECOMPLETE2);
        Args complete;
        complete.Dispatch(frame).RefText(url);
        complete.Fire(*m_events, DISPID_DOCUMENTCOMPLETE);
        Show(L"frame navigated: " + url);
    }
    // Sinks that want to keep the frame object must take their own reference before this release.
    frame->Release();
}

void Browser::Paint(HWND hwnd)
{
    // Fonts for the process's life, with the CJK font of the prefix's replacements.
    static const HFONT text = ::CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                            0, 0, L"Microsoft YaHei");
    // The fonts are created on first paint and kept for the rest of the process.
    static const HFONT underlined = ::CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                                  0, 0, 0, 0, L"Microsoft YaHei");
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    // Links are drawn first, underlined and blue, one row each from kLinkTop, labelled with their
    // text or, when it is empty, their resolved address.
    const HGDIOBJ oldFont = ::SelectObject(dc, underlined);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 204));
    for (size_t i = 0; i < m_links.size(); ++i) {
        RECT row{kLinkMargin, kLinkTop + static_cast<int>(i) * kLinkRow, client.right - kLinkMargin,
                 kLinkTop + static_cast<int>(i + 1) * kLinkRow};
        const std::wstring label = L"\u25B6 " + (m_links[i].link.text.empty() ? m_links[i].url : m_links[i].link.text);
        ::DrawTextW(dc, label.c_str(), -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The text area is the client area inset by 8; with links it starts below them, after a
    // one-pixel gray rule and 8 more pixels.
    RECT rest = client;
    ::InflateRect(&rest, -8, -8);
    if (!m_links.empty()) {
        rest.top = kLinkTop + static_cast<int>(m_links.size()) * kLinkRow + 4;
        RECT line{kLinkMargin, rest.top, client.right - kLinkMargin, rest.top + 1};
        ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        rest.top += 8;
    }
    ::SelectObject(dc, text);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // The text drawn is the window text that Show set.
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring shown(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(hwnd, shown.data(), length + 1);
    ::DrawTextW(dc, shown.c_str(), length, &rest, DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd, &ps);
}

int Browser::LinkAt(POINT point) const
{
    RECT client{};
    ::GetClientRect(m_server, &client);
    // Points above kLinkTop are rejected here, because integer division would turn a small
    // negative offset into row 0.
    if (point.x < kLinkMargin || point.x >= client.right - kLinkMargin || point.y < kLinkTop)
        return -1;
    // Row from height: a point at kLinkTop plus two and a half rows gives row 2, which counts only
    // when there are at least three links.
    const int row = (point.y - kLinkTop) / kLinkRow;
    return row < static_cast<int>(m_links.size()) ? row : -1;
}

void Browser::FollowLink(size_t index)
{
    // Out-of-range rows and pages without a document do nothing.
    if (index >= m_links.size() || !m_document)
        return;
    // As in a browser: the document's onclick first, then the navigation, which
    // raises BeforeNavigate2 and may be cancelled there.
    const std::wstring url = m_links[index].url;
    Document* document = m_document;
    document->AddRef();
    // The document's click comes before the navigation, so click reports always precede
    // BeforeNavigate2.
    document->Click(m_links[index].link.chain);
    document->Release();
    BSTR target = ::SysAllocString(url.c_str());
    Navigate(target, nullptr, nullptr, nullptr, nullptr);
    ::SysFreeString(target);
}

void Browser::Show(const std::wstring& status)
{
    // The status is kept even without a window; TranslateAccelerator passes it back in to redraw
    // with new keys.
    m_status = status;
    if (!m_server)
        return;
    // The text is the URL line, then the status and key lines when present, then the page text;
    // for example after Tab and B it includes "keys: 9 66".
    std::wstring text = m_url + L"\r\n";
    if (!m_status.empty())
        text += m_status + L"\r\n";
    if (!m_keys.empty())
        text += L"keys: " + m_keys + L"\r\n";
    if (m_document)
        text += m_document->GetPage().Text();
    ::SetWindowTextW(m_server, text.c_str());
    ::InvalidateRect(m_server, nullptr, TRUE);
}

STDMETHODIMP Browser::get_Document(IDispatch** ppDisp)
{
    if (!ppDisp)
        return E_POINTER;
    *ppDisp = m_document;
    // With no document the result is null and S_FALSE; otherwise the caller receives its own
    // reference.
    if (!m_document)
        return S_FALSE;
    m_document->AddRef();
    return S_OK;
}

STDMETHODIMP Browser::get_LocationURL(BSTR* url)
{
    *url = ::SysAllocString(m_url.c_str());
    return S_OK;
}

STDMETHODIMP Browser::get_Name(BSTR* name)
{
    // Tests read this to know they got the stand-in and not the system control.
    *name = ::SysAllocString(L"Orvane stand-in browser");
    return S_OK;
}

STDMETHODIMP Browser::QueryService(REFGUID service, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Only the shell-browser service asked for IOleWindow is answered, with this object, whose
    // GetWindow gives the outer window.
    if (service != kShellBrowserService || riid != IID_IOleWindow)
        return E_NOINTERFACE;
    return QueryInterface(IID_IOleWindow, ppv);
}

STDMETHODIMP Browser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    // Only browser events can be connected; other event interfaces get a null pointer and
    // CONNECT_E_NOCONNECTION.
    if (riid != DIID_DWebBrowserEvents2) {
        *ppCP = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    *ppCP = m_events;
    // Each caller receives its own reference to the one shared connection point.
    m_events->AddRef();
    return S_OK;
}

} // namespace standin
