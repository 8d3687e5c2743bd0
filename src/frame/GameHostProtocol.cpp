/*
 * Builds the text a host receives, either its command line or the hand-over, and reads a hand-over
 * back. ReadHandOver checks the size and the key, takes the handle from signed decimal digits, and
 * returns the frame and URL only when the handle is non-zero and the URL passes
 * client::IsSafeGameUrl.
 */
#include "frame/GameHostProtocol.h"

#include "client/CommandLine.h"

#include <cwchar>

namespace frame {

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
}

std::wstring HandOverText(const std::wstring& key, HWND frame, const std::wstring& gameUrl)
{
    const auto handle = static_cast<long>(reinterpret_cast<LONG_PTR>(frame));
    return key + L" " + std::to_wstring(handle) + L" " + gameUrl;
}

std::optional<HandOver> ReadHandOver(const void* data, size_t bytes, const std::wstring& key)
{
    if (!data || bytes == 0 || bytes > kLongestHandOverBytes || bytes % sizeof(wchar_t) != 0 || key.empty())
        return std::nullopt;
    const std::wstring text(static_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
    if (text.size() <= key.size() + 1 || text.compare(0, key.size(), key) != 0 || text[key.size()] != L' ')
        return std::nullopt;
    const size_t handleAt = key.size() + 1;
    const size_t blank = text.find(L' ', handleAt);
    // Eleven characters fit the longest signed 32-bit decimal, "-2147483648"; a blank right after
    // the key's space means an empty handle.
    if (blank == std::wstring::npos || blank == handleAt || blank - handleAt > 11)
        return std::nullopt;
    const std::wstring digits = text.substr(handleAt, blank - handleAt);
    if (digits.find_first_not_of(L"-0123456789") != std::wstring::npos)
        return std::nullopt;
    const long handle = std::wcstol(digits.c_str(), nullptr, 10);
    // The URL is everything after that blank, spaces included.
    HandOver result{reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle)), text.substr(blank + 1)};
    if (!result.frame || !client::IsSafeGameUrl(result.gameUrl))
        return std::nullopt;
    return result;
}

} // namespace frame
