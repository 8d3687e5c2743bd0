/*
 * Checks a page's URL with fw::IsWebAddress, quotes it as one argument, and passes that string to
 * a replaceable launcher, with the shell starting iexplore.exe by default.
 */
#include "browser/ExternalBrowser.h"

#include "framework/Process.h"
#include "framework/WebAddress.h"

#include <windows.h>
#include <shellapi.h>

namespace browser {

std::optional<std::wstring> ExternalBrowserParameters(const std::wstring& url)
{
    if (!fw::IsWebAddress(url))
        return std::nullopt;
    return fw::QuoteArgument(url);
}

void LaunchSystemBrowser(const std::wstring& parameters)
{
    ::ShellExecuteW(nullptr, L"open", L"iexplore.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

bool OpenInExternalBrowser(const std::wstring& url, const BrowserLauncher& launch)
{
    const std::optional<std::wstring> parameters = ExternalBrowserParameters(url);
    // A rejected URL or an empty std::function launcher returns false before any launch happens.
    if (!parameters || !launch)
        return false;
    launch(*parameters);
    return true;
}

} // namespace browser
