// New-window requests of a page are opened in the system's own browser rather
// than in a window of ours. The URL comes from the web page, so only plain web
// addresses are handed over, and always as one quoted argument: a crafted URL
// must not be able to add switches to the other program's command line.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace browser {

// Starts the external browser with `parameters` as its whole parameter string.
// Replaceable so tests can watch the hand-over without starting a browser.
using BrowserLauncher = std::function<void(const std::wstring& parameters)>;

// The parameter string for the external browser: the URL quoted as one argument
// when fw::IsWebAddress accepts it; nothing otherwise.
std::optional<std::wstring> ExternalBrowserParameters(const std::wstring& url);

// The real launcher: the shell runs "iexplore.exe" with the verb "open"; its result is ignored.
void LaunchSystemBrowser(const std::wstring& parameters);

// Hands `url` to `launch` when it qualifies; true when it was handed over.
bool OpenInExternalBrowser(const std::wstring& url, const BrowserLauncher& launch);

} // namespace browser
