// The client's next releases as the update roads meet them: a copy of the client
// with a raised version, and the platform simulator serving a release and
// announcing it to the version check.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// The platform simulator as a test program is told of it.
struct PlatformSim {
    std::wstring control;  // its control address, ".../_sim/"
    std::wstring files;    // the folder it serves downloads from, as a Windows path

    std::wstring File(const std::wstring& name) const { return files + L"\\" + name; }

    // The number of requests it has logged so far.
    size_t LoggedRequests() const;
    // Whether it has logged a request of `kind` ("version", "download", ...) from
    // entry `since` (an earlier LoggedRequests()) on; logged as soon as it came,
    // before any answer (a stalled one included).
    bool Logged(size_t since, const std::string& kind) const;
};

// A release as the platform offers it.
struct ReleaseOffer {
    std::wstring file;                // the release itself
    std::wstring servedName;          // served at ".../client/download/" + servedName
    std::wstring version;             // announced as the latest; empty: any client is older
    std::wstring download = L"full";  // how it is sent (tools/platform-sim: "full", "short", ...)
    int rate = 0;                     // bytes a second; 0: as fast as it goes
    // Its update-key signature (tools/platform-sim: "key", the build tree's key;
    // "missing", "other", "otherfile", "drop").
    std::wstring signature = L"key";
};

// Puts the release among the simulator's files and has its version check announce
// it; the other scenario keys the offer names are set as well. Empty text on
// success, else what failed.
std::wstring ServeRelease(const PlatformSim& sim, const ReleaseOffer& offer);

// `version` with one field raised so that the text keeps its length (the third
// field first, then the fourth, then the second); empty when none can be.
std::wstring RaisedVersion(const std::wstring& version);

// Writes to `copy` the client `exe` as its next release: its version resource
// says `raised` where it said `current` (in the fixed part and in the FileVersion
// text, at the same length, so the resource is rewritten in place) and the image
// checksum is written again. Empty text on success, else what failed.
std::wstring MakeRaisedCopy(const std::wstring& exe, const std::wstring& copy, const std::wstring& current,
                            const std::wstring& raised);

// The next release of the client `exe`, written to `copy` by MakeRaisedCopy with
// the version RaisedVersion gives for its own.
struct RaisedRelease {
    std::wstring current;  // the version of `exe`
    std::wstring raised;   // the version of the copy
    std::wstring error;    // empty on success, else what failed
};
RaisedRelease MakeRaisedRelease(const std::wstring& exe, const std::wstring& copy);

} // namespace testing_support
