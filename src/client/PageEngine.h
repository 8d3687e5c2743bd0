// Which engine the system's WebBrowser control renders our pages with. Hosted by a
// program that asks for nothing, it renders in IE 7 mode (no canvas, no modern
// layout: an HTML5 game does not start); a program asks for more with the
// per-program feature controls under the user's Internet Explorer settings, keyed
// by the executable's file name. Each name we write them for is remembered in the
// client's profile key, so the uninstall removes exactly what we wrote.
#pragma once

#include <cstddef>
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

// Writes both feature controls for `exeName` (an executable's file name: no
// folder, ending in ".exe") and remembers the name. Call before the process
// creates its first browser control. False for another name, or when a value
// could not be written (the pages then render as before).
bool ChooseModernPageEngine(const std::wstring& exeName);

// The names in the stored list's bytes (REG_MULTI_SZ, UTF-16): each name whole,
// ended by its NUL, up to the list's empty name; only executable file names, as
// the client writes them, each once. Anything else in the bytes is passed over.
std::vector<std::wstring> ReadPageEngineNames(const unsigned char* bytes, size_t size);

// The file names the feature controls were written for, read from the profile
// (at most 64 KiB of list; a longer one gives none).
std::vector<std::wstring> PageEngineNames();

// Removes, for every remembered name, the feature controls that still hold the
// value the client wrote (another value is someone else's), and the list.
void ForgetPageEngineChoices();

} // namespace client
