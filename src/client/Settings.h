// The settings file "res//systemset.ini" in the client folder, read and written
// one value at a time through the private-profile functions. Nothing is cached:
// a value written is seen by the next read in any process.
#pragma once

#include <string>

namespace client {

// The longest value a read returns is one less than this.
constexpr size_t kSettingBufferLength = 260;

// The settings file path: the client folder followed by the settings file name.
std::wstring GetSystemSetPath();
// The same for a given client folder.
std::wstring SystemSetPathFor(const std::wstring& clientFolder);

// The value of section/key, or `defaultValue` when the file, the section or the
// key is missing; values longer than 259 characters come back cut.
std::wstring ReadSystemSetting(const std::wstring& section, const std::wstring& key,
                               const std::wstring& defaultValue);

// A setting read as a decimal number with the C library's wide rules (leading
// blanks and a sign allowed, digits up to the first non-digit, 0 without digits).
int ReadSystemSettingNumber(const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue);

// Writes section/key; creates the file, the section or the key as needed. A
// missing folder makes the write fail silently.
void WriteSystemSetting(const std::wstring& section, const std::wstring& key,
                        const std::wstring& value);

} // namespace client
