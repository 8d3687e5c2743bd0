// The login subsystem's one entry for the launcher.
#pragma once

#include <string>

namespace login {

// Shows the login window modally and returns the game URL the player chose;
// empty when the login gave none (closed, failed, or not part of this build),
// in which case no frame is shown.
std::wstring RunLoginWindow();

} // namespace login
