// Shell operations of the installer and the uninstaller: shortcut files, deleting
// a file or folder through the shell, and telling the shell a folder went away.
#pragma once

#include <optional>
#include <string>

namespace install {

// Writes the shortcut "<folder>\<linkName>" to `target` with `arguments`, an empty
// description and the normal show command; with `withIcon` its icon is
// "res\uninstall.ico" beside the target. An existing file is overwritten. COM must
// be initialised on the calling thread. True when the file was saved.
bool CreateShortcut(const std::wstring& arguments, const std::wstring& target, const std::wstring& folder,
                    const std::wstring& linkName, bool withIcon);

// Deletes a file or a folder with its contents through the shell, to the recycle
// bin where it can, without asking or showing errors. Paths of any length.
bool DeleteFolder(const std::wstring& path);

// Tells the shell that `path` was removed and its parent changed; `path` is cut to
// its parent (the text before its last backslash). Without a backslash only the
// removal is sent and the text stays.
void NotifyFolderRemoved(std::wstring& path);

// DeleteFolder, then NotifyFolderRemoved when the delete succeeded.
bool DeleteFolderAndNotify(const std::wstring& path);

// A folder the shell knows by CSIDL (CSIDL_DESKTOP, CSIDL_PROGRAMS); no value when
// it cannot give one, and the steps built on it are skipped.
std::optional<std::wstring> ShellFolderPath(int csidl);

} // namespace install
