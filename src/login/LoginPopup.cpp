#include "login/LoginPopup.h"

#include "framework/ComPtr.h"
#include "framework/MessageDispatch.h"
#include "resource.h"
#include "ui/AppMessages.h"

namespace login {

namespace {
// The popup's colour key: every pixel of it is see-through and lets clicks through.
constexpr COLORREF kColourKey = RGB(0, 255, 0);

// The popup's keys (see Keys() in the header).
constexpr fw::KeyBinding kPopupKeys[] = {
    {.key = VK_RETURN, .route = fw::KeyRoute::Chain},
    {.key = VK_TAB, .route = fw::KeyRoute::Own},
    {.key = 'A', .route = fw::KeyRoute::Own, .held = fw::kCtrl},
    {.key = 'C', .route = fw::KeyRoute::Own, .held = fw::kCtrl},
    {.key = 'V', .route = fw::KeyRoute::Own, .held = fw::kCtrl},
    {.key = 'X', .route = fw::KeyRoute::Own, .held = fw::kCtrl},
    {.key = VK_SPACE, .route = fw::KeyRoute::Swallow},
    {.key = VK_ESCAPE, .route = fw::KeyRoute::Swallow},
};
} // namespace

LoginPopup::LoginPopup(PopupOwner& owner) : fw::Dialog(IDD_LOGIN_POPUP), m_owner(owner) {}

LoginPopup::~LoginPopup()
{
    // The control goes while its host window still exists.
    m_browser.reset();
}

bool LoginPopup::OnInitDialog()
{
    const HWND hwnd = Handle();
    // Its owner gives it its scale and place when the DPI changes.
    fw::KeepDialogLayoutOnDpiChange(hwnd);
    ::SetWindowPos(hwnd, nullptr, 0, 0, m_scale.Px(kWidth), m_scale.Px(kHeight), SWP_NOZORDER);
    ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd, kColourKey, 255, LWA_COLORKEY | LWA_ALPHA);
    const RECT rc = ClientRect();

    const RECT pageRect{rc.left, rc.top + m_scale.Px(kPageTop), rc.right - m_scale.Px(kPageRightMargin), rc.bottom};
    PopupOwner& owner = m_owner;
    m_browser = std::make_unique<LoginPageView>(hwnd, pageRect, [&owner] { owner.OnFirstPageLoaded(); });
    // Zoomed before the first page loads, so it never shows at the design size.
    m_browser->Container().SetPageScale(m_scale);
    m_browser->Activate();
    m_browser->Navigate(m_owner.LoginPageUrl());
    // Nothing of the browser shows until its first document has completed.
    m_browser->SetBrowserRect(RECT{});

    // The buttons' faces are composed on the colour key, so only their images show.
    m_minimize.SetBackgroundColour(kColourKey);
    m_close.SetBackgroundColour(kColourKey);
    BindControl(m_minimize, IDC_LOGIN_MINIMIZE);
    m_minimize.SetImages(IDB_LOGIN_MIN, IDB_LOGIN_MIN_HOVER, IDB_LOGIN_MIN_PRESSED);
    BindControl(m_close, IDC_LOGIN_CLOSE);
    m_close.SetImages(IDB_LOGIN_CLOSE, IDB_LOGIN_CLOSE_HOVER, IDB_LOGIN_CLOSE_PRESSED);
    Layout();

    // The dialog's whole background is the colour key, so all of it is see-through.
    // A solid brush of the key paints the same pixels a bitmap of it would, with no
    // picture to carry in the executable.
    m_background.reset(::CreateSolidBrush(kColourKey));
    return true;
}

