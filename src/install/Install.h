// First-start installation: every time the login window opens, the client makes
// sure its folder, resources, installed copy, shortcuts and Uninstall entry exist.
#pragma once

#include <cstddef>
#include <string>

namespace install {

// Sets the client up for the running executable; reports nothing and never fails
// the login window: a failed step only leaves its item missing.
void InstallClient();

// The same for a given executable standing in for the running one.
void InstallClientFrom(const std::wstring& runningExe);

// Writes the entry in the system's list of installed programs for `installedExe`
// (in the current user's Uninstall key): its four values when the entry is new,
// and, while the entry names `installedExe`, the version, icon and size the list
// shows. An entry naming another place is left as it is.
void WriteUninstallEntry(const std::wstring& installedExe);

// True when the running copy must replace the installed one: the installed file
// has no version text that reads as one (missing file, no version information),
// or the running version is greater, compared field by field ("1.1.0.0" is newer
// than "1.0.10.0").
bool InstalledCopyIsDue(const std::wstring& installedVersion, const std::wstring& runningVersion);

// GETs `url` and returns the body as text in the thread's ANSI code page; empty
// text when the URL cannot be opened, the status is 400 or more, or the request
// fails on the way. Bodies of any length come back whole up to kHttpTextLimit bytes.
std::wstring HttpGetText(const std::wstring& url);
constexpr size_t kHttpTextLimit = 1u << 20;
// How long the server may stay silent before HttpGetText gives up.
constexpr unsigned long kHttpStallTimeoutMs = 30000;

} // namespace install
