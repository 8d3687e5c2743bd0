// Bad input for the texts the client reads without touching the disk or the
// network: command lines, hotkey texts and game URLs. Each kind has a seeded
// random run (spoilt good inputs and random text) checked against the format's
// own rules, and a table of nasty cases with their defined results.
#include "badinput/BadInput.h"
#include "client/CommandLine.h"
#include "frame/HotKeyText.h"
#include "frame/ServerName.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <set>

using client::StartMode;
using testing_support::PercentDecoded;
using namespace badinput;

namespace {

const std::vector<std::wstring> kLinePieces = {
    L"-frameWnd=", L"-gameurl=", L"-spCookie=", L"-d", L"-u", L"-", L" ", L"\t", L"\"", L";", L"=", L"1", L"0",
    L"-1", L"2147483648", L"99999999999999999999", L"http://127.0.0.1/play_gamecode?", L"%2D", L"%", L"区",
    L"C:\\p q\\Orvane.exe", L"k=v; ", std::wstring(1, L'\0'), L"\r\n",
};

// The mode by the rule of the grammar: begins with "-d"; else "-u" with more
// after it; else ends with "-u"; else a frame handle for the host; else the launcher.
StartMode ExpectedMode(const std::wstring& line, long frameHandle)
{
    if (line.rfind(L"-d", 0) == 0)
        return StartMode::UpdateFinisher;
    if (line.rfind(L"-u", 0) == 0 && line.size() > 2)
        return StartMode::UninstallStage2;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, L"-u") == 0)
        return StartMode::UninstallStage1;
    return frameHandle != 0 ? StartMode::GameHost : StartMode::Launcher;
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The checks every command line passes, whatever it holds.
void CheckCommandLine(const std::wstring& line)
{
    SCOPED_TRACE(Show(line));
    const client::HostSwitches host = client::ParseHostSwitches(line);
    ASSERT_EQ(client::DecideStartMode(line), ExpectedMode(line, host.frameHandle));

    const std::optional<std::wstring> target = client::FinisherTarget(line);
    if (line == L"-d") {
        ASSERT_FALSE(target.has_value());
    } else {
        // "-d", one separator character, the target: nothing of the line is lost or added.
        ASSERT_TRUE(target.has_value());
        ASSERT_EQ(*target, line.size() > 3 ? line.substr(3) : std::wstring());
    }

    if (host.frameHandle != 0) {
        ASSERT_TRUE(Contains(line, L"-frameWnd="));
    }
    if (!host.gameUrl.empty()) {
        ASSERT_TRUE(Contains(line, L"-gameurl=" + host.gameUrl));
        // A URL never runs into the cookie switch.
        ASSERT_FALSE(Contains(host.gameUrl, L"-spCookie="));
    }
    if (host.cookies) {
        const std::wstring tail = L"-spCookie=" + *host.cookies;
        ASSERT_GE(line.size(), tail.size());
        ASSERT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0);

        const std::vector<std::wstring> pieces = client::SplitCookieList(*host.cookies);
        std::wstring joined;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const size_t semicolons = std::count(pieces[i].begin(), pieces[i].end(), L';');
            if (i + 1 < pieces.size()) {
                ASSERT_EQ(semicolons, 1u);
                ASSERT_EQ(pieces[i].back(), L';');
            } else {
                ASSERT_EQ(semicolons, 0u);
            }
            joined += pieces[i];
        }
        ASSERT_EQ(joined, *host.cookies);
    }
}

