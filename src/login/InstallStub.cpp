#include "login/Install.h"

namespace login {

// Stands in until the installation itself lands in this folder: the login window
// already calls it where the installation belongs.
void InstallClient() {}

} // namespace login
