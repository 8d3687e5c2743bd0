// Our own OLE container for the system's WebBrowser control: creates the
// control, activates it in place inside its host's window, answers its site
// interfaces and hands its DWebBrowserEvents2 events on. What differs between
// the pages we show (new windows, window.external, where the events go) is
// asked of a BrowserHost; the container itself is one final class.
#pragma once

#include "browser/BrowserHost.h"
#include "browser/ExternalBrowser.h"
#include "framework/ComPtr.h"
#include "framework/Dpi.h"
#include "framework/EventConnection.h"
#include "framework/EventSink.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <oleidl.h>

#include <string>
#include <string_view>

namespace browser {

// `wnd` or the first of its first children, grandchildren and so on whose class is
// "Internet Explorer_Server" (any letter case); null when the chain ends first.
HWND FindIEServerBelow(HWND wnd);

// All five interfaces share one identity and one reference count; the IDispatch
// is the control's event sink and the site's ambient properties (it supplies
// none). The count never deletes the object: its owner deletes it, and the
// destructor takes the control down first, then checks that nothing still
// holds the site (fw::ReportFailedCheck when something does).
class BrowserContainer final : public fw::EventSink,
                               public IOleClientSite,
                               public IOleInPlaceSite,
                               public IOleInPlaceFrame,
                               public IDocHostUIHandler {
public:
    // `host` outlives the container; the control is created at once (a failure
    // leaves a container whose Activate fails and whose GetWebBrowser is null).
    explicit BrowserContainer(BrowserHost& host);
    BrowserContainer(const BrowserContainer&) = delete;
    BrowserContainer& operator=(const BrowserContainer&) = delete;
    // Takes the control down (see Close), while the host still answers.
    ~BrowserContainer();

    // In-place activation in the host window and the event connection; a second
    // call returns true at once.
    bool Activate();

    // Moves and sizes the control (host-client pixels); an empty rectangle hides it.
    bool SetBrowserRect(const RECT& rect);
    bool Navigate(std::wstring_view url);
    // The control's IWebBrowser2, cached, without an added reference.
    IWebBrowser2* GetWebBrowser();
    // The control's document window (class "Internet Explorer_Server"), or null.
    HWND GetIEServerWindow();
    // The control's OLE object, without an added reference; null when there is no control.
    IOleObject* GetOleObject() const { return m_oleObject.get(); }

    const RECT& CurrentRect() const { return m_rect; }
    const std::wstring& Url() const { return m_url; }

    // The scale the page is shown at: a page laid out for 96 DPI keeps its layout
    // and is drawn at the pixels of `scale` (its host window's scale). Kept for
    // every later page of this control: set again after each completed document.
    void SetPageScale(fw::Scale scale);
    fw::Scale PageScale() const { return m_pageScale; }

    // Where new-window URLs go (the system browser unless replaced).
    void SetExternalLauncher(BrowserLauncher launch) { m_launchExternal = std::move(launch); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** ppmk) override;
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow (shared by the in-place site and frame)
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT posRect,
                                  LPRECT clipRect, LPOLEINPLACEFRAMEINFO frameInfo) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT posRect) override;

    // IOleInPlaceUIWindow / IOleInPlaceFrame
    STDMETHODIMP GetBorder(LPRECT border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* activeObject, LPCOLESTR name) override;
    STDMETHODIMP InsertMenus(HMENU menu, LPOLEMENUGROUPWIDTHS widths) override;
    STDMETHODIMP SetMenu(HMENU menu, HOLEMENU olemenu, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU menu) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    // Serves IOleInPlaceFrame and IDocHostUIHandler, which declare it alike.
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, WORD id) override;

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* pt, IUnknown* cmdReserved, IDispatch* dispReserved) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* commandTarget,
                        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* doc) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* uiWindow, BOOL frameWindow) override;
    STDMETHODIMP TranslateAccelerator(LPMSG msg, const GUID* cmdGroup, DWORD cmdId) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    STDMETHODIMP GetDropTarget(IDropTarget* dropTarget, IDropTarget** ppDropTarget) override;
    // As the host's PageExternal says: E_NOTIMPL (the control's own object) or S_OK with none.
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut) override;
    STDMETHODIMP FilterDataObject(IDataObject* in, IDataObject** out) override;

private:
    // IDispatch (fw::EventSink): DocumentComplete and BeforeNavigate2 go to the
    // host, new windows as its rule says; every other event and every ambient
    // property is DISP_E_MEMBERNOTFOUND, so the control keeps its own defaults.
    HRESULT OnEvent(DISPID id, const Args& args, VARIANT* result) override;
    const wchar_t* SinkName() const noexcept override { return L"BrowserContainer's events"; }

    // Takes the control down: in-place deactivate, unadvise, clear the client site,
    // close without saving, release.
    void Close();
    // Sets the current rectangle to the host window's client area.
    void TakeHostClientRect();
    // Zooms the page to the page scale's percent; false when the control refused
    // (no control, or no document yet).
    bool ApplyPageZoom();

    BrowserHost& m_host;
    fw::OwnerHeldRefCount m_refs;
    RECT m_rect{};
    bool m_activated = false;
    bool m_oleInitialized = false;
    std::wstring m_url;
    fw::ComPtr<IStorage> m_storage;
    fw::ComPtr<IOleObject> m_oleObject;
    fw::ComPtr<IOleInPlaceObject> m_inPlaceObject;
    fw::ComPtr<IWebBrowser2> m_webBrowser;
    // The control's events into this object, from activation until Close.
    fw::EventConnection m_events;
    BrowserLauncher m_launchExternal = LaunchSystemBrowser;
    fw::Scale m_pageScale;
};

} // namespace browser
