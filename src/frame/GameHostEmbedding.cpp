#include "frame/GameHostEmbedding.h"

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

RECT GameHostArea(HWND frame, bool fullScreen, HostEmbedding how)
{
    RECT area{};
    ::GetClientRect(frame, &area);
    if (!fullScreen)
        area.top += kGameHostTitleHeight;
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

void JoinFrame(HWND host, HWND frame, HostEmbedding how)
{
    if (how == HostEmbedding::Child)
        ::SetParent(host, frame);
}

bool FrameChangeReachesGameHost(const WINDOWPOS& change, HostEmbedding how)
{
    if (how == HostEmbedding::Child)
        return false;
    return !(change.flags & SWP_NOMOVE) || (change.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
}
