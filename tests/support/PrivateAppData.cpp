// Linked into a test program (orvane_test ... PRIVATE_APP_DATA), this gives the
// whole run an application-data folder of its own under %TEMP%: the client
// folder, its settings and logs, the cache and the downloads of this program
// never meet those of another test, so it needs no shared client-folder lock.
#include "support/AppDataFolderSeam.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateAppData : public testing::Environment {
public:
    void SetUp() override
    {
        m_folder = std::make_unique<testing_support::TempDir>();
        testing_support::UseAppDataFolder(m_folder->Path());
    }
    void TearDown() override
    {
        testing_support::UseAppDataFolder(std::wstring());
        m_folder.reset();
    }

private:
    std::unique_ptr<testing_support::TempDir> m_folder;
};

// Registered while the program starts, before main() runs the tests; GoogleTest
// owns the environment from here on.
[[maybe_unused]] testing::Environment* const g_privateAppData =
    testing::AddGlobalTestEnvironment(new PrivateAppData);

} // namespace
