/*
 * Binds a Window object to an HWND in one of two ways: Create registers a class whose ClassProc
 * stores the object in the window's extra bytes at WM_NCCREATE, and AttachControl subclasses an
 * existing control with the object as reference data plus a window property. Both procedures route
 * messages through HandleMessageSafely and, at WM_NCDESTROY, let go of the object before calling
 * OnFinalMessage. SetHandle keeps the message-filter registration in step with m_hwnd, and
 * ReflectToControl finds a control's object through the property.
 */
#include "framework/Window.h"

#include "framework/CommonControls.h"
#include "framework/Trace.h"

namespace fw {

namespace {
// One subclass id for every attached object; the object itself is the reference data.
constexpr UINT_PTR kSubclassId = 0x4F52;
// The attached object, for reflection. (GetWindowSubclass would do, but comctl32
// exports it by ordinal only.)
constexpr wchar_t kObjectProperty[] = L"fw.ControlObject";
} // namespace

Window::~Window()
{
    // Removing the subclass first means the control's later messages no longer reach this object.
    DetachControl();
    if (m_hwnd && m_ownClass) {
        // No message may reach this object once it is gone: the window is cut
        // loose first, then destroyed with it.
        const HWND hwnd = m_hwnd;
        ::SetWindowLongPtrW(hwnd, 0, 0);
        // The extra bytes are zeroed before DestroyWindow, so its WM_NCDESTROY reads no object and
        // OnFinalMessage is not called.
        SetHandle(nullptr);
        m_ownClass = false;
        ::DestroyWindow(hwnd);
    }
    // Reached only when a derived class set the handle through SetHandle; its filter entry is
    // removed.
    if (m_hwnd)
        SetMessageFilter(m_hwnd, nullptr);
}

void Window::SetHandle(HWND hwnd)
{
    if (m_hwnd)
        SetMessageFilter(m_hwnd, nullptr);
    m_hwnd = hwnd;
    if (m_hwnd)
        SetMessageFilter(m_hwnd, this);
}

bool Window::Create(const WindowClass& windowClass, DWORD exStyle, const wchar_t* windowName, DWORD style,
                    const RECT& rect, HWND parent, UINT_PTR idOrMenu)
{
    if (m_hwnd || !windowClass.name)
        return false;
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Once the class exists, its first registration decides style, cursor and background; later
    // WindowClass values other than the name are not used.
    if (!::GetClassInfoExW(module, windowClass.name, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.style = windowClass.style;
        wc.lpfnWndProc = ClassProc;
        // Room for the object pointer at offset 0, which ClassProc and the destructor read and
        // write.
        wc.cbWndExtra = sizeof(Window*);
        wc.hInstance = module;
        wc.hCursor = windowClass.cursor ? windowClass.cursor : ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = windowClass.background;
        wc.lpszClassName = windowClass.name;
        if (!::RegisterClassExW(&wc))
            return false;
    } else if (wc.lpfnWndProc != ClassProc) {
        // A class of that name that is not ours would never reach this object.
        return false;
    }
    // `this` travels as the creation parameter, and ClassProc records the handle at WM_NCCREATE,
    // so nothing is stored here.
    const HWND hwnd = ::CreateWindowExW(exStyle, windowClass.name, windowName, style, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, parent,
                                        reinterpret_cast<HMENU>(idOrMenu), module, this);
    return hwnd != nullptr;
}

bool Window::AttachControl(HWND control)
{
    // FromControl also refuses a control that another object of this process already holds.
    if (m_hwnd || !control || FromControl(control))
        return false;
    if (!fw::SetWindowSubclass(control, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_subclassed = true;
    ::SetPropW(control, kObjectProperty, this);
    SetHandle(control);
    OnAttached();
    return true;
}

void Window::DetachControl()
{
    if (!m_subclassed)
        return;
    // Runs from the destructor and from SubclassProc at WM_NCDESTROY; the flag makes a second call
    // do nothing.
    fw::RemoveWindowSubclass(m_hwnd, SubclassProc, kSubclassId);
    ::RemovePropW(m_hwnd, kObjectProperty);
    m_subclassed = false;
    SetHandle(nullptr);
}

Window* Window::FromControl(HWND control)
{
    if (!control)
        return nullptr;
    // The property is visible to every process; its pointer means something only
    // in the process that set it.
    DWORD process = 0;
    ::GetWindowThreadProcessId(control, &process);
    if (process != ::GetCurrentProcessId())
        return nullptr;
    return static_cast<Window*>(::GetPropW(control, kObjectProperty));
}

bool Window::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool Window::OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

RECT Window::ClientRect() const
{
    RECT rc{};
    ::GetClientRect(m_hwnd, &rc);
    return rc;
}

RECT Window::WindowRect() const
{
    RECT rc{};
    ::GetWindowRect(m_hwnd, &rc);
    return rc;
}

LRESULT CALLBACK Window::ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object sits in the window's extra bytes; the system calls this procedure
    // only on the window's own thread, so the pointer is always this process's.
    Window* self = nullptr;
    // Messages that arrive before WM_NCCREATE read the zero-initialised extra bytes and get
    // default handling.
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            ::SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
            self->m_ownClass = true;
            self->SetHandle(hwnd);
        }
    } else {
        self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, 0));
    }
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Default processing runs first, then the object is cut loose, and OnFinalMessage comes
        // last, with nothing touching self after it.
        const LRESULT result = ::DefWindowProcW(hwnd, message, wParam, lParam);
        ::SetWindowLongPtrW(hwnd, 0, 0);
        self->m_ownClass = false;
        self->SetHandle(nullptr);
        self->OnFinalMessage();
        return result;
    }
    LRESULT result = 0;
    const bool handled = self->HandleMessageSafely(message, wParam, lParam, result);
    return handled ? result : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR refData)
{
    auto* self = reinterpret_cast<Window*>(refData);
    if (message == WM_NCDESTROY) {
        const LRESULT result = fw::DefSubclassProc(hwnd, message, wParam, lParam);
        // Removes the subclass and the property before OnFinalMessage, in the same order as
        // ClassProc.
        self->DetachControl();
        self->OnFinalMessage();
        return result;
    }
    LRESULT result = 0;
    const bool handled = self->HandleMessageSafely(message, wParam, lParam, result);
    return handled ? result : fw::DefSubclassProc(hwnd, message, wParam, lParam);
}

