// The login subsystem's one entry for the launcher.
#pragma once

#include <string>

namespace login {

// Shows the login window modally and returns the game URL the player chose;
// empty when the login ended without one (the exit question answered yes, or
// the update check handed over to a newer version): the launcher then ends.
std::wstring RunLoginWindow();

} // namespace login
