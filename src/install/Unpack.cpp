/*
 * Finds the ZIP resource in the executable and unpacks it into the client's res folder once, with
 * a setting as the mark that this has run. UnpackResources only supplies the resource bytes.
 * UnpackArchive checks the mark, extracts each item except an existing settings file, deletes
 * data.zip and writes the mark.
 */
#include "install/Unpack.h"

#include "client/Settings.h"
#include "install/ZipReader.h"
#include "resource.h"

#include <windows.h>
#include <shlwapi.h>

namespace install {

namespace {
constexpr wchar_t kSettingsItem[] = L"systemset.ini";
} // namespace

ResourceBytes FindZipResource(HMODULE module, unsigned id)
{
    // Null selects the module of the running executable.
    const HMODULE owner = module ? module : ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(owner, MAKEINTRESOURCEW(id), L"ZIP");
    if (!found)
        return {};
    const HGLOBAL loaded = ::LoadResource(owner, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    // The locked resource memory belongs to the loaded module; nothing here frees it.
    return {data, ::SizeofResource(owner, found)};
}

void UnpackResources(const std::wstring& clientFolder)
{
    const ResourceBytes archive = FindZipResource(nullptr, IDR_RES_ZIP);
    UnpackArchive(clientFolder, archive.data, archive.size);
}

void UnpackArchive(const std::wstring& clientFolder, const void* data, size_t size)
{
    const std::wstring resFolder = clientFolder + L"\\res";
    // The default of -1 never equals kUnpackedMarker, so a missing setting leads to unpacking.
    if (client::ReadSystemSettingNumber(L"Setting", L"start", L"-1") == kUnpackedMarker)
        return;
    if (!::PathFileExistsW(resFolder.c_str()))
        ::CreateDirectoryW(resFolder.c_str(), nullptr);

    // Every step's failure only leaves files missing; the marker is written all the same.
    MemoryZip zip;
    if (zip.Open(data, size)) {
        zip.SetExtractFolder(resFolder);
        for (size_t i = 0; i < zip.Count(); ++i) {
            const std::wstring name = zip.Name(i);
            // The player's settings are never replaced by the defaults.
            if (name == kSettingsItem && ::PathFileExistsW((resFolder + L"\\" + name).c_str()))
                continue;
            // Extract refuses names that would leave the resource folder.
            zip.Extract(i, name);
        }
        zip.Close();
    }

    const std::wstring staleArchive = resFolder + L"\\data.zip";
    if (::PathFileExistsW(staleArchive.c_str()))
        ::DeleteFileW(staleArchive.c_str());
    // The mark is written even after a failed open, so a broken archive is not tried again at the
    // next start.
    client::WriteSystemSetting(L"Setting", L"start", std::to_wstring(kUnpackedMarker));
}

} // namespace install