void LoginPopup::SetScale(fw::Scale scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    if (!IsWindow())
        return;
    ::SetWindowPos(Handle(), nullptr, 0, 0, m_scale.Px(kWidth), m_scale.Px(kHeight),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    if (m_browser) {
        m_browser->Container().SetPageScale(m_scale);
        const RECT rc = ClientRect();
        m_browser->SetPageRect(
            RECT{rc.left, rc.top + m_scale.Px(kPageTop), rc.right - m_scale.Px(kPageRightMargin), rc.bottom});
    }
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void LoginPopup::Layout()
{
    const RECT rc = ClientRect();
    // The buttons compose their faces at the popup's scale before they are sized to it.
    m_minimize.SetScale(m_scale);
    m_close.SetScale(m_scale);
    // Measured from the popup's right edge, as the artwork's frame around them is.
    ::SetWindowPos(Item(IDC_LOGIN_MINIMIZE), nullptr, rc.right - m_scale.Px(165), m_scale.Px(26), m_scale.Px(32),
                   m_scale.Px(34), SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(Item(IDC_LOGIN_CLOSE), nullptr, rc.right - m_scale.Px(143), rc.top - m_scale.Px(2), m_scale.Px(42),
                   m_scale.Px(44), SWP_NOZORDER | SWP_NOACTIVATE);
}

bool LoginPopup::OnCommand(UINT id, UINT, HWND)
{
    switch (id) {
    case IDC_LOGIN_MINIMIZE:  // the owner window goes to the taskbar, this popup with it
        if (const HWND owner = ::GetWindow(Handle(), GW_OWNER))
            ::ShowWindow(owner, SW_MINIMIZE);
        return true;
    case IDC_LOGIN_CLOSE:
        OnClose();
        return true;
    case ui::ID_LOGIN_NAVIGATED:
        OnNavigated();
        return true;
    default:
        return false;
    }
}

void LoginPopup::OnNavigated()
{
    if (!m_browser)
        return;
    const std::wstring& url = m_browser->LastNavigationUrl();
    if (IsGameUrl(url))
        m_owner.OnGameChosen(url);
}

void LoginPopup::OnClose() { m_owner.OnCloseAsked(Handle()); }

bool LoginPopup::OnSysCommand(WPARAM command)
{
    if ((command & 0xFFF0) != SC_CLOSE)
        return false;
    OnClose();
    return true;
}

bool LoginPopup::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    fw::MessageDispatch on(*this, message, wParam, lParam, result);
    switch (message) {
    case WM_CTLCOLORDLG:  // the dialog's own background: the colour key
        if (reinterpret_cast<HWND>(lParam) == Handle() && m_background) {
            result = reinterpret_cast<LRESULT>(m_background.get());
            return true;
        }
        break;
    case WM_SYSCOMMAND:  // the system close asks as the close button does, nothing more
        if (on.Offer<WM_SYSCOMMAND>(&LoginPopup::OnSysCommand))
            return true;
        break;
    case WM_DPICHANGED:  // the login window, told the same, lays the popup out again
        return on.Answer(0);
    case WM_DESTROY:  // the control leaves while its windows still exist
        m_browser.reset();
        break;
    default:
        break;
    }
    return fw::Dialog::HandleMessage(message, wParam, lParam, result);
}

bool LoginPopup::ForwardKeyToPage(const MSG& key, bool& supported)
{
    supported = false;
    if (!m_browser)
        return false;
    IWebBrowser2* web = m_browser->GetWebBrowser();
    if (!web)
        return false;
    MSG msg = key;
    msg.hwnd = m_browser->GetIEServerWindow();
    msg.message = WM_KEYDOWN;
    fw::ComPtr<IDispatch> document;
    if (FAILED(web->get_Document(document.put())) || !document)
        return false;
    fw::ComPtr<IOleInPlaceActiveObject> active;
    if (FAILED(document->QueryInterface(IID_IOleInPlaceActiveObject, active.put_void())) || !active)
        return false;
    supported = true;
    return active->TranslateAccelerator(&msg) == S_OK;
}

std::span<const fw::KeyBinding> LoginPopup::Keys() const { return kPopupKeys; }

fw::KeyRoute LoginPopup::OnKey(UINT, MSG& msg)
{
    bool supported = false;
    const bool used = ForwardKeyToPage(msg, supported);
    if (!supported)
        return fw::KeyRoute::Usual;
    return used ? fw::KeyRoute::Swallow : fw::KeyRoute::Chain;
}

} // namespace login
