#include "browser/ExternalBrowser.h"

#include "framework/Process.h"

#include <windows.h>
#include <shellapi.h>

namespace browser {

namespace {

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    const size_t n = wcslen(prefix);
    return text.size() >= n &&
           ::CompareStringOrdinal(text.c_str(), static_cast<int>(n), prefix, static_cast<int>(n), TRUE) ==
               CSTR_EQUAL;
}

} // namespace

std::optional<std::wstring> ExternalBrowserParameters(const std::wstring& url)
{
    size_t schemeEnd = 0;
    if (StartsWithNoCase(url, L"http://"))
        schemeEnd = 7;
    else if (StartsWithNoCase(url, L"https://"))
        schemeEnd = 8;
    else
        return std::nullopt;
    if (url.size() == schemeEnd)
        return std::nullopt;
    // Control characters (line breaks, an embedded NUL that would cut the string
    // short before its closing quote) have no place in an address.
    for (wchar_t c : url) {
        if (c < 0x20 || c == 0x7f)
            return std::nullopt;
    }
    return fw::QuoteArgument(url);
}

void LaunchSystemBrowser(const std::wstring& parameters)
{
    ::ShellExecuteW(nullptr, L"open", L"iexplore.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

bool OpenInExternalBrowser(const std::wstring& url, const BrowserLauncher& launch)
{
    const std::optional<std::wstring> parameters = ExternalBrowserParameters(url);
    if (!parameters || !launch)
        return false;
    launch(*parameters);
    return true;
}

} // namespace browser
