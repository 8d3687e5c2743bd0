// The update key's signature of a download: minisign's public keys and signature
// files (Ed25519), checked with libsodium. A download is taken only with a valid
// signature by one of the keys compiled into the client, whatever else it carries.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The largest signature file read: a minisign signature with the longest
// comments minisign writes is well below it.
constexpr size_t kMaxSignatureSize = 4096;

// The largest file a legacy ("Ed") signature is taken for: that form signs the
// whole file, which the check must then hold in memory. The default form ("ED")
// signs a digest, and the file is read in pieces whatever its size.
constexpr long long kMaxLegacySignedSize = 16LL << 20;

// A minisign public key: its key id and the Ed25519 public key.
struct UpdateKey {
    std::array<unsigned char, 8> id{};
    std::array<unsigned char, 32> publicKey{};
};

// The key in `text`: the base64 line minisign prints ("RW..."), or a public key
// file (an "untrusted comment:" line, then that line). No value for anything else.
std::optional<UpdateKey> ParseUpdateKey(std::string_view text);

// The key id as minisign shows it: 16 upper-case hexadecimal digits.
std::wstring KeyIdText(const std::array<unsigned char, 8>& id);

// The keys compiled into this client (ORVANE_UPDATE_KEYS, or the build tree's own).
const std::vector<UpdateKey>& BuiltInUpdateKeys();

// Where the signature of the download at `url` lies: the address with ".minisig"
// added to its path, before any query or fragment (and before blanks that end it).
std::wstring SignatureUrlFor(const std::wstring& url);

// Empty when `signature` (the bytes of a minisign signature file) is a valid
// signature of the file at `path` by one of `keys`, its trusted comment included;
// else why not. `keyId` receives the signing key's id when it is one of `keys`.
std::wstring CheckUpdateSignature(const std::wstring& path, std::string_view signature,
                                  const std::vector<UpdateKey>& keys, std::wstring* keyId = nullptr);

// The same for a file the caller holds open (`file`, with read access): the
// bytes checked are those of that handle, read from its start.
std::wstring CheckUpdateSignatureOf(HANDLE file, std::string_view signature, const std::vector<UpdateKey>& keys,
                                    std::wstring* keyId = nullptr);

} // namespace update