bool Window::HandleMessageSafely(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) noexcept
{
    try {
        return HandleMessage(message, wParam, lParam, result);
    } catch (...) {
        TraceCaughtException(L"a window's message handler");
        return false;
    }
}

bool ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND control = nullptr;
    // Each case takes the sending control's handle from where that message carries it; other
    // messages leave it null, and FromControl returns null for that.
    switch (message) {
    case WM_COMMAND:
        control = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        control = lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
        break;
    case WM_DRAWITEM:
        // wParam 0 is a menu item, which has no control.
        if (wParam != 0 && lParam)
            control = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        control = reinterpret_cast<HWND>(lParam);
        break;
    default:
        break;
    }
    Window* object = Window::FromControl(control);
    if (!object)
        return false;
    try {
        // A thrown exception is traced and the message is treated as unanswered, as in
        // HandleMessageSafely.
        return object->OnReflectedMessage(message, wParam, lParam, result);
    } catch (...) {
        TraceCaughtException(L"a control's reflected message");
        return false;
    }
}

LRESULT CaptionDragHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = ::DefWindowProcW(hwnd, WM_NCHITTEST, wParam, lParam);
    // A click anywhere in the client area thus drags the window, while borders and other nonclient
    // parts keep their own results.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

RECT WorkArea()
{
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

void CenterWindowIn(HWND hwnd, const RECT& area, UINT flags)
{
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    // Integer division: a window 801 wide in an area from 0 to 1920 gets x = (1920 - 801) / 2 =
    // 559.
    const int x = area.left + ((area.right - area.left) - (rc.right - rc.left)) / 2;
    const int y = area.top + ((area.bottom - area.top) - (rc.bottom - rc.top)) / 2;
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, flags | SWP_NOSIZE);
}

} // namespace fw
