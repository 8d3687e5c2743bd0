#include "framework/MessageLoop.h"

namespace fw {

namespace {
constexpr wchar_t kFilterProperty[] = L"fw.MessageFilter";

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

bool IsInputMessage(UINT message)
{
    return IsKeyMessage(message) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Window properties are readable from every process, so the pointer stored there
// is only trusted for a window of this thread: an ancestor may belong to another
// process (the game host's window lives inside the launcher frame), and its
// property then holds an address of that process.
MessageFilter* FilterOf(HWND hwnd)
{
    if (::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId())
        return nullptr;
    return static_cast<MessageFilter*>(::GetPropW(hwnd, kFilterProperty));
}

// The filter of the last window of this thread on the chain from `hwnd`: the
// top-level window, or the outermost of our windows inside a window of another
// process (the game host's, when it is a child of the launcher frame).
MessageFilter* KeyOwnerOf(HWND hwnd)
{
    MessageFilter* owner = nullptr;
    for (; hwnd; hwnd = ::GetParent(hwnd)) {
        if (MessageFilter* filter = FilterOf(hwnd))
            owner = filter;
        if (!(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return owner;
}
} // namespace

void SetMessageFilter(HWND hwnd, MessageFilter* filter)
{
    if (filter)
        ::SetPropW(hwnd, kFilterProperty, filter);
    else
        ::RemovePropW(hwnd, kFilterProperty);
}

bool PreTranslateChain(MSG& msg)
{
    if (!IsInputMessage(msg.message))
        return false;
    for (HWND hwnd = msg.hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
        if (MessageFilter* filter = FilterOf(hwnd))
            if (filter->PreTranslateMessage(msg))
                return true;
        if (!(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return false;
}

KeyRoute RouteKey(MSG& msg)
{
    if (!IsKeyMessage(msg.message))
        return KeyRoute::Usual;
    MessageFilter* owner = KeyOwnerOf(msg.hwnd);
    const KeyBinding* binding = owner ? FindKeyBinding(owner->Keys(), msg, HeldModifiers()) : nullptr;
    if (!binding)
        return KeyRoute::Usual;
    if (binding->route != KeyRoute::Own)
        return binding->route;
    const KeyRoute next = owner->OnKey(binding->command, msg);
    return next == KeyRoute::Own ? KeyRoute::Usual : next;
}

bool PreTranslate(MSG& msg)
{
    switch (RouteKey(msg)) {
    case KeyRoute::Swallow:
        return true;
    case KeyRoute::Chain:
        return PreTranslateChain(msg);
    case KeyRoute::Usual:
    case KeyRoute::Own:
        break;
    }
    if (PreTranslateChain(msg))
        return true;
    if (!msg.hwnd)
        return false;
    const HWND top = ::GetAncestor(msg.hwnd, GA_ROOT);
    MessageFilter* filter = top ? FilterOf(top) : nullptr;
    return filter && filter->TranslateTopLevel(msg);
}

int RunMessageLoop()
{
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return -1;
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (PreTranslate(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace fw
