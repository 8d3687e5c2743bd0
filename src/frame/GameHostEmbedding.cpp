#include "frame/GameHostEmbedding.h"
#include "ui/SkinnedWindow.h"

#include <algorithm>
#include <iterator>

namespace frame {

namespace {
bool RunningOnWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace

HostEmbedding GameHostEmbedding()
{
    static const HostEmbedding how = RunningOnWine() ? HostEmbedding::OwnedPopup : HostEmbedding::Child;
    return how;
}

StyleChange HostTemplateStyle(HostEmbedding how)
{
    if (how == HostEmbedding::Child)
        return {0, 0};
    // Created hidden: the popup shows itself only once it lies over a visible frame.
    return {WS_CHILD | WS_VISIBLE, WS_POPUP};
}

RECT GameHostArea(HWND frame, bool fullScreen, HostEmbedding how, fw::Scale scale)
{
    RECT area{};
    ::GetClientRect(frame, &area);
    if (!fullScreen)
        area.top = std::min(area.bottom, area.top + scale.Px(ui::kTitleStripHeight));
    if (how == HostEmbedding::OwnedPopup)
        ::MapWindowPoints(frame, HWND_DESKTOP, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

bool GameHostMayShow(HWND frame, HostEmbedding how)
{
    if (how == HostEmbedding::Child)
        return true;
    return ::IsWindowVisible(frame) && !::IsIconic(frame);
}

int GameHostShowCommand(HostEmbedding how) { return how == HostEmbedding::Child ? SW_SHOW : SW_SHOWNA; }

void MoveGameHost(HWND host, const RECT& area, HostEmbedding how)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (how == HostEmbedding::Child) {
        ::MoveWindow(host, area.left, area.top, width, height, FALSE);
        return;
    }
    ::SetWindowPos(host, nullptr, area.left, area.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RaiseGameHost(host);
    // The frame's own changes of state may still raise it after this message; once
    // more a little later.
    ::SetTimer(host, kRaiseTimer, 200, nullptr);
}

void RaiseGameHost(HWND host)
{
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    ::SetWindowPos(host, HWND_TOPMOST, 0, 0, 0, 0, kKeep | SWP_NOREDRAW);
    ::SetWindowPos(host, HWND_NOTOPMOST, 0, 0, 0, 0, kKeep | SWP_NOREDRAW);
    ::RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);

    // The frame's other visible windows of its own thread (its questions, its
    // panels), lowest first, back on top in their order. A window of another
    // thread is left where it is: the frame's page notice raised over a hung host
    // must not wait on it.
    const HWND frame = ::GetWindow(host, GW_OWNER);
    if (!frame)
        return;
    const DWORD frameThread = ::GetWindowThreadProcessId(frame, nullptr);
    HWND above[16] = {};
    size_t count = 0;
    for (HWND w = ::GetWindow(host, GW_HWNDLAST); w && count < std::size(above); w = ::GetWindow(w, GW_HWNDPREV))
        if (w != host && ::GetWindow(w, GW_OWNER) == frame && ::IsWindowVisible(w) &&
            ::GetWindowThreadProcessId(w, nullptr) == frameThread)
            above[count++] = w;
    for (size_t i = 0; i < count; ++i)
        ::SetWindowPos(above[i], HWND_TOP, 0, 0, 0, 0, kKeep);
}

void JoinFrame(HWND host, HWND frame, HostEmbedding how)
{
    if (how == HostEmbedding::Child) {
        const LONG_PTR style = ::GetWindowLongPtrW(host, GWL_STYLE);
        if (!(style & WS_CHILD))
            ::SetWindowLongPtrW(host, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
        ::SetParent(host, frame);
    } else if (::GetWindow(host, GW_OWNER) != frame) {
        // The owner of a window that has none yet: the documented way is its
        // GWLP_HWNDPARENT.
        ::SetWindowLongPtrW(host, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(frame));
    }
}

bool FrameChangeReachesGameHost(const WINDOWPOS& change, HostEmbedding how)
{
    if (how == HostEmbedding::Child)
        return false;
    return !(change.flags & SWP_NOMOVE) || (change.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
}

bool FrameActivationReachesGameHost(HWND frame, WPARAM state, HWND other, HWND host, HostEmbedding how)
{
    if (how == HostEmbedding::Child || !host)
        return false;
    if (LOWORD(state) != WA_INACTIVE)
        return true;
    return other && other != host && ::GetWindow(other, GW_OWNER) == frame;
}

DWORD FrameWindowCheckMs(HostEmbedding how) { return how == HostEmbedding::OwnedPopup ? 500 : INFINITE; }

} // namespace frame
