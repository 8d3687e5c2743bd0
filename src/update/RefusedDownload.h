// The download the checks refused last, kept in the client folder's
// "res\update.refused" so that a start whose version check announces the same
// file does not install it again. Only a refusal that belongs to the file itself
// is kept: its update-key signature verified, and the file is not newer,
// another product, a damaged image, signed by another publisher or by a revoked
// certificate. Whatever the network or the server's answer may change (a
// status, a page in place of the file or its signature, a signature that does
// not verify, a cut or unreadable file, a revocation status that could not be
// learnt) is tried again at the next start.
//
// The entry names the file, not only its address: the address, the file's
// SHA-256 and the validators the server sent with it ("ETag", "Last-Modified").
// The next download of that address asks with those validators; a 304 or the
// same SHA-256 is the refused file again, anything else is checked from the start.
//
// One entry: a new refusal replaces it. The file is small and bounded; anything
// in it that is not what this code writes (cut, damaged, too large, another
// format) reads as no entry, so the worst a damaged file can do is one check more.
#pragma once

#include <optional>
#include <string>

namespace update {

struct RefusedDownload {
    std::wstring url;           // the announced address, as the check answered it
    std::wstring sha256;        // the file's SHA-256, 64 lower-case hexadecimal digits
    std::wstring etag;          // the server's ETag for it, as sent; empty when none
    std::wstring lastModified;  // the server's Last-Modified for it, as sent; empty when none
    std::wstring reason;        // why the checks refused it, as the log showed it
};

// The longest address and reason kept; a longer address is not remembered (no
// download of such an address gets as far as the checks), a longer reason is cut.
constexpr size_t kMaxRememberedUrl = 4096;
constexpr size_t kMaxRememberedReason = 1024;
// The longest validator kept: a longer one is kept as none (the next download
// then asks without it and the SHA-256 decides).
constexpr size_t kMaxRememberedValidator = 256;

// The entry in the file at `path`; no value when there is none or the file is
// not one this code wrote.
std::optional<RefusedDownload> ReadRefusedDownload(const std::wstring& path);

// Writes `entry` to `path` in place of what was there. False when it cannot be
// kept (an empty, too long or multi-line address, a SHA-256 that is not 64
// lower-case hexadecimal digits) or the file cannot be written; a missing entry
// then only costs one check more.
bool WriteRefusedDownload(const std::wstring& path, const RefusedDownload& entry);

// The validators as a request sends them to ask whether `entry`'s file changed:
// "If-None-Match" and "If-Modified-Since" lines, each ended by CR LF, for those
// the entry has; empty text when it has neither.
std::wstring ConditionalHeaders(const RefusedDownload& entry);

} // namespace update
