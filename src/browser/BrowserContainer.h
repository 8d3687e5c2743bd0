// Our own OLE container for the system's WebBrowser control: creates the
// control, activates it in place inside a host window, answers its site
// interfaces and turns three of its DWebBrowserEvents2 events into hooks.
// A subclass supplies the host window and the hooks.
#pragma once

#include "browser/ExternalBrowser.h"
#include "framework/ComPtr.h"
#include "framework/EventConnection.h"

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <oleidl.h>

#include <string>

namespace browser {

// `wnd` or the first of its first children, grandchildren and so on whose class is
// "Internet Explorer_Server" (any letter case); null when the chain ends first.
HWND FindIEServerBelow(HWND wnd);

// All five interfaces share one identity and one reference count. The count
// never deletes the object: its owner deletes it, after the destructor has
// taken the control down so that nothing still points at this site.
class BrowserContainer : public IDispatch,
                        public IOleClientSite,
                        public IOleInPlaceSite,
                        public IOleInPlaceFrame,
                        public IDocHostUIHandler {
public:
    BrowserContainer();
    BrowserContainer(const BrowserContainer&) = delete;
    BrowserContainer& operator=(const BrowserContainer&) = delete;

    // Hooks; they follow IDispatch's operations in the primary table.
    virtual HWND GetHostWindow() { return nullptr; }
    virtual void OnDocumentComplete(const std::wstring& /*url*/) {}
    // `cancel` is never null: an event without a by-reference Cancel is refused.
    virtual void OnBeforeNavigate(const std::wstring& /*url*/, VARIANT_BOOL* /*cancel*/) {}

    virtual ~BrowserContainer();

    // In-place activation in the host window and the event connection; a second
    // call returns true at once.
    bool Activate();

    // Takes the control down: in-place deactivate, unadvise, clear the client site,
    // close without saving, release. A class that overrides the hooks calls it from
    // its own destructor, so the control's last calls still reach its overrides;
    // the base destructor runs it for whatever is left.
    void Close();
    // Moves and sizes the control (host-client pixels); an empty rectangle hides it.
    bool SetBrowserRect(const RECT& rect);
    bool Navigate(BSTR url);
    // The control's IWebBrowser2, cached, without an added reference.
    IWebBrowser2* GetWebBrowser();
    // The control's document window (class "Internet Explorer_Server"), or null.
    HWND GetIEServerWindow();
    // The control's OLE object, without an added reference; null when there is no control.
    IOleObject* GetOleObject() const { return m_oleObject.get(); }

    const RECT& CurrentRect() const { return m_rect; }
    const std::wstring& Url() const { return m_url; }

    // Where new-window URLs go (the system browser unless replaced).
    void SetExternalLauncher(BrowserLauncher launch) { m_launchExternal = std::move(launch); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IDispatch: the DWebBrowserEvents2 sink.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override;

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
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;
    STDMETHODIMP TranslateUrl(DWORD translate, LPWSTR urlIn, LPWSTR* urlOut) override;
    STDMETHODIMP FilterDataObject(IDataObject* in, IDataObject** out) override;

protected:
    // Sets the current rectangle to the host window's client area.
    void TakeHostClientRect();

private:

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
};

} // namespace browser
