#include "update/Verify.h"

#include "framework/File.h"
#include "framework/Handles.h"
#include "update/CodeSignature.h"
#include "update/LogTexts.h"
#include "update/VersionResource.h"

#include <imagehlp.h>

#include <algorithm>

namespace update {

namespace {

// Reads exactly `size` bytes at `offset`; false past the end or on an error.
bool ReadAt(HANDLE file, LONGLONG offset, void* buffer, DWORD size)
{
    LARGE_INTEGER position{};
    position.QuadPart = offset;
    if (!::SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        return false;
    DWORD read = 0;
    return ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

// The headers of an x64 image, read within the file's bounds.
struct ImageHeaders {
    LONGLONG fileSize = 0;
    LONG ntOffset = 0;
    IMAGE_FILE_HEADER file{};
    IMAGE_OPTIONAL_HEADER64 optional{};
};

// Empty when the headers were read; else why not.
std::wstring ReadImageHeaders(HANDLE file, ImageHeaders& headers)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return logtext::kFileCannotBeRead;
    headers.fileSize = size.QuadPart;
    if (headers.fileSize > kMaxUpdateFileSize)
        return L"the file is too large";

    IMAGE_DOS_HEADER dos{};
    if (!ReadAt(file, 0, &dos, sizeof(dos)) || dos.e_magic != IMAGE_DOS_SIGNATURE)
        return L"not a Windows executable";
    headers.ntOffset = dos.e_lfanew;
    const LONGLONG fileHeaderAt = static_cast<LONGLONG>(dos.e_lfanew) + 4;
    DWORD signature = 0;
    if (dos.e_lfanew < static_cast<LONG>(sizeof(dos)) ||
        fileHeaderAt + static_cast<LONGLONG>(sizeof(IMAGE_FILE_HEADER)) > headers.fileSize ||
        !ReadAt(file, dos.e_lfanew, &signature, sizeof(signature)) || signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(file, fileHeaderAt, &headers.file, sizeof(headers.file)))
        return L"not a Windows executable";
    if (headers.file.Machine != IMAGE_FILE_MACHINE_AMD64)
        return L"not an x64 executable";
    if (!(headers.file.Characteristics & IMAGE_FILE_EXECUTABLE_IMAGE) ||
        (headers.file.Characteristics & IMAGE_FILE_DLL))
        return L"not an executable program";
    if (headers.file.SizeOfOptionalHeader < sizeof(IMAGE_OPTIONAL_HEADER64) ||
        !ReadAt(file, fileHeaderAt + sizeof(IMAGE_FILE_HEADER), &headers.optional, sizeof(headers.optional)) ||
        headers.optional.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return L"not an x64 executable";
    return {};
}

// Empty when every section's data and the signature table lie inside the file.
std::wstring CheckImageLayout(HANDLE file, const ImageHeaders& headers)
{
    const WORD count = headers.file.NumberOfSections;
    if (count == 0 || count > 96)
        return L"the image is damaged (section table)";
    LONGLONG at = static_cast<LONGLONG>(headers.ntOffset) + 4 + sizeof(IMAGE_FILE_HEADER) +
                  headers.file.SizeOfOptionalHeader;
    for (WORD i = 0; i < count; ++i, at += sizeof(IMAGE_SECTION_HEADER)) {
        IMAGE_SECTION_HEADER section{};
        if (!ReadAt(file, at, &section, sizeof(section)))
            return L"the image is damaged (section table)";
        if (section.SizeOfRawData > 0 &&
            static_cast<LONGLONG>(section.PointerToRawData) + section.SizeOfRawData > headers.fileSize)
            return L"the image is damaged (truncated)";
    }
    if (headers.optional.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_SECURITY) {
        const IMAGE_DATA_DIRECTORY& security = headers.optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY];
        if (security.Size > 0 &&
            static_cast<LONGLONG>(security.VirtualAddress) + security.Size > headers.fileSize)
            return L"the image is damaged (signature table)";
    }
    return {};
}

// The headers of the image at `path`; false when it cannot be opened or they are unsound.
bool ReadImageHeadersOf(const std::wstring& path, ImageHeaders& headers)
{
    fw::File file;
    return file.OpenRead(path) && ReadImageHeaders(file.Handle(), headers).empty();
}

} // namespace

bool HasSignatureTable(const std::wstring& path)
{
    ImageHeaders headers;
    if (!ReadImageHeadersOf(path, headers))
        return false;
    return headers.optional.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_SECURITY &&
           headers.optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY].Size > 0;
}

std::wstring CheckX64Image(const std::wstring& path)
{
    {
        fw::File file;
        if (!file.OpenRead(path))
            return logtext::kFileCannotBeOpened;
        ImageHeaders headers;
        std::wstring why = ReadImageHeaders(file.Handle(), headers);
        if (why.empty())
            why = CheckImageLayout(file.Handle(), headers);
        if (!why.empty())
            return why;
    }
    // A checksum of 0 means the linker wrote none; any other must match the bytes.
    DWORD stored = 0, computed = 0;
    if (::MapFileAndCheckSumW(path.c_str(), &stored, &computed) != CHECKSUM_SUCCESS)
        return logtext::kFileCannotBeRead;
    if (stored != 0 && stored != computed)
        return L"the image is damaged (checksum)";
    return {};
}

DWORD StoredImageChecksum(const std::wstring& path)
{
    ImageHeaders headers;
    return ReadImageHeadersOf(path, headers) ? headers.optional.CheckSum : 0;
}

std::optional<std::vector<unsigned long>> ParseVersionFields(const std::wstring& text)
{
    std::vector<unsigned long> fields;
    size_t i = 0;
    for (;;) {
        if (i >= text.size() || text[i] < L'0' || text[i] > L'9')
            return std::nullopt;
        unsigned long long value = 0;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
            value = value * 10 + static_cast<unsigned>(text[i] - L'0');
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
            ++i;
        }
        fields.push_back(static_cast<unsigned long>(value));
        if (fields.size() > 8)
            return std::nullopt;
        if (i == text.size())
            return fields;
        if (text[i] != L'.')
            return std::nullopt;
        ++i;
    }
}

