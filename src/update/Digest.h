// Digests of files and of downloads as they stream, with CryptoAPI: the MD5 the
// update log and the finisher report, and the SHA-256 that names a refused file.
#pragma once

#include "framework/Handles.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstddef>
#include <string>

namespace update {

namespace detail {
inline void ReleaseCryptProvider(HCRYPTPROV provider) noexcept { ::CryptReleaseContext(provider, 0); }
} // namespace detail

// A digest fed piece by piece, so that no file is ever held whole in memory.
// A failure of the system's hash at any step leaves it failed: Hex() is then empty.
class StreamDigest {
public:
    enum class Kind { Md5, Sha256 };
    explicit StreamDigest(Kind kind);
    StreamDigest(const StreamDigest&) = delete;
    StreamDigest& operator=(const StreamDigest&) = delete;

    void Add(const void* data, size_t size);
    // The digest as lower-case hexadecimal digits, two per byte; empty after a
    // failure. Ends the digest: nothing may be added afterwards.
    std::wstring Hex();

private:
    fw::CloseWith<&detail::ReleaseCryptProvider> m_provider;
    fw::CloseWith<&::CryptDestroyHash> m_hash;
    bool m_failed = false;
};

// Appends the file's MD5 digest as 32 lower-case hexadecimal digits to `text`.
// False on any failure, with `text` left as it was.
bool GetFileMd5(const std::wstring& path, std::wstring& text);

// The digest of everything in the open file `file`, read in pieces from its
// start (the file pointer is left at its end); empty text on any failure.
std::wstring DigestOfOpenFile(HANDLE file, StreamDigest::Kind kind);

} // namespace update