// A plain web address by the reading every place that takes a URL from a page
// applies: http:// or https:// in any letter case, something after it, and no
// control character.
bool ExpectedWebAddress(const std::wstring& url)
{
    std::wstring lower;
    for (wchar_t c : url.substr(0, 8))
        lower += static_cast<wchar_t>(c < 0x80 ? std::towlower(c) : c);
    const size_t scheme = lower.rfind(L"http://", 0) == 0 ? 7 : lower.rfind(L"https://", 0) == 0 ? 8 : 0;
    if (scheme == 0 || url.size() == scheme)
        return false;
    return std::none_of(url.begin(), url.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
}

// The host line for `url` reads back as the game host with the same handle and
// the whole address; a line the system could not pass on is refused.
void CheckHostLine(const std::wstring& exe, long handle, const std::wstring& url)
{
    SCOPED_TRACE(Show(exe) + " handle " + std::to_string(handle) + " url " + Show(url));
    const std::wstring line = client::HostCommandLine(exe, handle, url);
    const std::wstring encoded = client::EncodeGameUrlForHostLine(url);
    const std::wstring front = L"\"" + exe + L"\" -frameWnd=" + std::to_wstring(handle) + L" -gameurl=";
    const bool fits = front.size() + encoded.size() <= client::kLongestCommandLine;
    ASSERT_EQ(line.empty(), !ExpectedWebAddress(url) || !fits);
    if (line.empty())
        return;
    ASSERT_EQ(client::DecideStartMode(line), StartMode::GameHost);
    const client::HostSwitches read = client::ParseHostSwitches(line);
    ASSERT_EQ(read.frameHandle, handle);
    ASSERT_FALSE(read.cookies.has_value());
    ASSERT_EQ(line, front + encoded);
    ASSERT_EQ(read.gameUrl, encoded);
    ASSERT_EQ(PercentDecoded(read.gameUrl), PercentDecoded(url));
}

std::wstring RandomPath(Random& random)
{
    // Windows paths hold no '"'; anything else may come up in a folder name,
    // and the running program's path is at most MAX_PATH - 1 characters.
    std::wstring path = L"C:\\";
    const size_t parts = 1 + random.Below(4);
    for (size_t p = 0; p < parts; ++p) {
        std::wstring part = random.Text(random.Length(6, 60), kLinePieces, 4);
        std::erase(part, L'"');
        std::erase(part, L'\0');
        path += part.substr(0, 60) + L"\\";
    }
    return path + L"Orvane.exe";
}

TEST(BadCommandLines, RandomLinesKeepTheGrammarsRules)
{
    Random random("command lines");
    const std::wstring url = L"http://127.0.0.1:18690/play_gamecode?sid=1&svname=1%E5%8C%BA";
    const std::vector<std::wstring> good = {
        L"\"C:\\p q\\Orvane.exe\"",
        L"\"C:\\p q\\Orvane.exe\" 1",
        L"\"C:\\p q\\Orvane.exe\" -u",
        L"-u C:\\Users\\a\\AppData\\Roaming\\vexom\\qvrz\\Orvane.exe",
        L"-d C:\\Users\\a\\AppData\\Roaming\\vexom\\qvrz\\Orvane.exe",
        client::HostCommandLine(L"C:\\p q\\Orvane.exe", 655432, url),
        client::HostCommandLine(L"C:\\p q\\Orvane.exe", -60876, url) + L" -spCookie=a=1; b=2;c=3",
    };
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        std::wstring line;
        if (random.OneIn(4)) {
            line = random.Text(random.Length(40, 70000), kLinePieces, 3);
        } else {
            line = random.Pick(good);
            random.Mutate(line, kLinePieces);
        }
        CheckCommandLine(line);
        if (HasFatalFailure())
            return;
    }
    Record("command lines", count);
}

// For any path at all, the line built for uninstall stage 2 or for the finisher
// reads back as that mode with exactly that path: a path ending in "-u" (a folder
// "Orvane-u", or "-u" alone) must not turn stage 2 into stage 1.
TEST(BadCommandLines, BuiltStageTwoAndFinisherLinesReadBackWithTheirPath)
{
    Random random("stage-2 and finisher lines");
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        std::wstring path;
        if (random.OneIn(2)) {
            path = RandomPath(random);
        } else {
            path = random.Text(random.Length(8, 2000), kLinePieces, 3);
        }
        if (random.OneIn(3))
            path += L"-u";
        SCOPED_TRACE(Show(path));
        const std::wstring stage2 = client::UninstallStage2CommandLine(path);
        ASSERT_EQ(client::DecideStartMode(stage2), StartMode::UninstallStage2);
        ASSERT_EQ(client::UninstallStage2Target(stage2), path);
        const std::wstring finisher = client::FinisherCommandLine(path);
        ASSERT_EQ(client::DecideStartMode(finisher), StartMode::UpdateFinisher);
        ASSERT_EQ(client::FinisherTarget(finisher), path);
    }
    Record("stage-2 and finisher lines", count);
}

