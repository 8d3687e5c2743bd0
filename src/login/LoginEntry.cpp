#include "login/LoginEntry.h"

#include "login/LoginWindow.h"

namespace login {

std::wstring RunLoginWindow()
{
    LoginWindow login;
    // The only other way out of the login window ends the process.
    login.DoModal();
    return login.GetGameUrl();
}

} // namespace login
