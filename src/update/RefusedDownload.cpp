#include "update/RefusedDownload.h"

#include "framework/Handles.h"
#include "update/UpdateLog.h"

#include <windows.h>

#include <vector>

namespace update {

namespace {

// UTF-16 little-endian with its byte-order mark, two lines ending in CR LF: the
// address, then the reason. Readable in any editor, like the update log.
constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr size_t kMaxFileUnits = 1 + kMaxRememberedUrl + 2 + kMaxRememberedReason + 2;

// True when `text` can be one line of the file: no control character (the
// log's escapes leave it as it is).
bool IsOneLine(const std::wstring& text) { return LoggedText(text) == text; }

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
    fw::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        size.QuadPart > static_cast<LONGLONG>(kMaxFileUnits * sizeof(wchar_t)) || size.QuadPart % 2 != 0)
        return std::nullopt;
    std::wstring text(static_cast<size_t>(size.QuadPart) / 2, L'\0');
    DWORD read = 0;
    if (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) ||
        read != static_cast<DWORD>(size.QuadPart) || text[0] != kByteOrderMark)
        return std::nullopt;

    size_t at = 1;
    const std::optional<std::wstring> url = NextLine(text, at);
    const std::optional<std::wstring> reason = url ? NextLine(text, at) : std::nullopt;
    // Exactly two whole lines, each within its bounds and free of control characters.
    if (!reason || at != text.size() || url->empty() || url->size() > kMaxRememberedUrl ||
        reason->size() > kMaxRememberedReason || !IsOneLine(*url) || !IsOneLine(*reason))
        return std::nullopt;
    return RefusedDownload{*url, *reason};
}

bool WriteRefusedDownload(const std::wstring& path, const RefusedDownload& entry)
{
    if (entry.url.empty() || entry.url.size() > kMaxRememberedUrl || !IsOneLine(entry.url))
        return false;
    const std::wstring reason = LoggedText(entry.reason).substr(0, kMaxRememberedReason);
    const std::wstring text = std::wstring(1, kByteOrderMark) + entry.url + L"\r\n" + reason + L"\r\n";
    fw::ScopedFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    if (::WriteFile(file.get(), text.data(), bytes, &written, nullptr) && written == bytes)
        return true;
    // A cut entry would read as none anyway; none at all says so plainly.
    file.reset();
    ::DeleteFileW(path.c_str());
    return false;
}

} // namespace update
