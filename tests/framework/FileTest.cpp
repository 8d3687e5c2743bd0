// The framework's file helpers that more than one layer uses.
#include "framework/File.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

using namespace testing_support;

namespace {

TEST(FolderEmpty, CountsEveryEntryButDots)
{
    TempDir dir;
    EXPECT_TRUE(fw::IsFolderEmpty(dir / L"missing"));
    EXPECT_TRUE(fw::IsFolderEmpty(dir.Path()));

    const std::wstring withSub = dir / L"with-sub";
    ASSERT_TRUE(::CreateDirectoryW(withSub.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((withSub + L"\\empty").c_str(), nullptr));
    EXPECT_FALSE(fw::IsFolderEmpty(withSub));

    const std::wstring withFile = dir / L"with-file";
    ASSERT_TRUE(::CreateDirectoryW(withFile.c_str(), nullptr));
    ASSERT_TRUE(WriteText(withFile + L"\\.hidden", "x"));
    EXPECT_FALSE(fw::IsFolderEmpty(withFile));

    // "\*.*" and the terminating zero must fit in 260 characters, or the answer is "not empty".
    EXPECT_TRUE(fw::IsFolderEmpty(L"C:\\" + std::wstring(MAX_PATH - 8, L'a')));
    EXPECT_FALSE(fw::IsFolderEmpty(L"C:\\" + std::wstring(MAX_PATH - 7, L'a')));
}

} // namespace
