// Text helpers: string resources and printf-style formatting into std::wstring.
#pragma once

#include <windows.h>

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

// The path of this process's executable (GetModuleFileNameW, up to MAX_PATH characters).
std::wstring ModulePath();

} // namespace fw
