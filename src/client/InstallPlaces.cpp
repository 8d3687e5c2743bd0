#include "client/InstallPlaces.h"

#include "framework/Strings.h"
#include "resource.h"

namespace client {

std::vector<std::wstring> InstallFolderLevels(const std::wstring& appData)
{
    const std::wstring platform = appData + L"\\" + fw::LoadResString(IDS_PLATFORM_CODE);
    return {platform, platform + L"\\" + fw::LoadResString(IDS_GAME_CODE)};
}

std::wstring InstallFolder(const std::wstring& appData) { return InstallFolderLevels(appData).back(); }

std::wstring InstalledExePath(const std::wstring& clientFolder, const std::wstring& runningExe)
{
    const size_t slash = runningExe.find_last_of(L'\\');
    const std::wstring name = slash == std::wstring::npos ? runningExe : runningExe.substr(slash + 1);
    return clientFolder + L"\\" + name;
}

std::wstring UninstallCommand(const std::wstring& installedExe)
{
    // Quoted: an unquoted path with blanks (a user name with a blank) would let the
    // system try "C:\Users\First.exe" before the real program.
    return L"\"" + installedExe + L"\" " + kUninstallArguments;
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

std::wstring UninstallCopyPath(const std::wstring& appData)
{
    return appData + fw::LoadResString(IDS_UNINSTALL_TEMP_EXE);
}

std::wstring UninstallCopyFolder(const std::wstring& appData)
{
    const std::wstring copy = UninstallCopyPath(appData);
    return copy.substr(0, copy.find_last_of(L'\\'));
}

} // namespace client
