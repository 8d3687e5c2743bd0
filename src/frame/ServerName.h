// The server name the title strip shows, taken from the game URL.
#pragma once

#include <string>

namespace frame {

// Decodes %XX escapes of `text` (after converting it to the thread's ANSI code
// page) and reads the bytes as UTF-8. A '%' without two hexadecimal digits after
// it stays as it is; '+' is not a blank.
std::wstring UrlDecodeUtf8(const std::wstring& text);

// The text after "svname" and one separator character in the decoded URL, cut
// before its first '/'; empty when there is no "svname".
std::wstring ServerNameFromGameUrl(const std::wstring& gameUrl);

} // namespace frame