bool IsNewerVersion(const std::wstring& candidate, const std::wstring& current)
{
    const auto a = ParseVersionFields(candidate);
    const auto b = ParseVersionFields(current);
    if (!a || !b)
        return false;
    const size_t n = std::max(a->size(), b->size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned long x = i < a->size() ? (*a)[i] : 0;
        const unsigned long y = i < b->size() ? (*b)[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

std::wstring CheckDownloadedFile(const std::wstring& download, const std::wstring& running,
                                 const std::function<bool()>& stopped, std::wstring* notice)
{
    if (std::wstring why = CheckX64Image(download); !why.empty())
        return why;
    // An unsigned build carries a checksum: its update must carry a matching one.
    if (StoredImageChecksum(running) != 0 && StoredImageChecksum(download) == 0)
        return L"the image carries no checksum";

    // One translation's name each, the download's in the running program's
    // language when it has one: names joined over translations never match.
    const LANGID language = GetFirstTranslationLanguage(running);
    const std::wstring product = GetTranslationString(download, L"ProductName", language);
    const std::wstring ownProduct = GetTranslationString(running, L"ProductName", language);
    if (ownProduct.empty() || product != ownProduct)
        return L"the product name \"" + product + L"\" is not \"" + ownProduct + L"\"";
    // The decision takes the binary version, field by field: the texts can say
    // anything. The reason shows the texts, as the log always has.
    const std::optional<FileVersionFields> fields = GetFixedFileVersion(download);
    const std::optional<FileVersionFields> ownFields = GetFixedFileVersion(running);
    if (!fields || !ownFields || *fields <= *ownFields)
        return L"the version \"" + GetFileVersionText(download) + L"\" is not newer than \"" +
               GetFileVersionText(running) + L"\"";

    return CheckCodeSignature(
        download, running,
        [&stopped](const std::wstring& path, Revocation revocation) {
            return VerifyFileSignatureUnlessStopped(path, stopped, revocation);
        },
        notice);
}

bool IsRefusalOfTheFile(const std::wstring& why)
{
    using namespace logtext;
    const auto startsWith = [&why](const wchar_t* text) { return why.rfind(text, 0) == 0; };
    if (why.empty() || why == kFileCannotBeOpened || why == kFileCannotBeRead ||
        why == kRefusedOwnSignatureUnreadable || why == kFailedStopped)
        return false;
    // Of the system's verdicts only a revocation is the certificate's for good;
    // an untrusted root or a wrong clock is this machine's state.
    return !startsWith(kRefusedSignatureNotValid);
}

} // namespace update
