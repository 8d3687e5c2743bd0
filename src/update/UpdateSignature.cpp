#include "update/UpdateSignature.h"

#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Strings.h"
#include "update/LogTexts.h"
#include "update/Verify.h"

#include "update_keys.h"

#include <sodium.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <new>

namespace update {

namespace {

using namespace logtext;

// minisign's algorithm names: the signature over the file itself ("Ed", the
// legacy form) or over its BLAKE2b-512 digest ("ED", written by default).
constexpr unsigned char kLegacy[2] = {'E', 'd'};
constexpr unsigned char kHashed[2] = {'E', 'D'};
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The signature line's bytes: algorithm, key id, Ed25519 signature.
struct SignatureLine {
    unsigned char algorithm[2];
    unsigned char keyId[8];
    unsigned char signature[crypto_sign_BYTES];
};
static_assert(sizeof(SignatureLine) == 74);

// True when `text` is exactly the standard base64 of `size` bytes as minisign
// writes it: letters, digits, '+' and '/' only, then the padding '=' the size
// asks for, and nothing else. The alphabet is checked here rather than left to
// libsodium: its decoder (1.0.18, as Debian ships it) reads every byte from 0x80
// to 0xFF as '/', so a line that is not the one signed would decode to the
// signed bytes.
bool IsMinisignBase64(std::string_view text, size_t size)
{
    const size_t padding = (3 - size % 3) % 3;
    if (text.size() != (size + 2) / 3 * 4)
        return false;
    const size_t letters = text.size() - padding;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (i < letters ? !inAlphabet : c != '=')
            return false;
    }
    return true;
}

// Decodes the minisign base64 of exactly `size` bytes (see IsMinisignBase64);
// false for anything else: other characters, blanks, line ends, a missing or
// extra '=', or bits left over after the last byte.
bool DecodeExactly(std::string_view text, unsigned char* out, size_t size)
{
    if (!IsMinisignBase64(text, size))
        return false;
    size_t written = 0;
    const char* end = nullptr;
    return sodium_base642bin(out, size, text.data(), text.size(), nullptr, &written, &end,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           written == size && end == text.data() + text.size();
}

// The lines of `text`, each without its line end ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::wstring Damaged(const wchar_t* part) { return std::wstring(kSignatureDamaged) + part + L")"; }

// The message the file signature covers: the whole file (legacy, only up to
// kMaxLegacySignedSize) or its BLAKE2b-512 digest, read in pieces from the
// start of `file`. Empty text when it was read; else why not.
std::wstring ReadSignedMessage(HANDLE file, bool hashed, std::vector<unsigned char>& message)
{
    LARGE_INTEGER size{};
    LARGE_INTEGER start{};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart > kMaxUpdateFileSize ||
        !::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return kSignatureUnreadable;
    if (!hashed && size.QuadPart > kMaxLegacySignedSize)
        return kSignatureLegacyTooLarge;
    crypto_generichash_state state;
    if (hashed && crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX) != 0)
        return kSignatureUnreadable;
    try {
        if (!hashed)
            message.reserve(static_cast<size_t>(size.QuadPart));
        std::vector<unsigned char> piece(1 << 16);
        for (;;) {
            DWORD read = 0;
            if (!::ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr))
                return kSignatureUnreadable;
            if (read == 0)
                break;
            if (hashed) {
                crypto_generichash_update(&state, piece.data(), read);
            } else {
                // A file that grew after its size was taken is not the one measured.
                if (message.size() + read > static_cast<size_t>(kMaxLegacySignedSize))
                    return kSignatureLegacyTooLarge;
                message.insert(message.end(), piece.begin(), piece.begin() + read);
            }
        }
        if (hashed) {
            message.resize(crypto_generichash_BYTES_MAX);
            crypto_generichash_final(&state, message.data(), message.size());
        }
    } catch (const std::bad_alloc&) {
        return kSignatureUnreadable;
    }
    return {};
}

} // namespace

std::optional<UpdateKey> ParseUpdateKey(std::string_view text)
{
    std::vector<std::string_view> lines = Lines(text);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.size() == 2 && lines[0].substr(0, kUntrustedPrefix.size()) == kUntrustedPrefix)
        lines.erase(lines.begin());
    if (lines.size() != 1)
        return std::nullopt;
    unsigned char bytes[2 + 8 + crypto_sign_PUBLICKEYBYTES];
    if (!DecodeExactly(lines[0], bytes, sizeof(bytes)) || bytes[0] != kLegacy[0] || bytes[1] != kLegacy[1])
        return std::nullopt;
    UpdateKey key;
    std::copy(bytes + 2, bytes + 10, key.id.begin());
    std::copy(bytes + 10, bytes + sizeof(bytes), key.publicKey.begin());
    return key;
}

