#include "update/UpdateLock.h"

#include "update/Digest.h"

#include <windows.h>

#include <cwctype>

namespace update {

std::wstring UpdateLock::Name(const std::wstring& tempFile)
{
    // A mutex's name may hold no backslash, and the same file may be named in
    // another letter case: the name carries the digest of the path in lower case.
    std::wstring lower = tempFile;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    StreamDigest digest(StreamDigest::Kind::Sha256);
    digest.Add(lower.data(), lower.size() * sizeof(wchar_t));
    return L"Local\\OrvaneUpdate-" + digest.Hex();
}

bool UpdateLock::Take(const std::wstring& tempFile)
{
    if (m_mutex)
        return true;
    // Ownership of the mutex is not used: it is there while a handle is open,
    // which any thread of the holder may close.
    m_mutex.reset(::CreateMutexW(nullptr, FALSE, Name(tempFile).c_str()));
    const DWORD error = ::GetLastError();
    if (m_mutex && error == ERROR_ALREADY_EXISTS) {
        m_mutex.reset();
        return false;
    }
    return true;
}

} // namespace update
