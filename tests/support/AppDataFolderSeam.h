// The application-data folder of a test program, in place of the user's: linked
// into a program (orvane_test ... APP_DATA_SEAM or PRIVATE_APP_DATA), its
// definition of client::GetAppDataFolder replaces the client's own, which lives
// alone in its file for that reason.
#pragma once

#include <string>

namespace testing_support {

// Puts `folder` (no trailing backslash) in place of the user's application-data
// folder for this program; empty gives the user's folder back.
void UseAppDataFolder(const std::wstring& folder);

} // namespace testing_support
