/*
 * Computes MD5 or SHA-256 digests with CryptoAPI by feeding data in pieces. StreamDigest's
 * constructor acquires a context and a hash; Add feeds bytes until a call fails; Hex reads the
 * value, releases both handles and ends the digest. DigestOfOpenFile rewinds a handle and streams
 * it through a StreamDigest, and GetFileMd5 opens a path for it.
 */
#include "update/Digest.h"

#include "framework/File.h"

#include "framework/Strings.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace update {

namespace {

constexpr DWORD kPiece = 1 << 16;

} // namespace

StreamDigest::StreamDigest(Kind kind)
{
    // SHA-256 needs the AES provider; the plain RSA one knows only the older hashes.
    const DWORD type = kind == Kind::Sha256 ? PROV_RSA_AES : PROV_RSA_FULL;
    const ALG_ID algorithm = kind == Kind::Sha256 ? CALG_SHA_256 : CALG_MD5;
    m_failed = !::CryptAcquireContextW(m_provider.put(), nullptr, nullptr, type, CRYPT_VERIFYCONTEXT) ||
               !::CryptCreateHash(m_provider.get(), algorithm, 0, 0, m_hash.put());
}

void StreamDigest::Add(const void* data, size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(data);
    while (!m_failed && size > 0) {
        // CryptHashData takes a DWORD length, so a larger buffer is hashed in several calls of at
        // most that many bytes each.
        const DWORD n = static_cast<DWORD>(std::min<size_t>(size, std::numeric_limits<DWORD>::max()));
        m_failed = !::CryptHashData(m_hash.get(), bytes, n, 0);
        bytes += n;
        size -= n;
    }
}

std::wstring StreamDigest::Hex()
{
    DWORD length = 0;
    DWORD lengthSize = sizeof(length);
    // HP_HASHSIZE gives the digest's length first (16 bytes for MD5, 32 for SHA-256), which sizes
    // the buffer below.
    if (m_failed || !::CryptGetHashParam(m_hash.get(), HP_HASHSIZE, reinterpret_cast<BYTE*>(&length), &lengthSize, 0))
        return {};
    std::vector<BYTE> digest(length);
    if (!::CryptGetHashParam(m_hash.get(), HP_HASHVAL, digest.data(), &length, 0))
        return {};
    // Release explicitly: a digest counts only when both the hash and the
    // context let go cleanly.
    const bool destroyed = ::CryptDestroyHash(m_hash.release()) != FALSE;
    const bool released = ::CryptReleaseContext(m_provider.release(), 0) != FALSE;
    // Both handles are gone now, so marking the digest failed makes any later Add or Hex do
    // nothing with them.
    m_failed = true;
    if (!(destroyed && released))
        return {};
    std::wstring hex;
    // Two digits per byte: 32 bytes of SHA-256 give 64 characters.
    for (DWORD i = 0; i < length; ++i)
        hex += fw::FormatText(L"%02x", digest[i]);
    return hex;
}

std::wstring DigestOfOpenFile(HANDLE file, StreamDigest::Kind kind)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return {};
    StreamDigest digest(kind);
    std::vector<BYTE> piece(kPiece);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file, piece.data(), kPiece, &read, nullptr))
            return {};
        // A successful read of zero bytes is the end of the file.
        if (read == 0)
            break;
        digest.Add(piece.data(), read);
    }
    return digest.Hex();
}

bool GetFileMd5(const std::wstring& path, std::wstring& text)
{
    fw::File file;
    if (!file.OpenRead(path))
        return false;
    const std::wstring hex = DigestOfOpenFile(file.Handle(), StreamDigest::Kind::Md5);
    if (hex.empty())
        return false;
    // Appended only after a whole digest, so a failure leaves `text` as it was.
    text += hex;
    return true;
}

} // namespace update
