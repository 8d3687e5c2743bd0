/*
 * Derives every place the installation touches from the shell's current AppData, Desktop and
 * Programs folders, and removes all of them, together with both Uninstall keys and the test
 * program's profile subkey, so that each test starts from a clean machine. The readers return no
 * value, false or an empty list when something cannot be opened or has the wrong type, and they
 * never throw. ReadShortcut goes through COM, so the calling thread must have initialized COM
 * first. InstalledProgramsList starts an external lister and returns either its output or a reason
 * in parentheses.
 */
#include "install/InstallChecks.h"

#include "support/TestSupport.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace testing_support {

namespace {
// The buffer starts zeroed, so if the lookup fails the caller gets empty text instead of stray
// characters.
std::wstring FolderOf(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& keyPath, const wchar_t* name, REGSAM view)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t data[1024] = {};
    // One wchar_t is held back from the size passed to the query: 2048 bytes become 2046. The last
    // element therefore stays zero, and the string is terminated even if the stored value has no
    // terminator, which limits reads to 1023 characters.
    DWORD bytes = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &bytes);
    ::RegCloseKey(key);
    // A value of any other type, such as REG_EXPAND_SZ, counts as missing.
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::wstring(data);
}
} // namespace

InstallPlaces Places()
{
    InstallPlaces p;
    p.appData = FolderOf(CSIDL_APPDATA);
    // Each later path is built on an earlier one by appending, so none of them ends in a
    // backslash.
    p.clientFolder = p.appData + L"\\vexom\\qvrz";
    p.installedExe = p.clientFolder + L"\\Orvane.exe";
    p.res = p.clientFolder + L"\\res";
    p.desktopLink = FolderOf(CSIDL_DESKTOPDIRECTORY) + L"\\Halvex《Orvane》.lnk";
    p.platformFolder = FolderOf(CSIDL_PROGRAMS) + L"\\Halvex";
    p.startMenu = p.platformFolder + L"\\Orvane";
    p.gameLink = p.startMenu + L"\\Orvane.lnk";
    p.uninstallLink = p.startMenu + L"\\卸载-Orvane.lnk";
    p.uninstallCopy = p.appData + L"\\cache\\ktqvrztmpu.exe";
    return p;
}

// Every deletion's result is ignored, so removing something that is absent does no harm, and the
// function can run both before and after a test.
void RemoveInstallation()
{
    const InstallPlaces p = Places();
    ::DeleteFileW(p.installedExe.c_str());
    RemoveTree(p.res);
    ::DeleteFileW(p.desktopLink.c_str());
    RemoveTree(p.platformFolder);
    ::DeleteFileW(p.uninstallCopy.c_str());
    ::RegDeleteKeyExW(HKEY_CURRENT_USER, kUninstallEntry, KEY_WOW64_64KEY, 0);
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kUninstallEntry, KEY_WOW64_64KEY, 0);
    // The profile mirror of this test program (the profile's second level is the program's name).
    wchar_t module[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring name = module;
    // Keeps what follows the last backslash, for example "C:\t\suite.exe" becomes "suite.exe". If
    // there is no backslash, npos + 1 wraps to 0 and the whole string is kept.
    name = name.substr(name.find_last_of(L'\\') + 1);
    // Drops the extension, so "suite.exe" becomes "suite"; a name with no dot stays whole.
    name = name.substr(0, name.find_last_of(L'.'));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\HalvexOrvane\\" + name).c_str());
}

// A shortcut that cannot be created, queried or loaded yields no value. A field whose own query
// fails keeps its default, for example iconIndex stays -1.
std::optional<ShortcutInfo> ReadShortcut(const std::wstring& path)
{
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return std::nullopt;
    std::optional<ShortcutInfo> result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            ShortcutInfo info;
            wchar_t text[MAX_PATH] = {};
            // SLGP_RAWPATH returns the target as stored, without expanding environment strings, so
            // it can be compared to a plain path.
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)))
                info.target = text;
            // The buffer is cleared before each query so that every field starts from empty text.
            text[0] = 0;
            if (SUCCEEDED(link->GetArguments(text, MAX_PATH)))
                info.arguments = text;
            text[0] = 0;
            if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &info.iconIndex)))
                info.iconPath = text;
            // The result is not checked; if the call fails, showCommand stays 0.
            link->GetShowCmd(&info.showCommand);
            result = info;
        }
        // Both interfaces are released on every path after creation, the file interface before the
        // link.
        file->Release();
    }
    link->Release();
    return result;
}

bool RegistryKeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    // KEY_WOW64_64KEY makes a 32-bit test build look in the same 64-bit registry view that the
    // helpers here write to.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

bool UninstallEntryExists(HKEY root) { return RegistryKeyExists(root, kUninstallEntry); }

std::optional<std::wstring> UninstallEntryValue(const wchar_t* name)
{
    // Only the current user's entry is read; the machine's copy is reached only through
    // UninstallEntryExists.
    return ReadString(HKEY_CURRENT_USER, kUninstallEntry, name, KEY_WOW64_64KEY);
}

std::optional<DWORD> UninstallEntryNumber(const wchar_t* name)
{
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    DWORD type = 0;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallEntry, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // Data larger than 4 bytes makes the query fail, and the value is then reported as missing.
    const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD)
        return std::nullopt;
    return value;
}

bool WriteUninstallEntryValue(const wchar_t* name, const std::wstring& value, HKEY root)
{
    HKEY key = nullptr;
    // The key is created if it does not exist yet, so a test can plant values before anything has
    // been installed.
    if (::RegCreateKeyExW(root, kUninstallEntry, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return false;
    // The byte count includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    const LSTATUS status = ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::wstring InstalledProgramsList()
{
    // The handles are inheritable so that the child can receive the write end; the read end's
    // inheritance is cleared right after, so the child holds only the write end.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, &inherit, 0))
        return L"(no pipe)";
    ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command-line buffer, so the command is held in a writable
    // array rather than a literal.
    wchar_t commandLine[] = L"uninstaller.exe --list";
    const BOOL started = ::CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                          nullptr, &startup, &process);
    ::CloseHandle(write);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // The loop reads until end of file, then waits at most 30 seconds for the process to
        // finish before closing its handles.
        while (::ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got != 0)
            output.append(buffer, got);
        ::WaitForSingleObject(process.hProcess, 30000);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(read);
    if (!started)
        return L"(uninstaller did not start)";
    // Bytes are widened one at a time, so only ASCII output comes back unchanged.
    return std::wstring(output.begin(), output.end());
}

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> NamesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    // The "\*" pattern lists both files and folders; a missing or unreadable folder yields an
    // empty list.
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::optional<std::wstring> SmallVolume(const std::wstring& linuxPath)
{
    const std::wstring path = WindowsPathOf(linuxPath);
    // A file named NOT-A-SMALL-VOLUME at the path marks an ordinary folder where no volume was
    // mounted, so that case counts as having no volume.
    if (!PathExists(path) || PathExists(path + L"\\NOT-A-SMALL-VOLUME"))
        return std::nullopt;
    return path;
}

} // namespace testing_support