TEST(BadCommandLines, RandomHostLinesReadBack)
{
    Random random("host lines");
    const std::vector<std::wstring> urlPieces = {L"-spCookie=", L"-frameWnd=", L"-gameurl=", L"-u", L"-d", L"-",
                                                 L" ", L"%2D", L"%", L"\"", L";", L"=", L"&", L"?", L"/", L"区"};
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        std::wstring url = random.OneIn(2) ? L"http://127.0.0.1:18690/play_gamecode?" : L"HTTPS://h/";
        url += random.Text(random.Length(20, 1500), urlPieces, 3);
        if (random.OneIn(8))
            random.Mutate(url, urlPieces);
        const long handle = static_cast<long>(static_cast<std::int32_t>(random.Next()));
        CheckHostLine(random.OneIn(3) ? RandomPath(random) : L"C:\\Program Files\\Orvane.exe",
                      handle == 0 ? 1 : handle, url);
        if (HasFatalFailure())
            return;
    }
    Record("host lines", count);
}

TEST(BadCommandLines, NastyLinesHaveTheirDefinedReading)
{
    const std::wstring longCookies = std::wstring(5000, L';');
    const struct {
        std::wstring line;
        StartMode mode;
        long handle;
        std::wstring url;
        size_t cookiePieces;  // 0: no cookie switch
    } cases[] = {
        // A switch text inside the quoted program path is part of a file name.
        {L"\"C:\\x -frameWnd=5 y\\Orvane.exe\" 1", StartMode::Launcher, 0, L"", 0},
        {L"\"C:\\x -frameWnd=5 y\\Orvane.exe\" -frameWnd=7 -gameurl=u", StartMode::GameHost, 7, L"u", 0},
        {L"\"C:\\x -spCookie=k=v\\Orvane.exe\"", StartMode::Launcher, 0, L"", 0},
        // An unclosed quote leaves the whole line to the switches.
        {L"\"C:\\x -frameWnd=5 y", StartMode::GameHost, 5, L"", 0},
        // Handles beyond 32 bits stop at the largest; a tab counts as leading white space.
        {L"a.exe -frameWnd=99999999999 -gameurl=u", StartMode::GameHost, LONG_MAX, L"u", 0},
        {L"a.exe -frameWnd=-99999999999 -gameurl=u", StartMode::GameHost, LONG_MIN, L"u", 0},
        {L"a.exe -frameWnd=\t12 -gameurl=u", StartMode::GameHost, 12, L"u", 0},
        {std::wstring(L"a.exe -frameWnd=1\0 2 -gameurl=u", 31), StartMode::GameHost, 1, L"u", 0},
        {L"a.exe -frameWnd=+8 -gameurl=u", StartMode::GameHost, 8, L"u", 0},
        {L"a.exe -frameWnd=- -gameurl=u", StartMode::Launcher, 0, L"u", 0},
        {L"a.exe -frameWnd=1 -gameurl=-spCookie=", StartMode::GameHost, 1, L"", 1},
        {L"a.exe -frameWnd=1 -spCookie=" + longCookies, StartMode::GameHost, 1, L"", 5001},
        {L"-d -u", StartMode::UpdateFinisher, 0, L"", 0},
        // Stage 2's form wins over the "-u" at the end: the path is whatever follows
        // "-u" and its separator, even when it ends in "-u" itself.
        {L"-u-u", StartMode::UninstallStage2, 0, L"", 0},
        {L"-u -u", StartMode::UninstallStage2, 0, L"", 0},
        {L"-u C:\\Games\\Orvane-u", StartMode::UninstallStage2, 0, L"", 0},
        {L"-u", StartMode::UninstallStage1, 0, L"", 0},
        {L"-u\"C:\\x\" -frameWnd=5 -gameurl=u", StartMode::UninstallStage2, 5, L"u", 0},
        {L"-d\"", StartMode::UpdateFinisher, 0, L"", 0},
        {L"\"", StartMode::Launcher, 0, L"", 0},
        {std::wstring(40000, L'-') + L"u", StartMode::UninstallStage1, 0, L"", 0},
        {L"a.exe " + std::wstring(100000, L' ') + L"-frameWnd=3 -gameurl=" + std::wstring(100000, L'x'),
         StartMode::GameHost, 3, std::wstring(100000, L'x'), 0},
        {L"\"" + std::wstring(11000, L'\\') + L"\" -frameWnd=3 -gameurl=" + std::wstring(11000, L'\\'),
         StartMode::GameHost, 3, std::wstring(11000, L'\\'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Show(c.line));
        EXPECT_EQ(client::DecideStartMode(c.line), c.mode);
        const client::HostSwitches host = client::ParseHostSwitches(c.line);
        EXPECT_EQ(host.frameHandle, c.handle);
        EXPECT_EQ(host.gameUrl, c.url);
        EXPECT_EQ(host.cookies ? client::SplitCookieList(*host.cookies).size() : 0u, c.cookiePieces);
        CheckCommandLine(c.line);
    }

    // The host line built for a program in such a folder reads back as that host.
    const std::wstring exes[] = {L"C:\\x -frameWnd=5 y\\Orvane.exe", L"C:\\-spCookie=a;b\\Orvane.exe",
                                 L"C:\\-gameurl=\\-u\\Orvane.exe", L"C:\\x -u",
                                 // Paths of 260 characters and more.
                                 L"C:\\" + std::wstring(300, L'p') + L"\\Orvane.exe",
                                 L"C:\\-frameWnd=9\\" + std::wstring(1030, L'q') + L"-u"};
    for (const std::wstring& exe : exes) {
        CheckHostLine(exe, 12, L"http://h/play_gamecode?svname=1");
        CheckHostLine(exe, -1, L"http://h/" + std::wstring(3000, L'-') + L"u");
        CheckHostLine(exe, -1, L"http://h/" + std::wstring(40000, L'x'));
        CheckHostLine(exe, 7, std::wstring(11000, L'\\'));
        CheckHostLine(exe, 7, L"http://h/play_gamecode?svname=" + std::wstring(11000, L'\\'));
    }
    Record("command lines (table)", std::size(cases) + 30);
}

// --- Hotkey texts ------------------------------------------------------------------------

// Every code a key name may give.
const std::set<UINT> kKeyCodes = [] {
    std::set<UINT> codes = {16, 17, 18, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 106, 107, 109, 110, 111,
                            186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
    for (UINT c = 48; c <= 57; ++c)
        codes.insert(c);
    for (UINT c = 65; c <= 90; ++c)
        codes.insert(c);
    for (UINT c = 96; c <= 105; ++c)
        codes.insert(c);
    for (UINT c = 112; c <= 123; ++c)
        codes.insert(c);
    return codes;
}();

std::pair<UINT, UINT> Parse(const frame::KeyNameTable& table, const std::wstring& text)
{
    UINT modifiers = 99, key = 99;
    frame::ParseHotKey(table, text, modifiers, key);
    return {modifiers, key};
}

// The checks every hotkey text passes: only the three modifier bits, a key of the
// table or none, and the format's rules for words added in front.
void CheckHotKey(const frame::KeyNameTable& table, const std::wstring& text)
{
    SCOPED_TRACE(Show(text));
    const auto [modifiers, key] = Parse(table, text);
    ASSERT_EQ(modifiers & ~7u, 0u);
    ASSERT_TRUE(key == 0 || kKeyCodes.count(key));
    if (text.find(L'+') == std::wstring::npos) {
        ASSERT_EQ(modifiers, 0u);
    }
    // An unknown word in front changes nothing; "Ctrl" in front adds its bit only.
    ASSERT_EQ(Parse(table, L"Win+" + text), std::make_pair(modifiers, key));
    ASSERT_EQ(Parse(table, L"Ctrl+" + text), std::make_pair(modifiers | MOD_CONTROL, key));
    // A key name at the end decides the key; the word it follows is a modifier or nothing.
    const auto [m2, k2] = Parse(table, text + L"+F7");
    ASSERT_EQ(k2, static_cast<UINT>(VK_F7));
    ASSERT_EQ(m2 & modifiers, modifiers);
}

TEST(BadHotKeyTexts, RandomTextsGiveAModifierSetAndAKnownKey)
{
    Random random("hotkey texts");
    const std::vector<std::wstring> pieces = {L"Alt", L"Ctrl", L"Shift", L"+", L"++", L"F1", L"F12", L"F13", L"A",
                                              L"a", L"Num", L"Num+", L"NumDel", L"Win", L" ", L"0", L"\\", L"`",
                                              L"Space", L"ctrl", std::wstring(1, L'\0')};
    const std::vector<std::wstring> good = {L"F10", L"F11", L"Ctrl+Shift+A", L"Alt+F4", L"Shift+Num9"};
    const frame::KeyNameTable table;
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        CheckHotKey(table, random.SpoiledOrNewText(good, pieces, 6, 5000));
        if (HasFatalFailure())
            return;
    }
    Record("hotkey texts", count);
}

TEST(BadHotKeyTexts, NastyTextsHaveTheirDefinedReading)
{
    const struct {
        std::wstring text;
        UINT modifiers;
        UINT key;
    } cases[] = {
        {std::wstring(100000, L'+'), 0, 0},
        {std::wstring(100000, L'+') + L"A", 0, 'A'},
        {L"Ctrl+Alt+Shift+Ctrl+Alt+Shift+" + std::wstring(50000, L'x') + L"+F1", 7, VK_F1},
        {std::wstring(L"Ctrl+F1\0", 8), 2, 0},   // a NUL belongs to the key name
        {std::wstring(L"Ctrl\0+F1", 8), 0, VK_F1},
        {L"Ctrl+\xD800", 2, 0},
        {L"F1\r\n", 0, 0},
        {L"Shift+Num+", 4, 0},
        {L"Alt+-", 1, VK_OEM_MINUS},
        {L"Alt+\\", 1, VK_OEM_5},
    };
    const frame::KeyNameTable table;
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(table, c.text), std::make_pair(c.modifiers, c.key)) << Show(c.text);
        CheckHotKey(table, c.text);
    }
    Record("hotkey texts (table)", std::size(cases));
}

