#include "framework/MessageLoop.h"

namespace fw {

namespace {
constexpr wchar_t kFilterProperty[] = L"fw.MessageFilter";

bool IsInputMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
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

bool PreTranslate(MSG& msg)
{
    if (PreTranslateChain(msg))
        return true;
    if (!msg.hwnd)
        return false;
    const HWND top = ::GetAncestor(msg.hwnd, GA_ROOT);
    MessageFilter* filter = top ? FilterOf(top) : nullptr;
    return filter && filter->TranslateTopLevel(msg);
}

int RunMessageLoop(MessageFilter* first)
{
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return -1;
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (first && first->PreTranslateMessage(msg))
            continue;
        if (PreTranslate(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace fw
