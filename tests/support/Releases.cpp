/*
 * Builds a copy of the client with a higher version and has the platform simulator serve a
 * release. MakeRaisedRelease reads the client's version text and lets RaisedVersion pick a higher
 * one of the same length. MakeRaisedCopy then patches the version resource inside the file image
 * in place: first the fixed version numbers, then the FileVersion string, then the patched
 * resource over the original bytes in the image, and finally a fresh image checksum. ServeRelease
 * copies a release into the simulator's folder and sets a scenario through its control address,
 * while LoggedRequests and Logged read the simulator's request log over HTTP.
 */
#include "support/Releases.h"

#include "support/LauncherDriver.h"
#include "support/TestSupport.h"
#include "update/Verify.h"
#include "update/VersionResource.h"

#include <windows.h>

#include <imagehlp.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

// The bytes of `exe`'s version resource, as they lie in the file.
std::vector<unsigned char> VersionResource(const std::wstring& exe)
{
    std::vector<unsigned char> bytes;
    // The file is loaded as data only, so none of its code runs, and the resource bytes are copied
    // out before FreeLibrary unmaps them. A file that cannot be loaded, or has no version
    // resource, gives an empty result.
    HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return bytes;
    if (HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION)) {
        const auto* data = static_cast<const unsigned char*>(::LockResource(::LoadResource(module, found)));
        if (data)
            bytes.assign(data, data + ::SizeofResource(module, found));
    }
    ::FreeLibrary(module);
    return bytes;
}

// Gives the offset of the first `pattern` in `bytes` at or after `from`, or npos; `from` is
// clamped to the end, and an empty pattern matches at `from`.
template <typename Bytes, typename Pattern>
size_t Find(const Bytes& bytes, const Pattern& pattern, size_t from = 0)
{
    const auto at = std::search(bytes.begin() + static_cast<ptrdiff_t>(std::min(from, bytes.size())), bytes.end(),
                                pattern.begin(), pattern.end());
    return at == bytes.end() ? std::wstring::npos : static_cast<size_t>(at - bytes.begin());
}

// The raw UTF-16 code units of `text` in memory order, with no terminating zero, so they can be
// searched for and written inside resource bytes.
std::vector<unsigned char> Utf16Bytes(const std::wstring& text)
{
    std::vector<unsigned char> bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// Writes the image checksum of the file at `path` into its header.
bool WriteImageChecksum(const std::wstring& path)
{
    // The file is opened without sharing, so nothing else touches it while its mapping is patched.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = false;
    const DWORD size = ::GetFileSize(file, nullptr);
    if (HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr)) {
        if (void* view = ::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) {
            DWORD stored = 0, computed = 0;
            // CheckSumMappedFile computes the checksum over the whole mapped file and returns its
            // NT headers; when the file is not a valid image it gives null, nothing is written and
            // false is returned.
            if (auto* headers = reinterpret_cast<IMAGE_NT_HEADERS64*>(::CheckSumMappedFile(view, size, &stored, &computed))) {
                headers->OptionalHeader.CheckSum = computed;
                written = ::FlushViewOfFile(view, 0) != FALSE;
            }
            ::UnmapViewOfFile(view);
        }
        ::CloseHandle(mapping);
    }
    ::CloseHandle(file);
    return written;
}

} // namespace

