// Page loading for the stand-in browser: HTTP over loopback only.
#pragma once

#include <string>

namespace standin {

struct FetchResult {
    bool ok = false;
    unsigned long status = 0; // the HTTP status, or a WinINet error code when there was no answer
    std::wstring body;
};

// GET `url` when it is an http address on 127.0.0.1; anything else fails without a request.
FetchResult FetchFromLoopback(const std::wstring& url);

} // namespace standin
