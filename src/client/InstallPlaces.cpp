/*
 * Builds the install locations and names from the client folder, the registry key name and string
 * resources. The folder and registry paths are plain string joins. The shortcut and Start-menu
 * names load their resource strings again on every call.
 */
#include "client/InstallPlaces.h"

#include "client/CommandLine.h"
#include "client/Places.h"
#include "framework/Strings.h"
#include "resource.h"

namespace client {

std::wstring InstallFolder(const std::wstring& appData)
{
    std::wstring folder = ClientFolderFor(appData);
    // The trailing backslash is dropped so that callers can append "\" and a name without doubling
    // it. An empty folder stays empty.
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

std::vector<std::wstring> InstallFolderLevels(const std::wstring& appData)
{
    std::vector<std::wstring> levels;
    const std::wstring folder = InstallFolder(appData);
    // The search starts past appData and the separator after it, so only levels below appData are
    // listed. With appData "C:\A" and folder "C:\A\vexom\qvrz", this gives "C:\A\vexom" and then
    // the whole folder.
    for (size_t sep = folder.find(L'\\', appData.size() + 1); sep != std::wstring::npos;
         sep = folder.find(L'\\', sep + 1))
        levels.push_back(folder.substr(0, sep));
    levels.push_back(folder);
    return levels;
}

std::wstring UninstallEntryPath() { return std::wstring(kUninstallKeyPath) + L"\\" + RegistryKeyName(); }

std::wstring ProfileKeyPath() { return L"Software\\" + RegistryKeyName(); }

std::wstring InstalledExePath(const std::wstring& clientFolder) { return clientFolder + L"\\" + kInstalledExeName; }

std::wstring UninstallCommand(const std::wstring& installedExe)
{
    // Quoted: an unquoted path with blanks (a user name with a blank) would let the
    // system try "C:\Users\First.exe" before the real program.
    return L"\"" + installedExe + L"\" " + UninstallShortcutArguments();
}

std::wstring UninstallIconPath(const std::wstring& target)
{
    const size_t slash = target.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash);
    return folder + L"\\res\\uninstall.ico";
}

std::wstring DesktopShortcutName()
{
    return fw::LoadResString(IDS_PLATFORM_NAME2) + L"《" + fw::LoadResString(IDS_GAME_NAME) + L"》.lnk";
}

std::wstring GameShortcutName() { return fw::LoadResString(IDS_GAME_NAME) + L".lnk"; }

std::wstring UninstallShortcutName() { return fw::LoadResString(IDS_UNINSTALL_LINK_NAME) + L".lnk"; }

std::wstring StartMenuPlatformFolder(const std::wstring& programs)
{
    return programs + L"\\" + fw::LoadResString(IDS_PLATFORM_NAME);
}

std::wstring StartMenuFolder(const std::wstring& programs)
{
    return StartMenuPlatformFolder(programs) + L"\\" + fw::LoadResString(IDS_GAME_NAME);
}

} // namespace client
