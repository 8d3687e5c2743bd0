// The frame's side of the link to the game host: the host process is started
// with the frame's handle, the host window announces itself with
// WM_GAMEWND_ATTACH, and from then on the frame tells it where to lie, when to
// reload and when to close. Until a host has attached, every message is dropped.
// A host whose window thread hangs (a page's script that never returns) cannot
// block the frame: every message the frame waits for gives up after a moment,
// and a host that does not end when it is closed is ended.
// What becomes of the page (its state, its notice, when a host is ended or
// started) is decided by PageLink (PageLink.h); this part carries its actions
// out: the processes and their handles, the starter's and the watchdog's
// threads, the messages to the host and the notice (FrameNotice.h).
#pragma once

#include "frame/GameHostEmbedding.h"
#include "frame/FrameNotice.h"
#include "frame/PageLink.h"
#include "frame/PreparedHost.h"
#include "framework/Dpi.h"
#include "framework/Handles.h"
#include "framework/Thread.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace frame {

// Starts a process from a whole command line; its handle, or an empty one when
// none started.
using ProcessStart = std::function<fw::ScopedHandle(const std::wstring& commandLine)>;

// Whether the frame is in full screen now; the frame's window states answer it.
using FullScreenQuery = std::function<bool()>;

class GameHostLink {
public:
    explicit GameHostLink(FullScreenQuery fullScreen) : m_fullScreen(std::move(fullScreen)) {}
    GameHostLink(const GameHostLink&) = delete;
    GameHostLink& operator=(const GameHostLink&) = delete;
    // Waits a moment for a host's start still under way, never longer, and ends a
    // host's process whose window never attached.
    ~GameHostLink();

    // Starts the host process for `frame` showing `gameUrl` on a worker of its
    // own through `startProcess` (fw::StartCommandLine when empty); the link
    // waits for that worker only when it goes. Makes the page notice first. The
    // host's window joins the frame in the form `how`. A `prepared` host that
    // answers is handed the frame and the URL instead; one that does not is
    // ended, and a host starts as without one.
    void Start(HWND frame, const std::wstring& gameUrl, ProcessStart startProcess = {},
               HostEmbedding how = GameHostEmbedding(), PreparedHost prepared = {});
    // WM_GAMEHOST_STARTED: takes the handle `process` of the host's process of
    // start number `start`, to end it should its window never attach.
    void Started(WPARAM start, LPARAM process);
    // WM_GAMEHOST_NOT_STARTED: no host's window of start number `start` has
    // attached, for the reason `why` (HostStartFailure): the notice over the
    // page's area, unless the message answers a start before the last one or a
    // window has attached meanwhile.
    void NotStarted(WPARAM start, LPARAM why);
    // WM_GAMEWND_ATTACH: takes `host` as the game host when it really is a window
    // of the frame (its child, or as a popup owned by it), and lays it where it
    // should lie; false otherwise.
    bool Attach(HWND host);
    // WM_GAMEHOST_WATCH: what the watchdog found about `host` (HostWatch).
    void Watched(WPARAM found, LPARAM host);
    // The notice's wait button: the notice stays, without the button, until the
    // page answers again.
    void Wait();

    HWND Host() const { return m_host; }
    PageState State() const { return m_page.State(); }
    // Whether the host's window takes a message within a moment (true without a host).
    bool Responds() const;
    // The host (or the notice) below the title strip, or over the whole client
    // area when the frame is in full screen. The host is told the frame's scale
    // with it.
    void Relayout();
    // The frame's scale from now on, for the strip's height above the page, the
    // notice and the host's page; the next Relayout takes it to the host.
    void SetScale(fw::Scale scale);
    // After a change of the frame's window position: a host that is not a child,
    // and the notice, follow its moves, shows and hides.
    void FollowFrame(const WINDOWPOS& change);
    // After a change of the frame's activation (WM_ACTIVATE's `state`, `other` the
    // window that takes or loses it): a host that is not a child, and the notice,
    // are put back above the frame.
    void FrameActivated(WPARAM state, HWND other);
    // The refresh button: the host loads its game URL again; a host that could
    // not start, stopped or hangs is ended and started again.
    void Refresh();
    // Asks the host to close (exit and server switch), ends its process (with
    // status 1) when it has not ended within about two seconds, and forgets it.
    // A host's process whose window has not attached yet is ended at once.
    // While it waits, the messages the host sends to the frame are answered.
    void Close();

private:
    // Carries out what the page's link decided, in the order the actions are listed.
    void Carry(PageAction actions);
    // Starts the host for the frame and URL given to Start, numbered as the page says.
    void StartHost();
    // Hands the prepared host the frame and the URL, numbered as the page says,
    // and watches its process until its window attaches; the page hears when it
    // did not take them.
    void HandOverPrepared();
    // Ends the host at once (its workers first) and forgets it.
    void EndHost();
    // Asks the attached host to close, ends it when it has not within a moment,
    // and forgets it.
    void CloseHost();
    // Takes m_host as the host, watched from now on by the watchdog.
    void WatchAttachedHost();
    // The watchdog's end, and the end of the starter's watch over a host that has
    // not attached: asked, and waited for a moment.
    void StopWatchdog();
    void StopStarter();
    // The notice over the page's area while the page wants it, hidden otherwise.
    void PlaceNotice();

    FullScreenQuery m_fullScreen;
    HWND m_frame = nullptr;
    HostEmbedding m_embedding = GameHostEmbedding();
    std::wstring m_gameUrl;
    ProcessStart m_startProcess;
    PageLink m_page;
    // The host prepared during the login, until it is handed over or ended.
    PreparedHost m_prepared;
    HWND m_host = nullptr;
    fw::Scale m_scale;
    // The host's process, to wait for and end: from its creation until its window
    // attaches, then that window's; none when the host window is one of this
    // process (which is never ended from here).
    fw::ScopedHandle m_process;
    FrameNotice m_notice;
    // Starts the host's process and watches it until its window attaches
    // (HostWatchdog.h), with its own copies of what it needs.
    fw::Thread m_starter;
    // Watches the attached host (HostWatchdog.h), with its own copies, and the
    // time the frame's thread last took its beat, which it shares.
    fw::Thread m_watchdog;
    std::shared_ptr<std::atomic<ULONGLONG>> m_frameBeat = std::make_shared<std::atomic<ULONGLONG>>(0);
};

} // namespace frame
