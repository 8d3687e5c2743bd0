// The one test for "a plain web address" that every place taking a URL from a
// web page applies before the URL goes anywhere else (another program's command
// line, the system's browser).
#pragma once

#include <string_view>

namespace fw {

// True for an http or https address (the scheme in any letter case, as schemes
// are) with something after "//", and without control characters: a line break
// or an embedded NUL has no place in an address and would cut or split the text
// it ends up in.
bool IsWebAddress(std::wstring_view url);

} // namespace fw
