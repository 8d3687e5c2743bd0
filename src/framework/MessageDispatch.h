// Typed message handlers. A window's HandleMessage keeps its switch; each case
// hands the message to one member function whose parameters are the message's
// arguments, decoded here once instead of cast in every window, and the answer
// to the system is written here too:
//
//     fw::MessageDispatch on(*this, message, wParam, lParam, result);
//     switch (message) {
//     case WM_SIZE:  // the page follows
//         return on.Answer<WM_SIZE>(&MyWindow::OnSize);  // void OnSize(UINT state, SIZE client)
//     case WM_TIMER:  // seen, then the default handling
//         on.See<WM_TIMER>(&MyWindow::OnTimer);           // void OnTimer(UINT_PTR id)
//         break;
//     case WM_HOTKEY:  // answered when the handler says so
//         if (on.Offer<WM_HOTKEY>(&MyWindow::OnHotKey))   // bool OnHotKey(int id)
//             return true;
//         break;
//
// Nothing is looked up at run time and nothing is allocated: the switch picks the
// case, and each call compiles to the decoding and a direct member call.
#pragma once

#include "framework/Dpi.h"

#include <windows.h>

#include <functional>
#include <tuple>
#include <type_traits>

namespace fw {

// How message `Message`'s wParam and lParam become its handler's arguments:
// Decode(wParam, lParam) returns them as a tuple. A message without a
// specialisation cannot be handed to a typed handler.
template <UINT Message>
struct MessageArgs;

// A message whose parameters carry nothing.
struct NoArgs {
    static std::tuple<> Decode(WPARAM, LPARAM) { return {}; }
};
// A message whose receiver reads its two parameters itself (their meaning is the
// receiver's, as with a message between parts of the client).
struct RawArgs {
    static std::tuple<WPARAM, LPARAM> Decode(WPARAM wParam, LPARAM lParam) { return {wParam, lParam}; }
};

template <> struct MessageArgs<WM_CLOSE> : NoArgs {};
template <> struct MessageArgs<WM_DESTROY> : NoArgs {};
template <> struct MessageArgs<WM_PAINT> : NoArgs {};
template <> struct MessageArgs<WM_DISPLAYCHANGE> : NoArgs {};
// The device context to erase with.
template <> struct MessageArgs<WM_ERASEBKGND> {
    static std::tuple<HDC> Decode(WPARAM wParam, LPARAM) { return {reinterpret_cast<HDC>(wParam)}; }
};
// The command's id, its notification code and the control that sent it (null
// from a menu or an accelerator).
template <> struct MessageArgs<WM_COMMAND> {
    static std::tuple<UINT, UINT, HWND> Decode(WPARAM wParam, LPARAM lParam)
    {
        return {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
    }
};
template <> struct MessageArgs<WM_DRAWITEM> {
    static std::tuple<const DRAWITEMSTRUCT&> Decode(WPARAM, LPARAM lParam)
    {
        return {*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)};
    }
};
// The size type (SIZE_MAXIMIZED, ...) and the new client size.
template <> struct MessageArgs<WM_SIZE> {
    static std::tuple<UINT, SIZE> Decode(WPARAM wParam, LPARAM lParam)
    {
        return {static_cast<UINT>(wParam), SIZE{LOWORD(lParam), HIWORD(lParam)}};
    }
};
// The state (WA_* in the low word, minimised in the high word) and the window that
// loses or takes the activation.
template <> struct MessageArgs<WM_ACTIVATE> {
    static std::tuple<WPARAM, HWND> Decode(WPARAM wParam, LPARAM lParam)
    {
        return {wParam, reinterpret_cast<HWND>(lParam)};
    }
};
template <> struct MessageArgs<WM_TIMER> {
    static std::tuple<UINT_PTR> Decode(WPARAM wParam, LPARAM) { return {static_cast<UINT_PTR>(wParam)}; }
};
// The hot key's id.
template <> struct MessageArgs<WM_HOTKEY> {
    static std::tuple<int> Decode(WPARAM wParam, LPARAM) { return {static_cast<int>(wParam)}; }
};
// The command (SC_*; its low four bits are the system's own).
template <> struct MessageArgs<WM_SYSCOMMAND> {
    static std::tuple<WPARAM> Decode(WPARAM wParam, LPARAM) { return {wParam}; }
};
// The new DPI and the rectangle the system suggests (always given by the system).
template <> struct MessageArgs<WM_DPICHANGED> {
    static std::tuple<UINT, const RECT&> Decode(WPARAM wParam, LPARAM lParam)
    {
        return {DpiOfMessage(wParam), *reinterpret_cast<const RECT*>(lParam)};
    }
};
template <> struct MessageArgs<WM_GETMINMAXINFO> {
    static std::tuple<MINMAXINFO&> Decode(WPARAM, LPARAM lParam) { return {*reinterpret_cast<MINMAXINFO*>(lParam)}; }
};
template <> struct MessageArgs<WM_WINDOWPOSCHANGED> {
    static std::tuple<const WINDOWPOS&> Decode(WPARAM, LPARAM lParam)
    {
        return {*reinterpret_cast<const WINDOWPOS*>(lParam)};
    }
};

// One message on its way through `Owner`'s HandleMessage.
template <class Owner>
class MessageDispatch {
public:
    MessageDispatch(Owner& owner, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) noexcept
        : m_owner(owner), m_message(message), m_wParam(wParam), m_lParam(lParam), m_result(result)
    {
    }
    MessageDispatch(const MessageDispatch&) = delete;
    MessageDispatch& operator=(const MessageDispatch&) = delete;

