/*
 * Wraps the shell calls the installer and uninstaller use. CreateShortcut builds a shell link
 * object through COM and saves it through its IPersistFile side. DeleteFolder hands a double-NUL
 * path list to SHFileOperationW, and DeleteFolderAndNotify follows a successful delete with
 * NotifyFolderRemoved, which reuses its copy of the path to name the parent. ShellFolderPath turns
 * a CSIDL into a file system path and frees the ID list it was given.
 */
#include "install/ShellOps.h"

#include "client/InstallPlaces.h"
#include "framework/ComPtr.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace install {

bool CreateShortcut(const std::wstring& arguments, const std::wstring& target, const std::wstring& folder,
                    const std::wstring& linkName, bool withIcon)
{
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.put_void())))
        return false;
    // The same object saves the link, so without IPersistFile nothing could be written and the
    // call fails before any field is set.
    fw::ComPtr<IPersistFile> file = link.As<IPersistFile>(IID_IPersistFile);
    if (!file)
        return false;
    // The setters' results are not checked; only Save decides the return value.
    link->SetPath(target.c_str());
    link->SetArguments(arguments.c_str());
    link->SetDescription(L"");
    if (withIcon)
        link->SetIconLocation(client::UninstallIconPath(target).c_str(), 0);
    link->SetShowCmd(SW_SHOWNORMAL);
    const std::wstring linkFile = folder + L"\\" + linkName;
    return SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
}

bool DeleteFolder(const std::wstring& path)
{
    if (path.empty())
        return false;
    // pFrom is a list of paths ended by an empty one: the path and two NULs, built
    // at the path's own length (a path cut to a fixed buffer would name another item).
    std::vector<wchar_t> from(path.begin(), path.end());
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    // Success needs both a zero result and no aborted part of the operation.
    return ::SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

void NotifyFolderRemoved(std::wstring& path)
{
    ::SHChangeNotify(SHCNE_RMDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), nullptr);
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return;
    // Example: "C:\A\B" is first announced as removed, then cut to "C:\A" for the update notice.
    path.resize(slash);
    ::SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, path.c_str(), nullptr);
}

bool DeleteFolderAndNotify(const std::wstring& path)
{
    if (!DeleteFolder(path))
        return false;
    std::wstring notified = path;
    NotifyFolderRemoved(notified);
    return true;
}

std::optional<std::wstring> ShellFolderPath(int csidl)
{
    LPITEMIDLIST items = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items)
        return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const BOOL ok = ::SHGetPathFromIDListW(items, path);
    ::CoTaskMemFree(items);
    if (!ok || path[0] == L'\0')
        return std::nullopt;
    return std::wstring(path);
}

} // namespace install
