#include "framework/Dialog.h"

#include "framework/Application.h"
#include "framework/Trace.h"

#include <cstring>
#include <vector>

namespace fw {

Dialog::~Dialog() { Destroy(); }

HWND Dialog::CreateFromTemplate(HWND parent)
{
    // The object is attached in WM_INITDIALOG from the creation parameter.
    return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_templateId), parent,
                                DialogProc, reinterpret_cast<LPARAM>(this));
}

bool Dialog::Create(HWND parent)
{
    if (Handle())
        return false;
    m_modal = false;
    return CreateFromTemplate(parent) != nullptr;
}

bool Dialog::Create(HWND parent, DWORD remove, DWORD add)
{
    if (Handle())
        return false;
    m_modal = false;
    return CreateFromChangedTemplate(parent, remove, add) != nullptr;
}

HWND Dialog::CreateFromChangedTemplate(HWND parent, DWORD remove, DWORD add)
{
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(m_templateId), RT_DIALOG);
    const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!data || size < sizeof(DLGTEMPLATE))
        return nullptr;
    // A private copy, DWORD-aligned as the template functions want it.
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(copy.data(), data, size);
    // DIALOGEX begins with version 1 and signature 0xFFFF, then the help id and the
    // extended style; the style follows. A plain DIALOG begins with its style.
    const auto* words = reinterpret_cast<const WORD*>(copy.data());
    const bool extended = words[0] == 1 && words[1] == 0xFFFF;
    if (extended && size < 16)
        return nullptr;
    DWORD& style = extended ? copy[3] : copy[0];
    style = (style & ~remove) | add;
    return ::CreateDialogIndirectParamW(module, reinterpret_cast<const DLGTEMPLATE*>(copy.data()), parent,
                                        DialogProc, reinterpret_cast<LPARAM>(this));
}

void Dialog::Destroy()
{
    if (HWND hwnd = Handle())
        ::DestroyWindow(hwnd);
}

void Dialog::EndDialog(INT_PTR result)
{
    m_result = result;
    m_ended = true;
    // The modal loop checks the flag only after a message; an end reached from
    // another thread (through SendMessage) would otherwise wait for the next one.
    if (HWND hwnd = Handle())
        ::PostMessageW(hwnd, WM_NULL, 0, 0);
}

INT_PTR Dialog::DoModal(HWND owner)
{
    if (Handle())
        return -1;
    // Without an owner: the active window of this thread, else the main window.
    if (!owner)
        owner = ::GetActiveWindow();
    if (!owner && Application::Current())
        owner = Application::Current()->MainWindow();
    const HWND root = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    m_modal = true;
    m_ended = false;
    m_result = -1;
    const HWND dialog = CreateFromTemplate(root);
    if (!dialog)
        return -1;

    // Only a root we disabled is enabled again.
    const bool disabledRoot = root && ::IsWindowEnabled(root) && root != dialog;
    if (disabledRoot)
        ::EnableWindow(root, FALSE);
    if (!m_ended)
        ::ShowWindow(dialog, SW_SHOW);

    MSG msg;
    while (!m_ended && ::IsWindow(dialog)) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) {
            m_result = -1;
            break;
        }
        if (got == 0) {
            // The outer loop must still see the quit.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_result = -1;
            break;
        }
        if (PreTranslate(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }

    // Enabling the owner before the dialog goes keeps the activation in this
    // program; the other order hands it to whatever window is next in z-order.
    if (disabledRoot)
        ::EnableWindow(root, TRUE);
    if (::IsWindow(dialog)) {
        ::SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (root && ::GetActiveWindow() == dialog)
            ::SetActiveWindow(root);
        ::DestroyWindow(dialog);
    }
    m_modal = false;
    return m_result;
}

bool Dialog::BindControl(Window& control, int id)
{
    return control.AttachControl(Item(id));
}

bool Dialog::TranslateTopLevel(MSG& msg)
{
    return ::IsDialogMessageW(Handle(), &msg) != FALSE;
}

bool Dialog::OnCommand(UINT, UINT, HWND) { return false; }

bool Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (ReflectToControl(message, wParam, lParam, result))
        return true;
    if (message != WM_COMMAND)
        return false;
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (OnCommand(id, code, control))
        return true;
    // Buttons report BN_CLICKED (0); the dialog keyboard and menus send code 0 or 1.
    if (id == IDOK && code <= 1) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL && code <= 1) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::CenterOverOwner()
{
    RECT area{};
    const HWND owner = ::GetWindow(Handle(), GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    else
        area = WorkArea();
    CenterWindowIn(Handle(), area);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        self->SetHandle(hwnd);
        RECT before{};
        ::GetWindowRect(hwnd, &before);
        bool focusDefault = true;
        try {
            focusDefault = self->OnInitDialog();
        } catch (...) {
            TraceCaughtException(L"Dialog::OnInitDialog");
        }
        // A top-level dialog that did not place itself opens centred over its owner.
        RECT after{};
        ::GetWindowRect(hwnd, &after);
        if (!(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && before.left == after.left &&
            before.top == after.top)
            self->CenterOverOwner();
        return focusDefault ? TRUE : FALSE;
    }
    self = reinterpret_cast<Dialog*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return FALSE;
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->SetHandle(nullptr);
        self->OnFinalMessage();
        return FALSE;
    }
    LRESULT result = 0;
    if (!self->HandleMessageSafely(message, wParam, lParam, result))
        return FALSE;
    switch (message) {
    // These messages take the dialog procedure's own return value as their answer.
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    default:
        ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
}

} // namespace fw
