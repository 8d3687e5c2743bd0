/*
 * Checks a URL with a case-insensitive ordinal prefix test for the scheme and a scan of every
 * character.
 */
#include "framework/WebAddress.h"

#include <windows.h>

namespace fw {

namespace {
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() &&
           ::CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}
} // namespace

bool IsWebAddress(std::wstring_view url)
{
    size_t schemeEnd = 0;
    if (StartsWithNoCase(url, L"http://"))
        schemeEnd = 7;
    else if (StartsWithNoCase(url, L"https://"))
        schemeEnd = 8;
    else
        return false;
    if (url.size() == schemeEnd)
        return false;
    // Checks the whole text, scheme included, for C0 controls and DEL.
    for (wchar_t c : url)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace fw
