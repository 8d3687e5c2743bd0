// The container's answers as the control's site: client site, in-place site and
// frame, and document host. Most are fixed; the window and rectangles are the
// host's, and window.external is as the host says.
#include "browser/BrowserContainer.h"

namespace browser {

// --- IOleClientSite --------------------------------------------------------------

STDMETHODIMP BrowserContainer::SaveObject() { return S_OK; }

STDMETHODIMP BrowserContainer::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP BrowserContainer::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer)
        *ppContainer = nullptr;
    return E_FAIL;
}

STDMETHODIMP BrowserContainer::ShowObject() { return S_OK; }
STDMETHODIMP BrowserContainer::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP BrowserContainer::RequestNewObjectLayout() { return S_OK; }

// --- IOleWindow ------------------------------------------------------------------

STDMETHODIMP BrowserContainer::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_host.BrowserWindow();
    return S_OK;
}

STDMETHODIMP BrowserContainer::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// --- IOleInPlaceSite -------------------------------------------------------------

STDMETHODIMP BrowserContainer::CanInPlaceActivate() { return m_activated ? S_OK : S_FALSE; }
STDMETHODIMP BrowserContainer::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP BrowserContainer::OnUIActivate() { return S_OK; }

STDMETHODIMP BrowserContainer::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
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
    frameInfo->hwndFrame = ::GetParent(m_host.BrowserWindow());
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP BrowserContainer::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP BrowserContainer::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP BrowserContainer::DiscardUndoState() { return S_OK; }
STDMETHODIMP BrowserContainer::DeactivateAndUndo() { return S_OK; }
// The owner places the control; a size wish of the control is not applied.
STDMETHODIMP BrowserContainer::OnPosRectChange(LPCRECT) { return S_OK; }

// --- IOleInPlaceFrame ------------------------------------------------------------

STDMETHODIMP BrowserContainer::GetBorder(LPRECT border)
{
    if (!border)
        return E_POINTER;
    TakeHostClientRect();
    *border = m_rect;
    return S_OK;
}

STDMETHODIMP BrowserContainer::RequestBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP BrowserContainer::SetBorderSpace(LPCBORDERWIDTHS) { return S_OK; }
STDMETHODIMP BrowserContainer::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
STDMETHODIMP BrowserContainer::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::SetMenu(HMENU, HOLEMENU, HWND) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::SetStatusText(LPCOLESTR) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::EnableModeless(BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::TranslateAccelerator(LPMSG, WORD) { return E_NOTIMPL; }

// --- IDocHostUIHandler -----------------------------------------------------------

// The browser shows its own context menu.
STDMETHODIMP BrowserContainer::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return E_NOTIMPL; }

STDMETHODIMP BrowserContainer::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    // No outer 3D border; scroll bars and the inner border stay as the browser has
    // them. DPI aware: the page is drawn at the device's resolution and zoomed
    // (SetPageScale) rather than laid out at 96 DPI in too few pixels.
    info->dwFlags |= DOCHOSTUIFLAG_NO3DOUTERBORDER | DOCHOSTUIFLAG_DPI_AWARE;
    return S_OK;
}

STDMETHODIMP BrowserContainer::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*)
{
    return E_NOTIMPL;
}
STDMETHODIMP BrowserContainer::HideUI() { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::UpdateUI() { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::GetExternal(IDispatch** ppDispatch)
{
    // E_NOTIMPL leaves the page the control's own object.
    if (m_host.External() == PageExternal::ControlsOwn)
        return E_NOTIMPL;
    if (!ppDispatch)
        return E_POINTER;
    *ppDispatch = nullptr;
    return S_OK;
}
STDMETHODIMP BrowserContainer::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
STDMETHODIMP BrowserContainer::FilterDataObject(IDataObject*, IDataObject**) { return E_NOTIMPL; }

} // namespace browser
