// The launcher's login: the seam through which the frame runs it.
#pragma once

#include <string>

namespace login {

// Runs the login window modally; the game URL the player chose, or empty when the
// login gave none.
std::wstring RunLoginWindow();

} // namespace login
