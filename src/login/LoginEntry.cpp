#include "login/LoginEntry.h"

#include "login/LanderLogin.h"

namespace login {

std::wstring RunLoginWindow()
{
    CLanderLogin login;
    // The only other way out of the login window ends the process.
    login.DoModal();
    return login.GetGameUrl();
}

} // namespace login
