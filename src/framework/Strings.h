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

// The path of this process's executable (GetModuleFileNameW, up to MAX_PATH characters).
std::wstring ModulePath();

} // namespace fw
