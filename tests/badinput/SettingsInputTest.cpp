// Bad input in the settings file: whatever it holds (oversized values, numbers
// that are not numbers, binary, UTF-16, no final line end), a read gives a value
// that fits its buffer and is the key's value or the caller's default, numbers
// follow the decimal rule, hotkey texts give a modifier set and a known key, and
// writing the client's two values loses none of the player's others.
#include "badinput/BadInput.h"
#include "client/Places.h"
#include "client/Settings.h"
#include "frame/HotKeyText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwctype>

using namespace badinput;
using namespace testing_support;

namespace {

const std::string kDefaultFile =
    "[Info]\r\ncode=\r\npwd=\r\nrem=1\r\n[Setting]\r\nsoundoff=0\r\nautostart=0\r\nautologin=0\r\n"
    "screenshots=Ctrl+Shift+A\r\nscreentoggle=F10\r\nfullscreen=F11\r\n[Start]\r\nfirststart=1\r\n";

struct Key {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* fallback;
};
// What the client reads, with the defaults it passes.
const Key kRead[] = {{L"Setting", L"screentoggle", L"0"}, {L"Setting", L"fullscreen", L"0"},
                     {L"Setting", L"start", L"-1"},       {L"Start", L"firststart", L"0"}};
// What the player keeps there that the client never writes.
const Key kKept[] = {{L"Info", L"code", L"<none>"}, {L"Setting", L"screentoggle", L"<none>"},
                     {L"Setting", L"fullscreen", L"<none>"}, {L"Setting", L"soundoff", L"<none>"}};

// The decimal rule: leading blanks, a sign, digits up to the first non-digit,
// 0 without digits; beyond the range the nearest end of it.
int DecimalOf(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - L'0'), 1LL << 40);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

class BadSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureClientResFolder();
        ::DeleteFileW(m_path.c_str());
    }
    void TearDown() override { ::DeleteFileW(m_path.c_str()); }

    // Every read keeps to its buffer; numbers and hotkeys follow their rules; the
    // client's writes read back and leave the player's values as they were.
    void CheckFile(const Bytes& content)
    {
        ASSERT_TRUE(WriteBytes(m_path, content.data(), content.size()));
        const frame::KeyNameTable table;
        for (const Key& k : kRead) {
            const std::wstring value = client::ReadSystemSetting(k.section, k.key, k.fallback);
            ASSERT_LE(value.size(), 259u);
            ASSERT_EQ(client::ReadSystemSettingNumber(k.section, k.key, k.fallback), DecimalOf(value)) << Show(value);
            UINT modifiers = 0, key = 0;
            frame::ParseHotKey(table, value, modifiers, key);
            ASSERT_EQ(modifiers & ~7u, 0u);
        }
        std::vector<std::wstring> kept;
        for (const Key& k : kKept)
            kept.push_back(client::ReadSystemSetting(k.section, k.key, k.fallback));

        client::WriteSystemSetting(L"Setting", L"start", L"1001");
        client::WriteSystemSetting(L"Start", L"firststart", L"0");
        ASSERT_EQ(client::ReadSystemSettingNumber(L"Setting", L"start", L"-1"), 1001);
        ASSERT_EQ(client::ReadSystemSetting(L"Start", L"firststart", L"1"), L"0");
        for (size_t i = 0; i < std::size(kKept); ++i)
            ASSERT_EQ(client::ReadSystemSetting(kKept[i].section, kKept[i].key, kKept[i].fallback), kept[i])
                << "lost by writing: " << Show(kKept[i].key);
    }

    const std::wstring m_path = client::GetSystemSetPath();
};

