// Reading the version resource of an executable: the binary file version of its
// fixed part and the strings of its string tables. Every byte of the block is
// read within its bounds, so any file, however damaged, gives a defined result.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

namespace update {

// The four fields of a binary file version, most significant first; compares
// field by field.
using FileVersionFields = std::array<WORD, 4>;

// The FileVersion text of a file's version resource, joined over its
// translations as the update log shows it; empty for a missing file,
// "None VerSion Supprot" for a file without version information.
std::wstring GetFileVersionText(const std::wstring& path);

// The string `name` ("FileVersion", "ProductName", ...) of a file's version
// resource, joined over its translations, with the same results as above.
std::wstring GetFileVersionString(const std::wstring& path, const std::wstring& name);

// The string `name` of one translation only: the one in `language`, or the
// first translation when none is in that language (or `language` is 0). Empty
// when the file has no such string.
std::wstring GetTranslationString(const std::wstring& path, const std::wstring& name, LANGID language);

// The language of the file's first translation; 0 when it has none.
LANGID GetFirstTranslationLanguage(const std::wstring& path);

// The binary file version of the file's fixed version information; no value for
// a missing file, one without version information or a damaged block.
std::optional<FileVersionFields> GetFixedFileVersion(const std::wstring& path);

// The same readers for a version block in memory: `size` bytes from the
// system's GetFileVersionInfoW. Empty text or no value when the block is not sound.
std::wstring VersionStringFromBlock(const BYTE* block, size_t size, const std::wstring& name);
std::wstring TranslationStringFromBlock(const BYTE* block, size_t size, const std::wstring& name,
                                        LANGID language);
std::optional<FileVersionFields> FixedFileVersionFromBlock(const BYTE* block, size_t size);

// True when every node of the version block lies inside its parent and the
// buffer, every key is terminated and the block is a 32-bit one.
bool IsSoundVersionBlock(const BYTE* block, size_t size);

} // namespace update
