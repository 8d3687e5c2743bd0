// The executable's own window messages and the command ids made in code, in one
// place. Each kind has a range of its own, every number is checked against its
// range and against every other here, so a new one cannot take another's number
// silently. A new message: its number in its owner's range, its line in
// kAppMessages, and its arguments (fw::MessageArgs) when a typed handler takes it.
//
// The messages start at WM_APP: the windows that receive them are dialogs, whose
// class uses the numbers from WM_USER on (DM_GETDEFID, DM_SETDEFID, ...).
//
// The frame and the game host are two processes of the same executable file: the
// frame starts the host from its own file (fw::ModulePath()), and that file cannot
// change while the frame runs from it (the update's whole copy ends in MoveFileExW
// over the file, which the system refuses for a running image; the finisher then
// runs the new version from the cache instead). No host of another version ever
// talks to a frame, so the numbers are this build's own and may change from one
// version to the next, as long as both ends change together.
#pragma once

#include "framework/MessageDispatch.h"
#include "resource_ids.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

namespace ui {

// A block of numbers, first and last included.
struct NumberRange {
    UINT first;
    UINT last;
    constexpr bool Holds(UINT number) const { return first <= number && number <= last; }
};

// --- Window messages ---------------------------------------------------------

// Between the launcher frame and the game-host process (GameHostProtocol.h).
constexpr NumberRange kHostLinkMessages{WM_APP + 1, WM_APP + 7};
// To the launcher frame from its own parts: the game host's starter and watchdog
// (HostWatchdog.h) and the notification-area icon (TrayIcon.h).
constexpr NumberRange kFrameMessages{WM_APP + 8, WM_APP + 31};
// To the login window from itself and from the update's thread (LoginWindow.h).
constexpr NumberRange kLoginMessages{WM_APP + 32, WM_APP + 47};

// Host to frame, once the host window sits inside the frame: wParam is its handle.
constexpr UINT WM_GAMEWND_ATTACH = WM_APP + 1;
// Frame to host: reload the game URL the host was started with.
constexpr UINT WM_GAMEWND_RELOAD = WM_APP + 2;
// Frame to host: wParam 0 places the host below the title strip, 1 over the whole
// client area; lParam is the frame's DPI (0: the one the system gives the frame).
// The frame says it because it knows it first: a frame moved to a monitor of
// another scale takes the new DPI from WM_DPICHANGED, and the host's page and the
// strip's height follow the frame, not the host's own monitor.
constexpr UINT WM_GAMEWND_RELAYOUT = WM_APP + 3;
// Frame to host: wParam 1 silences the host's own audio session, 0 gives it its
// sound back. Told at every attach and every change (the player's choice, the boss
// key): the host keeps the last word and applies it once a session exists.
constexpr UINT WM_GAMEWND_SOUND = WM_APP + 4;
// A prepared host to itself, after its launcher handed it a frame and a game URL:
// join that frame (not inside the sent WM_COPYDATA, whose sender waits).
constexpr UINT WM_GAMEWND_JOIN = WM_APP + 5;

// Starter to frame, about the start numbered wParam: no host's window attached;
// lParam says why (frame::HostStartFailure).
constexpr UINT WM_GAMEHOST_NOT_STARTED = WM_APP + 8;
// Watchdog to frame: wParam is what it found (frame::HostWatch), lParam the host
// window it watches.
constexpr UINT WM_GAMEHOST_WATCH = WM_APP + 9;
// Starter to frame, about the start numbered wParam: the host's process was
// created; lParam is a handle to it (SYNCHRONIZE and PROCESS_TERMINATE), which the
// frame takes and closes.
constexpr UINT WM_GAMEHOST_STARTED = WM_APP + 10;
// The notification-area icon's mouse events, which the shell sends to the frame;
// the low word of lParam is the mouse message.
constexpr UINT WM_TRAYICON_NOTIFY = WM_APP + 16;

// Posted by the login window to itself once it shows, so the rest of the opening
// runs after the window is on screen.
constexpr UINT WM_LOGIN_OPEN_POPUP = WM_APP + 32;
// Posted by the update's thread; wParam is an update::BackgroundUpdate::Event.
constexpr UINT WM_LOGIN_UPDATE_EVENT = WM_APP + 33;

// Every message above with the range it belongs to.
struct AppMessage {
    UINT number;
    NumberRange range;
};
constexpr std::array kAppMessages{
    AppMessage{WM_GAMEWND_ATTACH, kHostLinkMessages},     AppMessage{WM_GAMEWND_RELOAD, kHostLinkMessages},
    AppMessage{WM_GAMEWND_RELAYOUT, kHostLinkMessages},   AppMessage{WM_GAMEWND_SOUND, kHostLinkMessages},
    AppMessage{WM_GAMEWND_JOIN, kHostLinkMessages},
    AppMessage{WM_GAMEHOST_NOT_STARTED, kFrameMessages},
    AppMessage{WM_GAMEHOST_WATCH, kFrameMessages},        AppMessage{WM_GAMEHOST_STARTED, kFrameMessages},
    AppMessage{WM_TRAYICON_NOTIFY, kFrameMessages},       AppMessage{WM_LOGIN_OPEN_POPUP, kLoginMessages},
    AppMessage{WM_LOGIN_UPDATE_EVENT, kLoginMessages},
};

// --- Command ids made in code ------------------------------------------------

// WM_COMMAND ids that no resource carries: a part of the client sends them to a
// window in code. Apart from every number of res/resource.h (checked below through
// the list cmake/ResourceIds.cmake makes of them); command ids are 16 bits.
constexpr NumberRange kCodeCommands{0xC000, 0xC0FF};

// Cache cleaning to the frame: the cleaning has finished (CacheClean.h).
constexpr UINT ID_CACHE_CLEAN_DONE = 0xC000;
// The login page's view to its popup: a navigation happened (LoginPageView.h).
constexpr UINT ID_LOGIN_NAVIGATED = 0xC001;

constexpr std::array kCodeCommandIds{ID_CACHE_CLEAN_DONE, ID_LOGIN_NAVIGATED};

// --- Checks ------------------------------------------------------------------

namespace detail {
constexpr bool RangesApart(std::initializer_list<NumberRange> ranges)
{
    for (auto a = ranges.begin(); a != ranges.end(); ++a)
        for (auto b = a + 1; b != ranges.end(); ++b)
            if (a->Holds(b->first) || a->Holds(b->last) || b->Holds(a->first))
                return false;
    return true;
}
template <class T, size_t N, class Number>
constexpr bool AllDistinct(const std::array<T, N>& items, Number number)
{
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (number(items[i]) == number(items[j]))
                return false;
    return true;
}
} // namespace detail

static_assert(kHostLinkMessages.first >= WM_APP && kLoginMessages.last <= 0xBFFF,
              "the messages stay in the application's range, WM_APP to 0xBFFF");
static_assert(detail::RangesApart({kHostLinkMessages, kFrameMessages, kLoginMessages}));
static_assert(std::all_of(kAppMessages.begin(), kAppMessages.end(),
                          [](const AppMessage& m) { return m.range.Holds(m.number); }),
              "every message lies in its owner's range");
static_assert(detail::AllDistinct(kAppMessages, [](const AppMessage& m) { return m.number; }),
              "no two messages share a number");
static_assert(kCodeCommands.last <= 0xFFFF);
static_assert(std::all_of(kCodeCommandIds.begin(), kCodeCommandIds.end(),
                          [](UINT id) { return kCodeCommands.Holds(id); }),
              "every command id made in code lies in its range");
static_assert(detail::AllDistinct(kCodeCommandIds, [](UINT id) { return id; }), "no two command ids share a number");
static_assert(std::none_of(std::begin(kResourceHeaderIds), std::end(kResourceHeaderIds),
                          [](unsigned id) { return kCodeCommands.Holds(id); }),
              "res/resource.h keeps its numbers out of the range of the command ids made in code");

} // namespace ui