    // Message `Message` answered by `handler`, a member function of the owner
    // taking the message's arguments or none: the result is what the handler
    // returns, or `answer` when it returns nothing. True, for HandleMessage to
    // return; false (and no call) when the message is another, a case that names
    // the wrong message.
    template <UINT Message, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    bool Answer(Handler handler, LRESULT answer = 0)
    {
        return Answer<Message>(m_owner, handler, answer);
    }
    // The same with a member function of one of the owner's parts.
    template <UINT Message, class Part, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    bool Answer(Part& part, Handler handler, LRESULT answer = 0)
    {
        if (m_message != Message)
            return false;
        if constexpr (std::is_void_v<decltype(Call<Message>(part, handler))>) {
            Call<Message>(part, handler);
            m_result = answer;
        } else {
            m_result = static_cast<LRESULT>(Call<Message>(part, handler));
        }
        return true;
    }

    // Message `Message` seen by `handler` on its way to the default handling: the
    // result is left to that handling.
    template <UINT Message, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    void See(Handler handler)
    {
        See<Message>(m_owner, handler);
    }
    template <UINT Message, class Part, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    void See(Part& part, Handler handler)
    {
        if (m_message == Message)
            Call<Message>(part, handler);
    }

    // Message `Message` offered to `handler`, which returns whether it answered it
    // (with 0 as the result); when it did not, the message goes on to the default
    // handling and the result is left alone. What the handler returned.
    template <UINT Message, class Handler>
        requires std::is_member_function_pointer_v<Handler>
    bool Offer(Handler handler)
    {
        if (m_message != Message || !Call<Message>(m_owner, handler))
            return false;
        m_result = 0;
        return true;
    }

    // A message answered without a handler, with `answer` as its result.
    bool Answer(LRESULT answer) noexcept
    {
        m_result = answer;
        return true;
    }

private:
    template <UINT Message, class Part, class Handler>
    decltype(auto) Call(Part& part, Handler handler)
    {
        if constexpr (std::is_invocable_v<Handler, Part&>) {
            return std::invoke(handler, part);
        } else {
            return std::apply([&](auto&&... args) -> decltype(auto) { return std::invoke(handler, part, args...); },
                              MessageArgs<Message>::Decode(m_wParam, m_lParam));
        }
    }

    Owner& m_owner;
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
    LRESULT& m_result;
};

} // namespace fw
