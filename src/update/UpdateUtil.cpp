#include "update/UpdateUtil.h"

#include "client/Places.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Strings.h"

#include <windows.h>
#include <shlwapi.h>
#include <wincrypt.h>

#include <iterator>
#include <vector>

namespace update {

std::wstring FormatUpdateLogLine(const std::tm* when, const std::wstring& message)
{
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (when) {
        year = when->tm_year + 1900;
        month = when->tm_mon + 1;
        day = when->tm_mday;
        hour = when->tm_hour;
        minute = when->tm_min;
        second = when->tm_sec;
    }
    return fw::FormatText(L"%2d-%2d-%2d %2d:%2d:%2d : \t%ls\t%ls", year, month, day, hour, minute,
                          second, L"UpdateModule", message.c_str());
}

int AppendUpdateLogLine(const std::wstring& logPath, const std::wstring& message)
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    const bool converted = _localtime64_s(&local, &now) == 0;
    const std::wstring line = FormatUpdateLogLine(converted ? &local : nullptr, message);

    fw::File file;
    if (!file.OpenReadWrite(logPath, fw::File::Open::Existing) &&
        !file.OpenReadWrite(logPath, fw::File::Open::CreateAlways))
        return -1;
    try {
        file.SeekToEnd();
        file.Write(line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)));
        file.Write(L"\r\n", 2 * sizeof(wchar_t));
    } catch (const fw::FileError&) {
        return -1;
    }
    return 0;
}

int WriteUpdateLog(const std::wstring& message)
{
    const std::wstring path = client::UpdateLogPath();
    if (path.empty())
        return -1;
    return AppendUpdateLogLine(path, message);
}

std::wstring GetFileVersionText(const std::wstring& path)
{
    if (!::PathFileExistsW(path.c_str()))
        return {};
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return L"None VerSion Supprot";

    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT bytes = 0;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                          reinterpret_cast<void**>(&translations), &bytes) ||
        bytes < sizeof(Translation))
        return {};

    std::wstring result;
    for (UINT i = 0; i < bytes / sizeof(Translation); ++i) {
        const std::wstring key = fw::FormatText(L"\\StringFileInfo\\%04x%04x\\FileVersion",
                                                translations[i].language, translations[i].codePage);
        wchar_t* value = nullptr;
        UINT length = 0;
        if (::VerQueryValueW(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value && length > 0)
            result += value;
    }
    return result;
}

namespace {

struct CryptProvTraits {
    using Handle = HCRYPTPROV;
    static Handle Invalid() noexcept { return 0; }
    static void Close(Handle h) noexcept { ::CryptReleaseContext(h, 0); }
};
struct CryptHashTraits {
    using Handle = HCRYPTHASH;
    static Handle Invalid() noexcept { return 0; }
    static void Close(Handle h) noexcept { ::CryptDestroyHash(h); }
};

} // namespace

bool GetFileMd5(const std::wstring& path, std::wstring& text)
{
    fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    fw::UniqueHandle<CryptProvTraits> provider;
    if (!::CryptAcquireContextW(provider.put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    fw::UniqueHandle<CryptHashTraits> hash;
    if (!::CryptCreateHash(provider.get(), CALG_MD5, 0, 0, hash.put()))
        return false;

    const DWORD size = ::GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE)
        return false;
    {
        std::vector<BYTE> content(size);
        DWORD read = 0;
        if (size > 0 && !::ReadFile(file.get(), content.data(), size, &read, nullptr))
            return false;
        if (!::CryptHashData(hash.get(), content.data(), read, 0))
            return false;
    }
    file.reset();

    DWORD digestLength = 0;
    if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, nullptr, &digestLength, 0))
        return false;
    std::vector<BYTE> digest(digestLength);
    if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &digestLength, 0))
        return false;

    std::wstring hex;
    for (DWORD i = 0; i < digestLength; ++i)
        hex += fw::FormatText(L"%02x", digest[i]);

    // Release explicitly: success means both the hash and the context let go cleanly.
    const bool destroyed = ::CryptDestroyHash(hash.release()) != FALSE;
    const bool released = ::CryptReleaseContext(provider.release(), 0) != FALSE;
    if (!(destroyed && released))
        return false;
    text += hex;
    return true;
}

bool IsFolderEmpty(const std::wstring& path)
{
    const std::wstring pattern = path + L"\\*.*";
    if (pattern.size() + 1 > MAX_PATH)
        return false;

    WIN32_FIND_DATAW found{};
    fw::ScopedFind search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search)
        return true;
    bool empty = true;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            empty = false;
    } while (empty && ::FindNextFileW(search.get(), &found));
    return empty;
}

} // namespace update