// The arguments of the messages that typed handlers take (framework/MessageDispatch.h).
namespace fw {
// The host window's handle.
template <> struct MessageArgs<ui::WM_GAMEWND_ATTACH> {
    static std::tuple<HWND> Decode(WPARAM wParam, LPARAM) { return {reinterpret_cast<HWND>(wParam)}; }
};
template <> struct MessageArgs<ui::WM_GAMEWND_RELOAD> : NoArgs {};
template <> struct MessageArgs<ui::WM_GAMEWND_JOIN> : NoArgs {};
// Checked by the host itself: a DPI that does not fit is no DPI.
template <> struct MessageArgs<ui::WM_GAMEWND_RELAYOUT> : RawArgs {};
// Whether the host's sound is off.
template <> struct MessageArgs<ui::WM_GAMEWND_SOUND> {
    static std::tuple<bool> Decode(WPARAM wParam, LPARAM) { return {wParam != 0}; }
};
// The start's number and what the host link makes of lParam.
template <> struct MessageArgs<ui::WM_GAMEHOST_NOT_STARTED> : RawArgs {};
template <> struct MessageArgs<ui::WM_GAMEHOST_WATCH> : RawArgs {};
template <> struct MessageArgs<ui::WM_GAMEHOST_STARTED> : RawArgs {};
template <> struct MessageArgs<ui::WM_LOGIN_OPEN_POPUP> : NoArgs {};
// The update's event (update::BackgroundUpdate::Event).
template <> struct MessageArgs<ui::WM_LOGIN_UPDATE_EVENT> {
    static std::tuple<WPARAM> Decode(WPARAM wParam, LPARAM) { return {wParam}; }
};
} // namespace fw
