/*
 * Runs the login window modally and returns the game URL it ended with.
 */
#include "login/LoginEntry.h"

#include "login/LoginWindow.h"

namespace login {

std::wstring RunLoginWindow()
{
    LoginWindow login;
    login.DoModal();
    return login.GetGameUrl();
}

} // namespace login