std::wstring KeyIdText(const std::array<unsigned char, 8>& id)
{
    // minisign prints the id as a little-endian number.
    std::wstring text;
    for (size_t i = id.size(); i-- > 0;)
        text += fw::FormatText(L"%02X", id[i]);
    return text;
}

const std::vector<UpdateKey>& BuiltInUpdateKeys()
{
    // Never destroyed: an update's thread left running when the launcher ends
    // may still check a signature while the static objects are being destroyed.
    static const std::vector<UpdateKey>& keys = *[] {
        auto* parsed = new std::vector<UpdateKey>;
        for (const char* text : {ORVANE_UPDATE_KEYS})
            if (const std::optional<UpdateKey> key = ParseUpdateKey(text))
                parsed->push_back(*key);
        return parsed;
    }();
    return keys;
}

std::wstring SignatureUrlFor(const std::wstring& url)
{
    size_t end = url.find_first_of(L"?#");
    if (end == std::wstring::npos)
        end = url.size();
    while (end > 0 && std::iswspace(url[end - 1]))
        --end;
    return url.substr(0, end) + L".minisig" + url.substr(end);
}

std::wstring CheckUpdateSignature(const std::wstring& path, std::string_view signature,
                                  const std::vector<UpdateKey>& keys, std::wstring* keyId)
{
    fw::File file;
    file.OpenRead(path);
    // The signature's own faults come before an unreadable file, as they always have.
    return CheckUpdateSignatureOf(file.IsOpen() ? file.Handle() : INVALID_HANDLE_VALUE, signature, keys, keyId);
}

std::wstring CheckUpdateSignatureOf(HANDLE file, std::string_view signature, const std::vector<UpdateKey>& keys,
                                    std::wstring* keyId)
{
    if (keys.empty())
        return kSignatureNoKeys;
    if (signature.size() > kMaxSignatureSize)
        return kSignatureTooLarge;
    if (sodium_init() < 0)
        return kSignatureUnreadable;

    // Four lines: an untrusted comment, the signature, the trusted comment and
    // the global signature over the signature and the trusted comment.
    std::vector<std::string_view> lines = Lines(signature);
    if (lines.empty() || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix)
        return Damaged(kSignaturePartUntrusted);
    SignatureLine line{};
    if (lines.size() < 2 || !DecodeExactly(lines[1], reinterpret_cast<unsigned char*>(&line), sizeof(line)))
        return Damaged(kSignaturePartSignature);
    if (lines.size() < 3 || lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix)
        return Damaged(kSignaturePartTrusted);
    unsigned char global[crypto_sign_BYTES];
    if (lines.size() < 4 || !DecodeExactly(lines[3], global, sizeof(global)))
        return Damaged(kSignaturePartGlobal);
    for (size_t i = 4; i < lines.size(); ++i)
        if (!lines[i].empty())
            return Damaged(kSignaturePartEnd);

    const bool hashed = line.algorithm[0] == kHashed[0] && line.algorithm[1] == kHashed[1];
    if (!hashed && !(line.algorithm[0] == kLegacy[0] && line.algorithm[1] == kLegacy[1]))
        return kSignatureAlgorithm;
    const UpdateKey* key = nullptr;
    for (const UpdateKey& candidate : keys)
        if (std::equal(candidate.id.begin(), candidate.id.end(), line.keyId))
            key = &candidate;
    std::array<unsigned char, 8> id{};
    std::copy(std::begin(line.keyId), std::end(line.keyId), id.begin());
    if (!key)
        return kSignatureOtherKey + KeyIdText(id) + L")";

    std::vector<unsigned char> message;
    if (file == INVALID_HANDLE_VALUE)
        return kSignatureUnreadable;
    if (std::wstring why = ReadSignedMessage(file, hashed, message); !why.empty())
        return why;
    if (crypto_sign_verify_detached(line.signature, message.data(), message.size(), key->publicKey.data()) != 0)
        return kSignatureWrongFile;

    // The trusted comment is signed with the file's signature in front of it.
    const std::string_view comment = lines[2].substr(kTrustedPrefix.size());
    std::vector<unsigned char> signedComment(std::begin(line.signature), std::end(line.signature));
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global, signedComment.data(), signedComment.size(), key->publicKey.data()) != 0)
        return kSignatureCommentAltered;
    if (keyId)
        *keyId = KeyIdText(id);
    return {};
}

} // namespace update