// --- Game URLs -------------------------------------------------------------------------------

// UTF-8 of a UTF-16 text whose surrogates are all paired.
std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A random text of whole characters: no surrogate half stands alone.
std::wstring RandomWholeText(Random& random, size_t length)
{
    std::wstring text;
    while (text.size() < length) {
        const wchar_t c = random.WideChar();
        if (c >= 0xD800 && c < 0xE000) {
            text += static_cast<wchar_t>(0xD800 + random.Below(0x400));
            text += static_cast<wchar_t>(0xDC00 + random.Below(0x400));
        } else {
            text += c;
        }
    }
    return text;
}

// The checks every game URL passes: the server name is the decoded text after
// "svname" and one separator, up to the first '/'.
void CheckGameUrl(const std::wstring& url)
{
    SCOPED_TRACE(Show(url));
    const std::wstring decoded = frame::UrlDecodeUtf8(url);
    const std::wstring name = frame::ServerNameFromGameUrl(url);
    ASSERT_EQ(name.find(L'/'), std::wstring::npos);
    const size_t at = decoded.find(L"svname");
    if (at == std::wstring::npos) {
        ASSERT_TRUE(name.empty());
    } else {
        const std::wstring rest = at + 7 < decoded.size() ? decoded.substr(at + 7) : std::wstring();
        ASSERT_EQ(name, rest.substr(0, rest.find(L'/')));
    }
    // Decoding gives whole characters: no surrogate half stands alone.
    for (size_t i = 0; i < decoded.size(); ++i) {
        const wchar_t c = decoded[i];
        if (c >= 0xD800 && c < 0xDC00) {
            ASSERT_TRUE(i + 1 < decoded.size() && decoded[i + 1] >= 0xDC00 && decoded[i + 1] < 0xE000) << i;
            ++i;
        } else {
            ASSERT_FALSE(c >= 0xDC00 && c < 0xE000) << i;
        }
    }
    // Printable ASCII without '%' is not changed by decoding.
    if (std::all_of(url.begin(), url.end(), [](wchar_t c) { return c >= 0x20 && c < 0x7F && c != L'%'; })) {
        ASSERT_EQ(decoded, url);
    }
}