Bytes Utf16(const std::wstring& text, bool bigEndian, bool bom)
{
    Bytes out;
    auto put = [&](wchar_t c) {
        out.push_back(static_cast<unsigned char>(bigEndian ? c >> 8 : c));
        out.push_back(static_cast<unsigned char>(bigEndian ? c : c >> 8));
    };
    if (bom)
        put(0xFEFF);
    for (wchar_t c : text)
        put(c);
    return out;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

TEST_F(BadSettingsFile, RandomFilesKeepEveryReadInBoundsAndLoseNothing)
{
    Random random("settings files");
    const std::vector<std::string> pieces = {"\r\n", "\n", "\r", "[Setting]", "[Start]", "[Info]", "screentoggle=",
                                             "fullscreen=", "start=", "firststart=", "=", "[", "]", ";", "\"",
                                             std::string(1, '\0'), std::string(3000, 'v'), "99999999999", "-"};
    const size_t count = Count(150);
    for (size_t n = 0; n < count; ++n) {
        Bytes file(kDefaultFile.begin(), kDefaultFile.end());
        switch (random.Below(6)) {
        case 0:
            file.resize(random.Length(200, 1 << 20));
            for (unsigned char& b : file)
                b = random.Byte();
            break;
        case 1: {
            std::wstring text = Widen(kDefaultFile);
            random.Mutate(text, {L"\r\n", L"[Setting]", L"screentoggle=", L"\xFEFF", L"区"});
            file = Utf16(text, random.OneIn(3), !random.OneIn(3));
            break;
        }
        default:
            random.Mutate(file, pieces);
            break;
        }
        SCOPED_TRACE("input " + std::to_string(n) + ": " + Show(file));
        CheckFile(file);
        if (HasFatalFailure())
            return;
    }
    Record("settings files", count);
}

TEST_F(BadSettingsFile, NastyFilesHaveTheirDefinedValues)
{
    const std::string longValue(100000, 'k');
    const struct {
        const char* name;
        Bytes file;
        std::optional<std::wstring> screentoggle;  // as read with the default "0"; none: any value
        int firststart;               // as read as a number with the default "0"
    } cases[] = {
        {"the default file", Bytes(kDefaultFile.begin(), kDefaultFile.end()), L"F10", 1},
        {"an empty file", Bytes{}, L"0", 0},
        {"no final line end", [] {
             const std::string t = "[Setting]\r\nscreentoggle=F7\r\n[Start]\r\nfirststart=5";
             return Bytes(t.begin(), t.end());
         }(), L"F7", 5},
        {"line feeds only", [] {
             const std::string t = "[Setting]\nscreentoggle=F6\n[Start]\nfirststart=1\n";
             return Bytes(t.begin(), t.end());
         }(), L"F6", 1},
        {"an oversized value", [&] {
             const std::string t = "[Setting]\r\nscreentoggle=" + longValue + "\r\n[Start]\r\nfirststart=2\r\n";
             return Bytes(t.begin(), t.end());
         }(), std::wstring(259, L'k'), 2},
        {"numbers that are not numbers", [] {
             const std::string t = "[Start]\r\nfirststart=abc\r\n";
             return Bytes(t.begin(), t.end());
         }(), L"0", 0},
        {"a number beyond 32 bits", [] {
             const std::string t = "[Start]\r\nfirststart=99999999999\r\n";
             return Bytes(t.begin(), t.end());
         }(), L"0", INT_MAX},
        {"blanks around the value", [] {
             const std::string t = "[Setting]\r\n screentoggle =  F9  \r\n[Start]\r\nfirststart= 3 \r\n";
             return Bytes(t.begin(), t.end());
         }(), L"F9", 3},
        {"UTF-16 with a byte-order mark", Utf16(Widen(kDefaultFile), false, true), L"F10", 1},
        // The system's profile reader takes a zero byte for the end of the file.
        {"a zero byte inside a line", [] {
             const std::string t = std::string("[Setting]\r\nscreentoggle=F\0 8\r\n[Start]\r\nfirststart=1\r\n", 48);
             return Bytes(t.begin(), t.end());
         }(), std::nullopt, 0},
        {"binary", [] {
             Bytes b(4096);
             for (size_t i = 0; i < b.size(); ++i)
                 b[i] = static_cast<unsigned char>(i * 7 + 3);
             return b;
         }(), std::nullopt, 0},
        {"a megabyte of lines", [] {
             std::string t = "[Setting]\r\nscreentoggle=F5\r\n";
             while (t.size() < (1u << 20))
                 t += "key" + std::to_string(t.size()) + "=value\r\n";
             t += "[Start]\r\nfirststart=1\r\n";
             return Bytes(t.begin(), t.end());
         }(), L"F5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(m_path, c.file.data(), c.file.size()));
        const std::wstring toggle = client::ReadSystemSetting(L"Setting", L"screentoggle", L"0");
        if (c.screentoggle) {
            EXPECT_EQ(toggle, *c.screentoggle);
        }
        EXPECT_LE(toggle.size(), 259u);
        EXPECT_EQ(client::ReadSystemSettingNumber(L"Start", L"firststart", L"0"), c.firststart);
        CheckFile(c.file);
    }
    Record("settings files (table)", std::size(cases));
}

} // namespace
