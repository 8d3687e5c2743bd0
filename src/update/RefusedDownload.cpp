#include "update/RefusedDownload.h"

#include "framework/File.h"
#include "framework/Handles.h"
#include "update/UpdateLog.h"

#include <windows.h>

#include <vector>

namespace update {

namespace {

// UTF-16 little-endian with its byte-order mark, five lines ending in CR LF: the
// address, the SHA-256, the ETag, the Last-Modified and the reason. Readable in
// any editor, like the update log. An empty validator is an empty line.
constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr size_t kSha256Digits = 64;
constexpr size_t kMaxFileUnits = 1 + kMaxRememberedUrl + 2 + kSha256Digits + 2 + 2 * (kMaxRememberedValidator + 2) +
                                 kMaxRememberedReason + 2;

// True when `text` can be one line of the file: no control character (the
// log's escapes leave it as it is).
bool IsOneLine(const std::wstring& text) { return LoggedText(text) == text; }

bool IsSha256(const std::wstring& text)
{
    if (text.size() != kSha256Digits)
        return false;
    for (wchar_t c : text)
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return false;
    return true;
}

// A validator fit to be stored and sent back in a request header: one line,
// printable ASCII, within its bound.
bool IsValidator(const std::wstring& text)
{
    if (text.size() > kMaxRememberedValidator)
        return false;
    for (wchar_t c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// The next line of `text` from `at`, which must end in CR LF; moves `at` past it.
std::optional<std::wstring> NextLine(const std::wstring& text, size_t& at)
{
    const size_t end = text.find(L"\r\n", at);
    if (end == std::wstring::npos)
        return std::nullopt;
    std::wstring line = text.substr(at, end - at);
    at = end + 2;
    return line;
}

} // namespace

std::optional<RefusedDownload> ReadRefusedDownload(const std::wstring& path)
{
    fw::File file;
    if (!file.OpenRead(path))
        return std::nullopt;
    const std::optional<ULONGLONG> size = file.Size();
    if (!size || *size == 0 || *size > kMaxFileUnits * sizeof(wchar_t) || *size % 2 != 0)
        return std::nullopt;
    std::wstring text(static_cast<size_t>(*size) / 2, L'\0');
    DWORD read = 0;
    if (!file.Read(text.data(), static_cast<DWORD>(*size), read) || read != *size || text[0] != kByteOrderMark)
        return std::nullopt;

    size_t at = 1;
    std::optional<std::wstring> lines[5];
    for (auto& line : lines) {
        line = NextLine(text, at);
        if (!line)
            return std::nullopt;
    }
    RefusedDownload entry{*lines[0], *lines[1], *lines[2], *lines[3], *lines[4]};
    // Exactly five whole lines, each within its bounds and of its own form.
    if (at != text.size() || entry.url.empty() || entry.url.size() > kMaxRememberedUrl || !IsOneLine(entry.url) ||
        !IsSha256(entry.sha256) || !IsValidator(entry.etag) || !IsValidator(entry.lastModified) ||
        entry.reason.size() > kMaxRememberedReason || !IsOneLine(entry.reason))
        return std::nullopt;
    return entry;
}

bool WriteRefusedDownload(const std::wstring& path, const RefusedDownload& entry)
{
    if (entry.url.empty() || entry.url.size() > kMaxRememberedUrl || !IsOneLine(entry.url) || !IsSha256(entry.sha256))
        return false;
    const std::wstring etag = IsValidator(entry.etag) ? entry.etag : std::wstring();
    const std::wstring lastModified = IsValidator(entry.lastModified) ? entry.lastModified : std::wstring();
    const std::wstring reason = LoggedText(entry.reason).substr(0, kMaxRememberedReason);
    const std::wstring text = std::wstring(1, kByteOrderMark) + entry.url + L"\r\n" + entry.sha256 + L"\r\n" + etag +
                              L"\r\n" + lastModified + L"\r\n" + reason + L"\r\n";
    fw::File file;
    if (!file.OpenReadWrite(path, fw::File::Open::CreateAlways))
        return false;
    if (file.Write(text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS)
        return true;
    // A cut entry would read as none anyway; none at all says so plainly.
    file.Close();
    ::DeleteFileW(path.c_str());
    return false;
}

std::wstring ConditionalHeaders(const RefusedDownload& entry)
{
    std::wstring headers;
    if (!entry.etag.empty() && IsValidator(entry.etag))
        headers += L"If-None-Match: " + entry.etag + L"\r\n";
    if (!entry.lastModified.empty() && IsValidator(entry.lastModified))
        headers += L"If-Modified-Since: " + entry.lastModified + L"\r\n";
    return headers;
}

} // namespace update
