// What the login popup needs of the window it lies on: the page to open, and
// where to report what happens on it. The login window is the one owner; tests
// give the popup a fake.
#pragma once

#include <windows.h>

#include <string>

namespace login {

class PopupOwner {
public:
    // The address the popup's browser opens with.
    virtual std::wstring LoginPageUrl() const = 0;
    // The page's first document has completed (once per popup).
    virtual void OnFirstPageLoaded() = 0;
    // A navigation leads to a game: `gameUrl` exactly as the browser reported it.
    virtual void OnGameChosen(const std::wstring& gameUrl) = 0;
    // The player asked to close; a question, if any, is owned by `questionOwner`.
    virtual void OnCloseAsked(HWND questionOwner) = 0;

protected:
    ~PopupOwner() = default;
};

} // namespace login
