// Unpacking of the archive the executable carries (ZIP resource 269): the default
// settings file and the uninstall icon, into the client's "res" folder, once.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace install {

// The value of Setting/start once unpacking has run.
constexpr int kUnpackedMarker = 1001;

// Unpacks the built-in archive into "<clientFolder>\res" unless the settings say it
// was done; never replaces an existing settings file, removes a stale "data.zip"
// and then records that unpacking ran, whatever became of the archive.
void UnpackResources(const std::wstring& clientFolder);

// The same with a given archive image instead of the resource.
void UnpackArchive(const std::wstring& clientFolder, const void* data, size_t size);

// The bytes of a resource of type "ZIP" in `module` (null: this executable);
// null and 0 when it is missing.
struct ResourceBytes {
    const void* data = nullptr;
    size_t size = 0;
};
ResourceBytes FindZipResource(HMODULE module, unsigned id);

} // namespace install