TEST(BadGameUrls, PercentEncodedTextDecodesToItself)
{
    Random random("game URL decoding");
    static const char kHex[] = "0123456789ABCDEFabcdef";
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        const std::wstring text = RandomWholeText(random, random.Length(30, 20000));
        // Every byte escaped, or plain ASCII letters and digits left as they are;
        // the hexadecimal digits in either letter case.
        const bool mixed = random.OneIn(2);
        std::wstring url;
        for (unsigned char byte : Utf8(text)) {
            if (mixed && byte < 0x80 && std::isalnum(byte)) {
                url += static_cast<wchar_t>(byte);
            } else {
                const bool lower = random.OneIn(2);
                url += L'%';
                url += static_cast<wchar_t>(kHex[(byte >> 4) + (lower && byte >> 4 >= 10 ? 6 : 0)]);
                url += static_cast<wchar_t>(kHex[(byte & 15) + (lower && (byte & 15) >= 10 ? 6 : 0)]);
            }
        }
        ASSERT_EQ(frame::UrlDecodeUtf8(url), text) << Show(url);
        CheckGameUrl(L"http://h/play_gamecode?svname=" + url);
        if (HasFatalFailure())
            return;
    }
    Record("game URLs (escaped text)", count);
}

TEST(BadGameUrls, RandomUrlsGiveTheirServerName)
{
    Random random("game URLs");
    const std::vector<std::wstring> pieces = {L"svname", L"svname=", L"%", L"%2", L"%2F", L"%E5%8C%BA", L"%E5",
                                              L"%C0%AF", L"%00", L"%FF", L"/", L"=", L"&", L"+", L"区", L"%ED%A0%80"};
    const std::vector<std::wstring> good = {L"http://127.0.0.1/play_gamecode?svname%3D1%E5%8C%BA/x",
                                            L"http://127.0.0.1:18690/play_gamecode?sid=3&svname=S12"};
    const size_t count = Count(3000);
    for (size_t n = 0; n < count; ++n) {
        CheckGameUrl(random.SpoiledOrNewText(good, pieces, 20, 20000));
        if (HasFatalFailure())
            return;
    }
    Record("game URLs", count);
}

