// Text helpers: string resources, printf-style formatting into std::wstring, 8-bit
// conversions, and text the system writes into a buffer (the executable's path).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The string-table entry `id` of the executable, or empty text when there is none.
std::wstring LoadResString(UINT id);

// printf-style formatting with the C library's wide rules: wide strings are %ls.
std::wstring FormatText(const wchar_t* format, ...);

// Text in an 8-bit code page (CP_UTF8, CP_ACP, ...) and back. What the code page
// cannot express becomes its replacement: U+FFFD for invalid UTF-8, and an
// unpaired surrogate is written as the UTF-8 of U+FFFD. Embedded NULs are kept.
std::string NarrowText(std::wstring_view text, UINT codePage);
std::wstring WideText(std::string_view bytes, UINT codePage);

// Text that a system function writes into a buffer of the caller's, read without
// a fixed limit. `read(buffer, size)` writes into `size` characters and returns the
// number written without the NUL, 0 on failure, and `size` or more when the text
// did not fit (GetModuleFileNameW's way); the buffer then grows and the read is
// repeated. Empty on failure, and for text longer than the longest path the
// system has (32,767 characters).
std::wstring ReadIntoGrowingBuffer(const std::function<DWORD(wchar_t* buffer, DWORD size)>& read);

// The whole path of `module` (null: this process's executable), however long;
// empty when the system cannot tell it.
std::wstring ModuleFileName(HMODULE module);

// The whole path of this process's executable, however long.
std::wstring ModulePath();

} // namespace fw
