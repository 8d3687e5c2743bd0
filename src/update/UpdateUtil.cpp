#include "update/UpdateUtil.h"

#include "client/Places.h"
#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Strings.h"

#include <windows.h>
#include <shlwapi.h>
#include <wincrypt.h>

#include <algorithm>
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
    // The message is added whole after the formatted part: a formatter has a
    // limit, and a line must not be lost for being long.
    return fw::FormatText(L"%2d-%2d-%2d %2d:%2d:%2d : \t%ls\t", year, month, day, hour, minute, second,
                          L"UpdateModule") +
           message;
}

int AppendUpdateLogLine(const std::wstring& logPath, const std::wstring& message)
{
    const __time64_t now = _time64(nullptr);
    std::tm local{};
    const bool converted = _localtime64_s(&local, &now) == 0;
    const std::wstring line = FormatUpdateLogLine(converted ? &local : nullptr, message);

    fw::File file;
    // The second open creates a missing log but never empties one that the first
    // open only missed because someone else had it open at that moment.
    if (!file.OpenReadWrite(logPath, fw::File::Open::Existing) &&
        !file.OpenReadWrite(logPath, fw::File::Open::Always))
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

namespace {

// A version resource is a tree of nodes: WORD length, WORD value length, WORD type
// (1 text, 0 binary), a NUL-terminated UTF-16 key, the value and the children,
// each starting on a 4-byte boundary from the block's start. VerQueryValueW walks
// that tree trusting every length in it, and takes a block whose type byte looks
// like text for a 16-bit one, which it converts into the block's second half. So a
// block is only handed to it after every node has been checked to lie inside its
// parent and inside the buffer.
constexpr size_t kNodeHeader = 6;
constexpr int kMaxNodeDepth = 8;

size_t AlignNode(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

WORD WordAt(const BYTE* block, size_t offset)
{
    return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

// Checks the node at `offset`, which must end by `limit`, and its children.
bool IsSoundNode(const BYTE* block, size_t offset, size_t limit, int depth)
{
    if (depth > kMaxNodeDepth || offset + kNodeHeader > limit)
        return false;
    const size_t length = WordAt(block, offset);
    const size_t valueLength = WordAt(block, offset + 2);
    const WORD type = WordAt(block, offset + 4);
    if (length < kNodeHeader || offset + length > limit || type > 1)
        return false;
    const size_t end = offset + length;

    size_t cursor = offset + kNodeHeader;
    for (;;) {
        if (cursor + 2 > end)
            return false;  // the key has no terminator inside its node
        const WORD c = WordAt(block, cursor);
        cursor += 2;
        if (c == 0)
            break;
    }
    cursor = AlignNode(cursor);
    const size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
    if (valueBytes > 0) {
        if (cursor + valueBytes > end)
            return false;
        cursor = AlignNode(cursor + valueBytes);
    }
    while (cursor < end) {
        if (!IsSoundNode(block, cursor, end, depth + 1))
            return false;
        cursor = AlignNode(cursor + WordAt(block, cursor));
    }
    return true;
}

bool StartsWithKey(const BYTE* block, size_t size, std::wstring_view key)
{
    if (kNodeHeader + (key.size() + 1) * 2 > size)
        return false;
    for (size_t i = 0; i <= key.size(); ++i) {
        const wchar_t expected = i < key.size() ? key[i] : L'\0';
        if (WordAt(block, kNodeHeader + i * 2) != expected)
            return false;
    }
    return true;
}

// The text VerQueryValueW found at `value` with `length` characters, read no
// further than the block's end, the returned length or the first NUL.
std::wstring BoundedText(const BYTE* block, size_t size, const void* value, UINT length)
{
    const BYTE* start = static_cast<const BYTE*>(value);
    if (start < block || start >= block + size)
        return {};
    const size_t available = static_cast<size_t>(block + size - start) / 2;
    const size_t count = std::min<size_t>(length, available);
    std::wstring text;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = static_cast<wchar_t>(WordAt(start, i * 2));
        if (c == L'\0')
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

bool IsSoundVersionBlock(const BYTE* block, size_t size)
{
    if (block == nullptr || size < kNodeHeader || size > 0xFFFF * 2)
        return false;
    if (!StartsWithKey(block, size, L"VS_VERSION_INFO"))
        return false;
    return IsSoundNode(block, 0, std::min<size_t>(size, WordAt(block, 0)), 0);
}

std::wstring VersionStringFromBlock(const BYTE* block, size_t size, const std::wstring& name)
{
    if (!IsSoundVersionBlock(block, size))
        return {};
    // VerQueryValueW takes a non-const block; it only writes into it when it
    // converts a 16-bit block, which the check above has ruled out.
    void* root = const_cast<BYTE*>(block);
    const void* table = nullptr;
    UINT bytes = 0;
    if (!::VerQueryValueW(root, L"\\VarFileInfo\\Translation", const_cast<void**>(&table), &bytes) ||
        table == nullptr)
        return {};
    const BYTE* entries = static_cast<const BYTE*>(table);
    if (entries < block || entries >= block + size)
        return {};
    const size_t usable = std::min<size_t>(bytes, static_cast<size_t>(block + size - entries));
    if (usable < 4)
        return {};

    std::wstring result;
    for (size_t i = 0; i + 4 <= usable; i += 4) {
        const std::wstring key = fw::FormatText(L"\\StringFileInfo\\%04x%04x\\%ls", WordAt(entries, i),
                                                WordAt(entries, i + 2), name.c_str());
        const void* value = nullptr;
        UINT length = 0;
        if (::VerQueryValueW(root, key.c_str(), const_cast<void**>(&value), &length) && value && length > 0)
            result += BoundedText(block, size, value, length);
    }
    return result;
}

std::wstring GetFileVersionString(const std::wstring& path, const std::wstring& name)
{
    if (!::PathFileExistsW(path.c_str()))
        return {};
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return L"None VerSion Supprot";

    // Zero-filled, so whatever the system does not copy reads as zeros.
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return {};
    return VersionStringFromBlock(block.data(), block.size(), name);
}

std::wstring GetFileVersionText(const std::wstring& path)
{
    return GetFileVersionString(path, L"FileVersion");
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

} // namespace update
