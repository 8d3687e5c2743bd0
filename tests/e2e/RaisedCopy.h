// The client's next release made from the client itself, for the self-update
// roads: the same executable with a raised version resource.
#pragma once

#include <string>

namespace testing_support {

// `version` with one field raised so that the text keeps its length (the third
// field first, then the fourth, then the second); empty when none can be.
std::wstring RaisedVersion(const std::wstring& version);

// Writes to `copy` the client `exe` as its next release: its version resource
// says `raised` where it said `current` (in the fixed part and in the FileVersion
// text, at the same length, so the resource is rewritten in place) and the image
// checksum is written again. Empty text on success, else what failed.
std::wstring MakeRaisedCopy(const std::wstring& exe, const std::wstring& copy, const std::wstring& current,
                            const std::wstring& raised);

} // namespace testing_support