size_t PlatformSim::LoggedRequests() const
{
    // Counts the lines of the whole log, one entry per line, so the result is the `since` a later
    // Logged call starts from.
    const std::string log = HttpGetBody(control + L"log");
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

bool PlatformSim::Logged(size_t since, const std::string& kind) const
{
    // Searches the log text from `since` on for the kind field written exactly as "kind":
    // "<kind>", with that spacing; no JSON is parsed.
    return HttpGetBody(control + L"log?since=" + std::to_wstring(since)).find("\"kind\": \"" + kind + "\"") !=
           std::string::npos;
}

std::wstring ServeRelease(const PlatformSim& sim, const ReleaseOffer& offer)
{
    // FALSE lets the copy overwrite an earlier file of the same name.
    if (!::CopyFileW(offer.file.c_str(), sim.File(offer.servedName).c_str(), FALSE))
        return L"the release cannot be copied among the simulator's files";
    // The offer's fields go into the query string as they are, with no percent-encoding.
    const std::string answer = HttpGetBody(sim.control + L"scenario?version=update&download=" + offer.download +
                                           L"&rate=" + std::to_wstring(offer.rate) + L"&file=" + offer.servedName +
                                           L"&latest=" + offer.version + L"&signature=" + offer.signature);
    // The simulator answers a scenario it takes with the scenario, as JSON.
    if (answer.rfind('{', 0) == 0)
        return {};
    return L"the simulator refused the offer: " + std::wstring(answer.begin(), answer.end());
}

std::wstring RaisedVersion(const std::wstring& version)
{
    const auto fields = update::ParseVersionFields(version);
    // Only a version of exactly four fields is raised.
    if (!fields || fields->size() != 4)
        return {};
    for (const size_t field : {2u, 3u, 1u}) {
        std::vector<unsigned long> raised = *fields;
        ++raised[field];
        const std::wstring text = std::to_wstring(raised[0]) + L"." + std::to_wstring(raised[1]) + L"." +
                                  std::to_wstring(raised[2]) + L"." + std::to_wstring(raised[3]);
        if (text.size() == version.size())
            return text;
    }
    return {};
}

std::wstring MakeRaisedCopy(const std::wstring& exe, const std::wstring& copy, const std::wstring& current,
                            const std::wstring& raised)
{
    // `image` is the whole file. `original` is the resource as the loader returned it and serves
    // twice: as the template to patch and as the pattern to find in the image.
    std::vector<unsigned char> image = ReadBytes(exe);
    const std::vector<unsigned char> original = VersionResource(exe);
    if (image.empty() || original.empty())
        return L"no version resource";
    std::vector<unsigned char> resource = original;

    // The fixed part starts with VS_FFI_SIGNATURE, so searching for those four bytes finds
    // VS_FIXEDFILEINFO without walking the resource's structure.
    const DWORD signature = VS_FFI_SIGNATURE;
    const auto* signatureBytes = reinterpret_cast<const unsigned char*>(&signature);
    const size_t fixedAt = Find(resource, std::vector<unsigned char>(signatureBytes, signatureBytes + 4));
    if (fixedAt == std::wstring::npos || fixedAt + sizeof(VS_FIXEDFILEINFO) > resource.size())
        return L"no fixed version information";
    const auto fields = update::ParseVersionFields(raised);
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, &resource[fixedAt], sizeof(fixed));
    fixed.dwFileVersionMS = MAKELONG((*fields)[1], (*fields)[0]);
    fixed.dwFileVersionLS = MAKELONG((*fields)[3], (*fields)[2]);
    std::memcpy(&resource[fixedAt], &fixed, sizeof(fixed));

    // The value is searched from the key on, so an earlier copy of the version text elsewhere in
    // the resource is not hit; the raised text has the same length, so it replaces the old one
    // byte for byte.
    const size_t key = Find(resource, Utf16Bytes(L"FileVersion"));
    const size_t value = Find(resource, Utf16Bytes(current), key);
    if (key == std::wstring::npos || value == std::wstring::npos)
        return L"no FileVersion text";
    const std::vector<unsigned char> raisedText = Utf16Bytes(raised);
    std::copy(raisedText.begin(), raisedText.end(), resource.begin() + static_cast<ptrdiff_t>(value));

    // The resource bytes the loader returned are looked for verbatim in the file image, and the
    // patched resource goes over them at that offset.
    const size_t at = Find(image, original);
    if (at == std::wstring::npos)
        return L"the version resource is not in the file as loaded";
    std::copy(resource.begin(), resource.end(), image.begin() + static_cast<ptrdiff_t>(at));
    if (!WriteBytes(copy, image.data(), image.size()))
        return L"the copy cannot be written";
    // The checksum is written again because the patched bytes change it.
    return WriteImageChecksum(copy) ? std::wstring() : L"the checksum cannot be written";
}

RaisedRelease MakeRaisedRelease(const std::wstring& exe, const std::wstring& copy)
{
    // Failures come back as text rather than as exceptions, so a test can report which step
    // failed.
    RaisedRelease release{update::GetFileVersionText(exe), {}, {}};
    release.raised = RaisedVersion(release.current);
    if (release.raised.empty())
        release.error = L"no raised version for \"" + release.current + L"\"";
    else
        release.error = MakeRaisedCopy(exe, copy, release.current, release.raised);
    return release;
}

} // namespace testing_support
