#include "update/Digest.h"

#include "framework/Handles.h"
#include "framework/Strings.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace update {

namespace {

void ReleaseCryptProvider(HCRYPTPROV provider) noexcept { ::CryptReleaseContext(provider, 0); }
using ScopedCryptProvider = fw::CloseWith<&ReleaseCryptProvider>;
using ScopedCryptHash = fw::CloseWith<&::CryptDestroyHash>;

} // namespace

bool GetFileMd5(const std::wstring& path, std::wstring& text)
{
    fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    ScopedCryptProvider provider;
    if (!::CryptAcquireContextW(provider.put(), nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    ScopedCryptHash hash;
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

} // namespace update
