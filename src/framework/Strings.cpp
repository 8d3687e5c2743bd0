/*
 * Wraps Win32 text calls so each returns a std::string or std::wstring: resource strings,
 * code-page conversions, printf-style formatting, and text a system function writes into a buffer
 * that grows until the text fits. The conversions measure first and then copy out, FormatText
 * retries with a larger buffer, and ModuleFileName feeds GetModuleFileNameW through
 * ReadIntoGrowingBuffer. Failures come back as empty text.
 */
#include "framework/Strings.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <vector>

namespace fw {

std::wstring LoadResString(UINT id)
{
    // With a zero buffer size LoadStringW hands back a read-only pointer into the
    // resource itself, so strings of any length come out whole.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), id,
                                     reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    // The copy uses the returned length, since the resource text the pointer names need not end in
    // a NUL.
    return std::wstring(text, static_cast<size_t>(length));
}

std::string NarrowText(std::wstring_view text, UINT codePage)
{
    if (text.empty())
        return {};
    // The first call, with no output buffer, returns the bytes needed; because the length is
    // passed explicitly, no terminating NUL is counted and embedded NULs are converted too.
    const int n = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                          nullptr);
    return bytes;
}

std::wstring WideText(std::string_view bytes, UINT codePage)
{
    if (bytes.empty())
        return {};
    const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring text(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

std::wstring FormatText(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_start(args, format);
        // vswprintf returns a negative value when the text does not fit, so the buffer grows
        // fourfold and the arguments restart each pass: 256, 1024 and so on up to 1,048,576
        // characters, after which empty text is returned.
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0 && static_cast<size_t>(n) < buffer.size())
            return std::wstring(buffer.data(), static_cast<size_t>(n));
        if (buffer.size() >= (1u << 20))
            return {};
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring ReadIntoGrowingBuffer(const std::function<DWORD(wchar_t* buffer, DWORD size)>& read)
{
    // A path of the system holds at most 32,767 characters; one more for the NUL.
    constexpr DWORD kLongest = 32768;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD n = read(buffer.data(), size);
        if (n == 0)
            return {};
        if (n < size)
            return std::wstring(buffer.data(), n);
        if (size >= kLongest)
            return {};
        // Sizes run 260, 1040, 4160, 16640, then 32768 rather than 66560, with one last attempt at
        // that size before giving up.
        buffer.resize(std::min<size_t>(size_t{size} * 4, kLongest));
    }
}

std::wstring ModuleFileName(HMODULE module)
{
    return ReadIntoGrowingBuffer(
        [module](wchar_t* buffer, DWORD size) { return ::GetModuleFileNameW(module, buffer, size); });
}

std::wstring ModulePath() { return ModuleFileName(nullptr); }

} // namespace fw
