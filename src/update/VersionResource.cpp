#include "update/VersionResource.h"

#include "framework/Strings.h"
#include "update/LogTexts.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace update {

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


// The (language, code page) pairs of the block's translation table, read within
// the block; empty when the block has none.
std::vector<std::pair<WORD, WORD>> Translations(const BYTE* block, size_t size)
{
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
    std::vector<std::pair<WORD, WORD>> result;
    for (size_t i = 0; i + 4 <= usable; i += 4)
        result.emplace_back(WordAt(entries, i), WordAt(entries, i + 2));
    return result;
}

// The string `name` of one translation; empty when it has none.
std::wstring TranslationText(const BYTE* block, size_t size, std::pair<WORD, WORD> translation,
                             const std::wstring& name)
{
    const std::wstring key =
        fw::FormatText(L"\\StringFileInfo\\%04x%04x\\%ls", translation.first, translation.second, name.c_str());
    const void* value = nullptr;
    UINT length = 0;
    // VerQueryValueW takes a non-const block; it only writes into it when it
    // converts a 16-bit block, which IsSoundVersionBlock has ruled out.
    if (!::VerQueryValueW(const_cast<BYTE*>(block), key.c_str(), const_cast<void**>(&value), &length) ||
        value == nullptr || length == 0)
        return {};
    return BoundedText(block, size, value, length);
}

enum class BlockRead { Missing, NoVersionInfo, Failed, Read };

// The version block of the file at `path` as the system hands it over.
BlockRead ReadVersionBlock(const std::wstring& path, std::vector<BYTE>& block)
{
    if (!::PathFileExistsW(path.c_str()))
        return BlockRead::Missing;
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return BlockRead::NoVersionInfo;
    // Zero-filled, so whatever the system does not copy reads as zeros.
    block.assign(size, 0);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data()))
        return BlockRead::Failed;
    return BlockRead::Read;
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
    std::wstring result;
    for (const auto& translation : Translations(block, size))
        result += TranslationText(block, size, translation, name);
    return result;
}

std::wstring TranslationStringFromBlock(const BYTE* block, size_t size, const std::wstring& name,
                                        LANGID language)
{
    if (!IsSoundVersionBlock(block, size))
        return {};
    const auto translations = Translations(block, size);
    if (translations.empty())
        return {};
    const auto match = std::find_if(translations.begin(), translations.end(),
                                    [language](const auto& t) { return language != 0 && t.first == language; });
    return TranslationText(block, size, match != translations.end() ? *match : translations.front(), name);
}

std::optional<FileVersionFields> FixedFileVersionFromBlock(const BYTE* block, size_t size)
{
    if (!IsSoundVersionBlock(block, size))
        return std::nullopt;
    const void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(const_cast<BYTE*>(block), L"\\", const_cast<void**>(&value), &length) ||
        value == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const BYTE* start = static_cast<const BYTE*>(value);
    if (start < block || start + sizeof(VS_FIXEDFILEINFO) > block + size)
        return std::nullopt;
    VS_FIXEDFILEINFO fixed{};
    std::memcpy(&fixed, start, sizeof(fixed));
    if (fixed.dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    return FileVersionFields{HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                             HIWORD(fixed.dwFileVersionLS), LOWORD(fixed.dwFileVersionLS)};
}

std::wstring GetFileVersionString(const std::wstring& path, const std::wstring& name)
{
    std::vector<BYTE> block;
    switch (ReadVersionBlock(path, block)) {
    case BlockRead::NoVersionInfo:
        return logtext::kNoVersionInfo;
    case BlockRead::Read:
        return VersionStringFromBlock(block.data(), block.size(), name);
    case BlockRead::Missing:
    case BlockRead::Failed:
        break;
    }
    return {};
}

std::wstring GetFileVersionText(const std::wstring& path)
{
    return GetFileVersionString(path, L"FileVersion");
}

std::wstring GetTranslationString(const std::wstring& path, const std::wstring& name, LANGID language)
{
    std::vector<BYTE> block;
    if (ReadVersionBlock(path, block) != BlockRead::Read)
        return {};
    return TranslationStringFromBlock(block.data(), block.size(), name, language);
}

LANGID GetFirstTranslationLanguage(const std::wstring& path)
{
    std::vector<BYTE> block;
    if (ReadVersionBlock(path, block) != BlockRead::Read || !IsSoundVersionBlock(block.data(), block.size()))
        return 0;
    const auto translations = Translations(block.data(), block.size());
    return translations.empty() ? 0 : translations.front().first;
}

std::optional<FileVersionFields> GetFixedFileVersion(const std::wstring& path)
{
    std::vector<BYTE> block;
    if (ReadVersionBlock(path, block) != BlockRead::Read)
        return std::nullopt;
    return FixedFileVersionFromBlock(block.data(), block.size());
}

} // namespace update
