// The remembered page-engine names: the stored list is read strictly, and the
// uninstall's removal deletes only feature-control values the client wrote, whatever
// the list holds.
#include "client/InstallPlaces.h"
#include "client/PageEngine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::wstring>;

// The UTF-16 bytes of `text` (NULs included), then `extra`.
Bytes Utf16(std::wstring_view text, const Bytes& extra = {})
{
    Bytes bytes;
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

std::wstring_view operator""_z(const wchar_t* text, size_t size) { return {text, size}; }

TEST(PageEngineNames, AStoredListGivesOnlyWholeExecutableFileNames)
{
    const std::wstring longName = std::wstring(MAX_PATH, L'a') + L".exe";
    const struct {
        const char* name;
        Bytes stored;
        Names taken;
    } cases[] = {
        {"as the client writes it", Utf16(L"Orvane.exe\0ktqvrztmp.exe\0\0"_z), {L"Orvane.exe", L"ktqvrztmp.exe"}},
        {"a name twice", Utf16(L"Orvane.exe\0Orvane.exe\0\0"_z), {L"Orvane.exe"}},
        {"the extension in capitals", Utf16(L"ORVANE.EXE\0\0"_z), {L"ORVANE.EXE"}},
        {"a renamed download", Utf16(L"Orvane (1).exe\0\0"_z), {L"Orvane (1).exe"}},
        // An odd last byte is no character: the 1-byte list "2a" once read as "*".
        {"one byte", {0x2A}, {}},
        {"an odd byte after the list", Utf16(L"Orvane.exe\0\0"_z, {0x2A}), {L"Orvane.exe"}},
        {"an odd byte in place of the final NUL", Utf16(L"Orvane.exe\0"_z, {0x2A}), {L"Orvane.exe"}},
        {"a last name without its NUL", Utf16(L"Orvane.exe\0other.exe"_z), {L"Orvane.exe"}},
        {"no NUL at all", Utf16(L"Orvane.exe"), {}},
        {"names after the empty name", Utf16(L"a.exe\0\0b.exe\0\0"_z), {L"a.exe"}},
        {"empty", {}, {}},
        // Names the client never writes: wildcards, paths, other file types.
        {"a wildcard", Utf16(L"*\0*.exe\0a?.exe\0\0"_z), {}},
        {"paths", Utf16(L"C:\\Games\\Orvane.exe\0../a.exe\0C:a.exe\0\0"_z), {}},
        {"not an executable", Utf16(L"Orvane\0Orvane.exe.txt\0.exe\0a.ex\0\0"_z), {}},
        {"a control character", Utf16(L"a\tb.exe\0\0"_z), {}},
        {"a name of MAX_PATH characters and more", Utf16(longName + L'\0' + L'\0'), {}},
        {"good names among bad ones", Utf16(L"*\0Orvane.exe\0C:\\x.exe\0ktqvrztmp.exe\0\0"_z),
         {L"Orvane.exe", L"ktqvrztmp.exe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client::ReadPageEngineNames(c.stored.data(), c.stored.size()), c.taken);
    }
}

// The profile key and the feature controls in the prefix's registry, emptied of
// what these tests write before and after each.
class PageEngineChoices : public testing::Test {
protected:
    static constexpr const wchar_t* kFeatures[] = {client::kBrowserEmulation, client::kGpuRendering};
    static constexpr const wchar_t* kNames[] = {L"Orvane.exe", L"ktqvrztmp.exe", L"*", L"other.exe"};

    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }

    static std::wstring FeatureKey(const wchar_t* feature)
    {
        return std::wstring(client::kFeatureControlKey) + L"\\" + feature;
    }

    static void Clear()
    {
        for (const wchar_t* feature : kFeatures)
            for (const wchar_t* name : kNames)
                ::RegDeleteKeyValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), name);
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, client::ProfileKeyPath().c_str(), L"PageEngineNames");
    }

    static void StoreList(const Bytes& bytes)
    {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, client::ProfileKeyPath().c_str(), L"PageEngineNames",
                                    REG_MULTI_SZ, bytes.data(), static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

    static void WriteValue(const wchar_t* feature, const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), name, REG_DWORD, &value,
                                    sizeof(value)),
                  ERROR_SUCCESS);
    }

    static bool HasValue(const wchar_t* feature, const wchar_t* name)
    {
        return ::RegGetValueW(HKEY_CURRENT_USER, FeatureKey(feature).c_str(), name, RRF_RT_ANY, nullptr, nullptr,
                              nullptr) == ERROR_SUCCESS;
    }
};

TEST_F(PageEngineChoices, OnlyExecutableFileNamesAreChosenAndRemembered)
{
    const struct {
        const wchar_t* name;
        bool chosen;
    } cases[] = {{L"Orvane.exe", true}, {L"ktqvrztmp.exe", true}, {L"*", false},
                 {L"C:\\Games\\other.exe", false}, {L"other.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(client::ChooseModernPageEngine(c.name), c.chosen);
        for (const wchar_t* feature : kFeatures)
            EXPECT_EQ(HasValue(feature, c.name), c.chosen);
    }
    EXPECT_EQ(client::PageEngineNames(), (Names{L"Orvane.exe", L"ktqvrztmp.exe"}));
}

// The values of other programs (and a name the list never held whole) survive
// the uninstall's removal, whatever the stored list says; the client's own go.
TEST_F(PageEngineChoices, TheUninstallDeletesOnlyTheValuesTheClientWrote)
{
    const struct {
        const char* name;
        Bytes stored;  // after the client chose the engine as Orvane.exe
    } cases[] = {
        {"the one-byte list \"2a\"", {0x2A}},
        {"the client's list with an odd byte", Utf16(L"Orvane.exe\0"_z, {0x2A})},
        {"a list naming \"*\" and another program", Utf16(L"Orvane.exe\0*\0other.exe\0\0"_z)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(client::ChooseModernPageEngine(L"Orvane.exe"));
        // "*" holds the very values the client writes; other.exe values of its own.
        WriteValue(client::kBrowserEmulation, L"*", client::kIe11Mode);
        WriteValue(client::kGpuRendering, L"*", 1);
        WriteValue(client::kBrowserEmulation, L"other.exe", 9000);
        WriteValue(client::kGpuRendering, L"other.exe", 0);
        StoreList(c.stored);

        client::ForgetPageEngineChoices();

        const bool ownNameListed = c.stored.size() > 1;
        for (const wchar_t* feature : kFeatures) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(feature)));
            EXPECT_TRUE(HasValue(feature, L"*"));
            EXPECT_TRUE(HasValue(feature, L"other.exe"));
            EXPECT_EQ(HasValue(feature, L"Orvane.exe"), !ownNameListed);
        }
        EXPECT_TRUE(client::PageEngineNames().empty());
        Clear();
    }
}

} // namespace
