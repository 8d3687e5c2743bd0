// Test support that knows the client's places; only the tests of layers that
// have the client layer link it.
#include "client/Places.h"
#include "support/TestSupport.h"

#include <shlobj.h>

namespace testing_support {

void EnsureClientResFolder()
{
    ::SHCreateDirectoryExW(nullptr, (client::GetClientFolder() + L"res").c_str(), nullptr);
}

} // namespace testing_support
