/*
 * Reads the server name from a game URL. The URL is narrowed to the thread's ANSI code page, its
 * percent escapes are turned into raw bytes, and those bytes are read as UTF-8. The name is then
 * cut from the text that follows "svname".
 */
#include "frame/ServerName.h"

#include "framework/Strings.h"

#include <windows.h>

#include <string>

namespace frame {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::wstring UrlDecodeUtf8(const std::wstring& text)
{
    const std::string in = fw::NarrowText(text, CP_THREAD_ACP);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Both digits must exist; a trailing "%4" stays literal.
        if (in[i] == '%' && i + 2 < in.size()) {
            const int high = HexValue(in[i + 1]);
            const int low = HexValue(in[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return fw::WideText(out, CP_UTF8);
}

std::wstring ServerNameFromGameUrl(const std::wstring& gameUrl)
{
    const std::wstring decoded = UrlDecodeUtf8(gameUrl);
    const size_t at = decoded.find(L"svname");
    if (at == std::wstring::npos)
        return {};
    // at + 7 skips the six letters and one separator: "svname=S1/x" gives "S1".
    std::wstring name = at + 7 < decoded.size() ? decoded.substr(at + 7) : std::wstring();
    if (const size_t slash = name.find(L'/'); slash != std::wstring::npos)
        name.resize(slash);
    return name;
}

} // namespace frame
