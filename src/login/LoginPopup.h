// The popup laid over the login window's artwork: transparent (pure green is its
// colour key) except for the login page's browser and two image buttons. It
// watches the page's navigations and tells its owner of the first page, of every
// game URL and of the close button.
#pragma once

#include "framework/Dialog.h"
#include "framework/Dpi.h"
#include "framework/Gdi.h"
#include "login/LoginPageView.h"
#include "login/PopupOwner.h"
#include "ui/ImageButton.h"

#include <memory>
#include <string>

namespace login {

class LoginPopup : public fw::Dialog {
public:
    // `owner` outlives the popup; it gives the page and hears what happens there.
    explicit LoginPopup(PopupOwner& owner);
    ~LoginPopup() override;

    // The browser, once the popup has opened; null before and after.
    LoginPageView* Browser() const { return m_browser.get(); }

    // The scale the popup is laid out at, and its login page zoomed with: that of
    // the login window. Given before the popup opens, and again on every change
    // (the popup's size, buttons and page follow at once).
    void SetScale(fw::Scale scale);
    fw::Scale Scale() const { return m_scale; }

    // Enter goes to the page without the dialog keyboard; Tab and Ctrl+A, C, V, X
    // go to the page as accelerators; Space and Escape go nowhere; every other
    // key takes the usual route.
    std::span<const fw::KeyBinding> Keys() const override;
    // A key for the page's accelerators: used up when the page took it,
    // dispatched when the page did not, and the dialog keyboard's when the
    // document takes no accelerators at all.
    fw::KeyRoute OnKey(UINT command, MSG& msg) override;

    // In design units.
    static constexpr int kWidth = 1050;
    static constexpr int kHeight = 594;
    // The page's place: below the popup's top band, left of its right margin.
    static constexpr int kPageTop = 60;
    static constexpr int kPageRightMargin = 162;

protected:
    bool OnInitDialog() override;
    // Enter and Escape never close the popup.
    void OnOK() override {}
    void OnCancel() override {}
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The popup's size, its two buttons and the page's place at m_scale.
    void Layout();
    // Command ID_LOGIN_NAVIGATED: a game URL goes to the owner.
    void OnNavigated();
    // The close button and the system close: the exit question.
    void OnClose();
    // WM_SYSCOMMAND: the system close asks as the close button does; false for
    // every other command, which goes on to the default handling.
    bool OnSysCommand(WPARAM command);
    // Hands a key to the page's document as an accelerator. True when the page
    // used it; `supported` false when the document takes no accelerators.
    bool ForwardKeyToPage(const MSG& msg, bool& supported);

    PopupOwner& m_owner;
    fw::Scale m_scale;
    ui::ImageButton m_minimize;
    ui::ImageButton m_close;
    fw::Brush m_background;
    std::unique_ptr<LoginPageView> m_browser;
};

} // namespace login
