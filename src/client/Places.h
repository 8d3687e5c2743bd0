// Every folder, file, registry and web name the client builds from its string
// table, each written once: the per-user client folder and what lies in it, the
// registry key, the temporary executables, and the platform addresses.
#pragma once

#include <string>

namespace client {

// The per-user application-data folder without a trailing backslash; empty when
// the system cannot name it. Asked of the system once per process.
// It is the one function of its file (AppDataFolder.cpp): a test program that
// keeps the client folder, the cache and the downloads in a folder of its own
// links its own definition instead (tests/support/AppDataFolderSeam.cpp). Nothing
// outside the shipped executable can move where it keeps its files.
std::wstring GetAppDataFolder();

// The client folder relative to the application-data folder, "\vexom\qvrz\".
std::wstring ClientSubFolder();

// The per-user client folder, "<application data>\vexom\qvrz\", always ending in a
// backslash. Nothing is created on disk. Empty when
// the system cannot name the application-data folder.
std::wstring GetClientFolder();

// The client folder below a given application-data folder.
std::wstring ClientFolderFor(const std::wstring& appDataFolder);

// The update log, "res\update.log" in a client folder.
std::wstring UpdateLogPathFor(const std::wstring& clientFolder);
// The same for this user's client folder; empty without one.
std::wstring UpdateLogPath();

// The download the update's checks refused last, "res\update.refused" in a
// client folder: beside the log that tells its story, and gone with it when the
// client is uninstalled.
std::wstring RefusedUpdatePathFor(const std::wstring& clientFolder);

// The key below HKCU\Software under which the application keeps its registry values.
std::wstring RegistryKeyName();

// The cache folder below an application-data folder, "<appData>\cache": where the
// update is downloaded and the uninstaller copies itself.
std::wstring CacheFolderFor(const std::wstring& appDataFolder);

// The downloaded update's file name as the string table has it, "\ktqvrztmp.exe"
// (its leading backslash joins it to a folder), and its place in the cache folder.
std::wstring UpdateTempExeName();
std::wstring UpdateTempExeFor(const std::wstring& appDataFolder);

// The uninstaller's own copy, "<appData>\cache\ktqvrztmpu.exe".
std::wstring UninstallTempExeFor(const std::wstring& appDataFolder);

// The platform site whose cookies the game host takes over.
std::wstring CookieUrl();

// The version-check address: the client base URL, a slash, the version page with
// its query and the version text, unescaped. The base URL ends in a slash already,
// so the address carries "//" before the page; the platform expects it so.
std::wstring VersionCheckUrlFor(const std::wstring& baseUrl, const std::wstring& page,
                                const std::wstring& version);

// The same for the configured platform address.
std::wstring VersionCheckUrl(const std::wstring& version);

} // namespace client
