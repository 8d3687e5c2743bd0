// How the game host's window, a window of another process, becomes part of the
// frame's client area below the title strip. Every difference between the two
// forms lives here.
//
// On Windows the host is a child window of the frame: the system draws it inside
// the frame and moves, hides and minimises it with the frame.
//
// Wine never draws a child window of another process inside its new parent (its
// pixels never appear; an owned popup over the parent is drawn). There the host
// is a popup owned by the frame, laid exactly over the frame's client area, and
// the frame also tells it to re-fit after every move and every show or hide, so
// that it follows the frame and hides with it.
#pragma once

#include "frame/GameHostProtocol.h"
#include "framework/Dpi.h"

#include <windows.h>

namespace frame {

enum class HostEmbedding {
    Child,       // a child window of the frame
    OwnedPopup,  // a popup owned by the frame, over its client area (Wine)
};

// The form this system needs, decided once per process: OwnedPopup when running
// under Wine (its ntdll exports wine_get_version), else Child. The parts that
// embed the host take the form through their constructors, so that a test can run
// the other one.
HostEmbedding GameHostEmbedding();

// The window-style change that turns the host template (a child dialog) into the
// form `how`: bits to clear and bits to set.
struct StyleChange {
    DWORD remove;
    DWORD add;
};
StyleChange HostTemplateStyle(HostEmbedding how);

// The area the host window takes: the frame's client area, below the title strip
// (its height at `scale`, the frame's) unless `fullScreen`, in the frame's client
// coordinates for a child and in screen coordinates for a popup.
RECT GameHostArea(HWND frame, bool fullScreen, HostEmbedding how, fw::Scale scale);
// The same at the scale the system gives the frame.
inline RECT GameHostArea(HWND frame, bool fullScreen, HostEmbedding how)
{
    return GameHostArea(frame, fullScreen, how, fw::ScaleOfWindow(frame));
}

// Whether the host window may be shown now: a child always (the system hides it
// with its parent); a popup only while the frame is visible and not minimised.
bool GameHostMayShow(HWND frame, HostEmbedding how);

// The show command for a host that becomes visible: a popup does not take the
// activation from the frame.
int GameHostShowCommand(HostEmbedding how);

// Moves the host to `area` without repainting. A popup is repainted at once:
// Wine gives a popup that changed its size a fresh surface that stays black until
// painted.
void MoveGameHost(HWND host, const RECT& area, HostEmbedding how);

// A popup host put back above the frame on the screen: Wine raises a frame that
// maximises or activates itself over the popup of the other process, and a plain
// "top" changes nothing when the popup already comes first in Wine's own list.
// The frame's own windows over it (a question, the cover panel) are then put back
// above the page, so that what the player sees on top also takes the clicks. The
// frame's page notice is raised the same way (over a hung host, whose window is
// left alone).
// MoveGameHost does it at once and again on the timer kRaiseTimer of the host.
void RaiseGameHost(HWND host);
constexpr UINT_PTR kRaiseTimer = 1;

// The last step of embedding: a child is put inside the frame; a popup already
// has the frame as its owner. A host made ready before its frame was known (a
// hidden popup of no owner) becomes the child, or the popup owned by the frame.
void JoinFrame(HWND host, HWND frame, HostEmbedding how);

// How often the host's frame watcher looks whether the frame's window is still
// there, beside waiting for the frame's process to end (INFINITE: never). A child
// host is destroyed with its parent whatever its process, and its own WM_DESTROY
// ends it; the watcher also hears of the window's end from the system's
// EVENT_OBJECT_DESTROY. A popup host is only freed of its owner, and Wine reports
// no such event from another process (measured with the owned popup), so there the
// watcher looks at the window now and then.
DWORD FrameWindowCheckMs(HostEmbedding how);

// Frame side, after a change of the frame's window position (WM_WINDOWPOSCHANGED).
// True when the change must reach the host as a re-fit: only a popup host needs
// the moves and the shows and hides (a size change reaches every host through
// WM_SIZE).
bool FrameChangeReachesGameHost(const WINDOWPOS& change, HostEmbedding how);

// Frame side, on a change of the frame's activation (WM_ACTIVATE with `state`;
// `other` is the window that loses or takes the activation): true when it must
// reach the host as a re-fit. Wine raises the frame on the screen when it becomes
// active, without changing its place in its own Z order, and a window the frame
// opens over itself (a question, the cover panel) shows on top but comes after
// the page in that order, so that the page takes its clicks. A popup host raised
// again puts both right. Another program taking the activation changes nothing.
bool FrameActivationReachesGameHost(HWND frame, WPARAM state, HWND other, HWND host, HostEmbedding how);

} // namespace frame
