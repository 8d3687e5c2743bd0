// The game host's window: a borderless dialog in the second process that holds
// the game page view and sits inside the launcher frame below its title strip.
// It talks to the frame only through the window messages of GameHostProtocol.h
// and watches the frame, ending its message loop once the frame is gone.
#pragma once

#include "browser/GamePageView.h"
#include "client/CommandLine.h"
#include "frame/GameHostEmbedding.h"
#include "frame/HostSound.h"
#include "framework/Dialog.h"
#include "framework/Thread.h"

#include <memory>
#include <optional>
#include <string>

namespace frame {

class GameHostWindow : public fw::Dialog {
public:
    // The host of `frame` showing `url`, in the form `how` (the one this system
    // needs unless a test runs the other); `setMute` sets the mute of the
    // process's own audio session (fw::SetOwnAudioMute when empty).
    GameHostWindow(HWND frame, std::wstring url, HostEmbedding how = GameHostEmbedding(), SessionMute setMute = {});
    // A host made ready ahead for the launcher `prepared` names: hidden, its page
    // control made and showing nothing of the game, until that launcher hands it
    // a frame and a game URL (WM_COPYDATA with its key). It ends with that
    // launcher's process.
    explicit GameHostWindow(client::PreparedSwitches prepared);
    ~GameHostWindow() override;

    // Creates the window from its template inside the frame (the embedding form
    // decides between a child and an owned popup), or hidden without an owner when
    // prepared. False when that failed.
    bool Create();
    // Shows the window, unless a popup host would then stand over a hidden frame.
    void Show();

    HWND FrameWnd() const { return m_frame; }
    const HostSound& Sound() const { return m_sound; }
    const std::wstring& Url() const { return m_url; }

    // The page-only keys, and F5 for one of the host's windows (in either form:
    // the host is the last window of its thread on a key's chain).
    std::span<const fw::KeyBinding> Keys() const override;
    // F5: the start URL again.
    fw::KeyRoute OnKey(UINT command, MSG& msg) override;

protected:
    bool OnInitDialog() override;
    // Nothing closes the host through the dialog manager.
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The page control inside the dialog, at the frame's scale when there is a
    // frame. False when it could not be made.
    bool CreateView();
    // Takes its place in the frame and announces itself there (WM_GAMEWND_ATTACH).
    void JoinAndAttach();
    // WM_COPYDATA: a prepared host takes the frame and the URL its launcher hands
    // over, and only those; true when it took them.
    bool OnHandOver(const COPYDATASTRUCT& data);
    // WM_GAMEWND_JOIN: the prepared host joins the frame it was handed, loads the
    // game URL and shows itself, as a host started for that frame would.
    void OnJoin();
    // Until the hand-over, a prepared host watches its launcher's process instead.
    void StartLauncherWatch();
    // WM_CLOSE: the view goes, then the message loop ends.
    void OnClose();
    // WM_SIZE: the view fills the dialog.
    void OnSize();
    // WM_TIMER: a popup host raised again after a re-fit.
    void OnTimer(UINT_PTR id);
    // WM_GAMEWND_RELOAD and F5: the start URL again.
    void Reload();
    // WM_GAMEWND_RELAYOUT: below the strip (0) or over the whole client area (1),
    // at the frame's DPI `frameDpi` (0: the one the system gives the frame).
    void OnRelayout(WPARAM fullScreen, LPARAM frameDpi);
    // WM_DPICHANGED: the page follows the new scale. The place is the frame's to
    // give: the host keeps the suggested rectangle until the frame's next re-fit.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // The scale from now on, for the strip's height and the page's zoom.
    void ApplyScale(fw::Scale scale);
    void StartFrameWatch();
    // WM_GAMEWND_SOUND: silent or not, tried again every moment until a session takes it.
    void OnSound(bool muted);
    // The sound retry timer.
    void RetrySound();

    std::unique_ptr<browser::GamePageView> m_view;
    HWND m_frame;
    std::wstring m_url;
    // Set while the host waits, prepared, for its frame and game URL.
    std::optional<client::PreparedSwitches> m_prepared;
    HostEmbedding m_embedding;
    HostSound m_sound;
    // The frame's scale as last told (the system's for the frame at the start).
    fw::Scale m_scale;
    // Watches the frame and ends the host once the frame is gone.
    fw::Thread m_watcher;
};

} // namespace frame
