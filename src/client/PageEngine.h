// Which engine the system's WebBrowser control renders our pages with. Hosted by a
// program that asks for nothing, it renders in IE 7 mode (no canvas, no modern
// layout: an HTML5 game does not start); a program asks for more with the
// per-program feature controls under the user's Internet Explorer settings, keyed
// by the executable's file name. Each name we write them for is remembered in the
// client's profile key, so the uninstall removes exactly what we wrote.
#pragma once

#include <string>
#include <vector>

namespace client {

// The feature controls' key below HKEY_CURRENT_USER.
inline constexpr wchar_t kFeatureControlKey[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl";
// Pages with a standards doctype in IE 11 mode, as IE 11 itself shows them; a
// page's own X-UA-Compatible still decides for that page.
inline constexpr wchar_t kBrowserEmulation[] = L"FEATURE_BROWSER_EMULATION";
inline constexpr unsigned long kIe11Mode = 11000;
// Drawing with the graphics card.
inline constexpr wchar_t kGpuRendering[] = L"FEATURE_GPU_RENDERING";

// Writes both feature controls for `exeName` (a file name, no folder) and
// remembers the name. Call before the process creates its first browser control.
// False when a value could not be written (the pages then render as before).
bool ChooseModernPageEngine(const std::wstring& exeName);

// The file names the feature controls were written for.
std::vector<std::wstring> PageEngineNames();

// Removes the feature controls written for every remembered name, and the list.
void ForgetPageEngineChoices();

} // namespace client