TEST(BadGameUrls, NastyUrlsHaveTheirDefinedServerName)
{
    const struct {
        std::wstring url;
        std::optional<std::wstring> name;  // none: any name that keeps the rules
    } cases[] = {
        {L"http://h/?svname=%", L"%"},
        {L"http://h/?svname=%%41", L"%A"},
        {L"http://h/?svname=%E5%8C", L"\xFFFD"},                  // a cut UTF-8 sequence
        {L"http://h/?svname=%C0%AF", L"\xFFFD\xFFFD"},            // an overlong '/' is no slash
        // An encoded surrogate half: replaced (how many replacement characters is the system's choice).
        {L"http://h/?svname=%ED%A0%80x", std::nullopt},
        {L"http://h/?svname=a%00b/c", std::wstring(L"a\0b", 3)},
        {L"http://h/?svname=1%2F2", L"1"},                        // an escaped slash cuts too
        {L"http://h/?svname", L""},
        {L"svname", L""},
        {L"http://h/?svname=" + std::wstring(200000, L'x'), std::wstring(200000, L'x')},
        {L"http://h/?" + std::wstring(200000, L'%') + L"svname=z", L"z"},
        // A game URL of backslashes once kept the client busy for seconds.
        {std::wstring(11000, L'\\'), L""},
        {L"http://h/play_gamecode?svname=" + std::wstring(11000, L'\\'), std::wstring(11000, L'\\')},
    };
    for (const auto& c : cases) {
        if (c.name) {
            EXPECT_EQ(frame::ServerNameFromGameUrl(c.url), *c.name) << Show(c.url);
        }
        CheckGameUrl(c.url);
    }
    Record("game URLs (table)", std::size(cases));
}

} // namespace
