// The stand-in WebBrowser control: in-place activation into a window of its
// own, navigation over loopback HTTP with the browser events, a document with
// click events, and the player script of the loaded page.
#pragma once

#include "Document.h"
#include "Events.h"
#include "Layout.h"
#include "support/ComStubs.h"

#include <exdisp.h>
#include <oleidl.h>
#include <servprov.h>

#include <string>
#include <vector>

namespace standin {

class Browser final : public IOleObject,
                      public IOleInPlaceObject,
                      public IOleInPlaceActiveObject,
                      public IPersistStorage,
                      public test_stubs::WebBrowser2Stub,
                      public IServiceProvider,
                      public IConnectionPointContainer,
                      public RefCounted {
public:
    Browser();
    ~Browser() override;

    // Window procedure of the three windows; the shell window loads pages.
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // IUnknown (one identity for all interfaces)
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
    STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD saveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG msg, IOleClientSite* site, LONG index, HWND parent,
                        LPCRECT rect) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override;
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT clip) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG msg) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    // IPersistStorage
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) override { return S_OK; }
    STDMETHODIMP Load(IStorage*) override { return S_OK; }
    STDMETHODIMP Save(IStorage*, BOOL) override { return S_OK; }
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IDispatch of IWebBrowser2
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // IWebBrowser2: what the client uses
    STDMETHODIMP Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override;
    STDMETHODIMP Refresh() override;
    STDMETHODIMP get_Document(IDispatch** ppDisp) override;
    STDMETHODIMP get_LocationURL(BSTR* url) override;
    STDMETHODIMP get_Name(BSTR* name) override;
    // OLECMDID_OPTICAL_ZOOM with a VT_I4 percent (10 to 1000), once a document
    // is loaded, as the real engine takes it: recorded as the property
    // "StandInOpticalZoom". Every other command is not supported.
    STDMETHODIMP ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override;

    // IServiceProvider
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** ppv) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

private:
    struct ShownLink {
        Link link;
        std::wstring url; // resolved against the page's address
    };

    void LoadPending();
    void Paint(HWND hwnd);
    int LinkAt(POINT point) const;
    void FollowLink(size_t index);
    void RunScript();
    void OpenNewWindow(const std::wstring& url);
    void NavigateFrame(const std::wstring& url);
    void Show(const std::wstring& status);
    IDispatch* Self() { return static_cast<IWebBrowser2*>(this); }

    fw::ComPtr<IOleClientSite> m_site;
    fw::ComPtr<IOleInPlaceSite> m_inPlaceSite;
    ConnectionPoint* m_events;
    Document* m_document = nullptr;
    HWND m_shell = nullptr; // "Shell Embedding", child of the host window
    HWND m_server = nullptr; // "Internet Explorer_Server", two first children below
    std::wstring m_url;
    std::wstring m_pending;
    std::wstring m_keys;
    // The page engine's feature controls for this program when the control was
    // made, plus one (0: none): the "Internet Explorer_Server" window's
    // properties "StandInBrowserEmulation" and "StandInGpuRendering".
    UINT_PTR m_emulationFound = 0;
    UINT_PTR m_gpuFound = 0;
    // The zoom percent the page is shown at: 0 (the engine's default) again with
    // each new document, as the real engine starts each at its default.
    LONG m_zoom = 0;
    std::wstring m_status;
    std::vector<ShownLink> m_links;
    int m_pressedLink = -1;
};

} // namespace standin
