// The game host's window: a borderless dialog in the second process that holds
// the game page view and sits inside the launcher frame below its title strip.
// It talks to the frame only through the window messages of GameHostProtocol.h
// and watches the frame, ending its message loop once the frame is gone.
#pragma once

#include "browser/GamePageView.h"
#include "frame/GameHostEmbedding.h"
#include "framework/Dialog.h"
#include "framework/Thread.h"

#include <memory>
#include <string>

class GameHostWindow : public fw::Dialog {
public:
    GameHostWindow(HWND frame, std::wstring url);
    ~GameHostWindow() override;

    // Creates the window from its template inside the frame (the embedding form
    // decides between a child and an owned popup). False when that failed.
    bool Create();
    // Shows the window, unless a popup host would then stand over a hidden frame.
    void Show();

    HWND FrameWnd() const { return m_frame; }
    const std::wstring& Url() const { return m_url; }

    // F5 for one of the host's windows reloads the start URL. The host's message
    // loop offers every message here before the chain, because the page's control
    // would otherwise take F5 as a refresh of whatever page it shows now.
    // Escape and Enter are left to the page.
    bool PreTranslateMessage(MSG& msg) override;
    // Escape and Enter never reach the dialog manager (as a popup the host is a
    // top-level window with a dialog keyboard of its own).
    bool TranslateTopLevel(MSG& msg) override;

protected:
    bool OnInitDialog() override;
    // Nothing closes the host through the dialog manager.
    void OnOK() override {}
    void OnCancel() override {}
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // WM_CLOSE: the view goes, then the message loop ends.
    void OnClose();
    // WM_SIZE: the view fills the dialog.
    void OnSize();
    // WM_GAMEWND_RELOAD and F5: the start URL again.
    void Reload();
    // WM_GAMEWND_RELAYOUT: below the strip (0) or over the whole client area (1).
    void OnRelayout(WPARAM fullScreen);
    bool IsOwnWindow(HWND hwnd) const;
    void StartFrameWatch();

    std::unique_ptr<browser::GamePageView> m_view;
    HWND m_frame;
    std::wstring m_url;
    HostEmbedding m_embedding;
    // Watches the frame and ends the host once the frame is gone.
    fw::Thread m_watcher;
};
