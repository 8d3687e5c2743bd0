// The MD5 digest of a file, as the update log and the finisher report it.
#pragma once

#include <string>

namespace update {

// Appends the file's MD5 digest as 32 lower-case hexadecimal digits to `text`.
// False on any failure, with `text` left as it was.
bool GetFileMd5(const std::wstring& path, std::wstring& text);

} // namespace update
