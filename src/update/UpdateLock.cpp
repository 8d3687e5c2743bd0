#include "update/UpdateLock.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

namespace update {

namespace {

// The SID of the user this process runs as, as text ("S-1-5-21-..."); empty
// when it cannot be read.
std::wstring UserSid()
{
    fw::ScopedHandle token;
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return {};
    token.reset(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    std::wstring sid = text;
    ::LocalFree(text);
    return sid;
}

} // namespace

std::wstring UpdateLock::Name() { return L"Local\\OrvaneUpdate-" + UserSid(); }

bool UpdateLock::Take()
{
    if (m_mutex)
        return true;
    // Ownership of the mutex is not used: it is there while a handle is open,
    // which any thread of the holder may close.
    m_mutex.reset(::CreateMutexW(nullptr, FALSE, Name().c_str()));
    const DWORD error = ::GetLastError();
    if (m_mutex && error == ERROR_ALREADY_EXISTS) {
        m_mutex.reset();
        return false;
    }
    return true;
}

} // namespace update
