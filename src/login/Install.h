// First-start installation, run each time the login window opens.
#pragma once

namespace login {
void InstallClient();
}
