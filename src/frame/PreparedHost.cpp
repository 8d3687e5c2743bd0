#include "frame/PreparedHost.h"

#include "client/CommandLine.h"
#include "frame/GameHostProtocol.h"
#include "framework/Process.h"
#include "framework/Strings.h"

// ntsecapi.h's RtlGenRandom: the system's random bytes for the key.
#include <ntsecapi.h>

#include <mutex>

namespace frame {

namespace {

// How long the launcher waits for the host's window to take a message, and for
// its start under way when asked about it.
constexpr UINT kSendLimitMs = 500;
constexpr DWORD kStartLimitMs = 1000;
// How long a prepared host may still take, at the pick, to make its window and
// answer, and how often its window is looked for meanwhile.
constexpr ULONGLONG kReadyLimitMs = 3000;
constexpr DWORD kLookAgainMs = 20;
// How long it waits for an ended host's process.
constexpr DWORD kEndLimitMs = 2000;
// The status a prepared host ends with when the launcher ended it.
constexpr UINT kEndedByLauncher = 1;

// The key the host must see again in its hand-over: 128 random bits as hex digits.
std::wstring NewKey()
{
    unsigned char bytes[client::kPreparedKeyLength / 2] = {};
    if (!::RtlGenRandom(bytes, sizeof bytes))
        return {};
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring key;
    for (const unsigned char b : bytes) {
        key += kDigits[b >> 4];
        key += kDigits[b & 15];
    }
    return key;
}

struct WindowSearch {
    DWORD pid;
    HWND found;
};

// The host's window: the one dialog among the top-level windows of its process.
HWND FindHostWindow(DWORD pid)
{
    WindowSearch search{pid, nullptr};
    ::EnumWindows(
        [](HWND hwnd, LPARAM context) -> BOOL {
            auto* s = reinterpret_cast<WindowSearch*>(context);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            wchar_t className[16] = {};
            if (owner == s->pid && ::GetClassNameW(hwnd, className, 16) && std::wstring(className) == L"#32770") {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

// The process's handle, filled by the starter: shared with it, since a starter
// held in the process's creation is left to end by itself.
struct ProcessSlot {
    std::mutex lock;
    fw::ScopedHandle process;
};

struct PreparedHost::Shared {
    std::wstring key;
    std::shared_ptr<ProcessSlot> slot = std::make_shared<ProcessSlot>();
    fw::Thread starter;
};

namespace {

// The slot's process, given away.
fw::ScopedHandle TakeFrom(ProcessSlot& slot)
{
    const std::lock_guard guard(slot.lock);
    return std::move(slot.process);
}

} // namespace


PreparedHost::PreparedHost() = default;

PreparedHost::PreparedHost(PreparedHost&&) noexcept = default;

PreparedHost& PreparedHost::operator=(PreparedHost&& other) noexcept
{
    if (this != &other) {
        End();
        m_shared = std::move(other.m_shared);
    }
    return *this;
}

PreparedHost::~PreparedHost() { End(); }

PreparedHost PreparedHost::Start(ProcessStart startProcess)
{
    PreparedHost host;
    const std::wstring key = NewKey();
    const std::wstring line = client::PreparedHostCommandLine(fw::ModulePath(), ::GetCurrentProcessId(), key);
    if (line.empty())
        return host;
    host.m_shared = std::make_unique<Shared>();
    host.m_shared->key = key;
    if (!startProcess)
        startProcess = fw::StartCommandLine;
    host.m_shared->starter.Start(
        [slot = host.m_shared->slot, line, startProcess](const fw::StopSignal&) {
            fw::ScopedHandle process = startProcess(line);
            const std::lock_guard guard(slot->lock);
            slot->process = std::move(process);
        },
        L"the prepared host's starter");
    return host;
}

bool PreparedHost::Answers()
{
    if (!m_shared)
        return false;
    const ULONGLONG until = ::GetTickCount64() + kReadyLimitMs;
    m_shared->starter.JoinOrLeave(kStartLimitMs);
    // A host still making its page control is waited for: it started long before
    // any fresh one would. One that ended, or has not answered in time, is not.
    for (;;) {
        HANDLE process = nullptr;
        DWORD pid = 0;
        {
            const std::lock_guard guard(m_shared->slot->lock);
            process = m_shared->slot->process.get();
            pid = process ? ::GetProcessId(process) : 0;
        }
        if (!pid || ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return false;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= until)
            return false;
        if (const HWND window = FindHostWindow(pid)) {
            const auto left = static_cast<UINT>(until - now);
            DWORD_PTR result = 0;
            return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                         left < kSendLimitMs ? kSendLimitMs : left, &result) != 0;
        }
        ::Sleep(kLookAgainMs);
    }
}

bool PreparedHost::HandOver(HWND frame, const std::wstring& gameUrl)
{
    const DWORD pid = ProcessId();
    const HWND window = pid ? FindHostWindow(pid) : nullptr;
    if (!window)
        return false;
    const std::wstring text = HandOverText(m_shared->key, frame, gameUrl);
    COPYDATASTRUCT data{kHandOverTag, static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.data())};
    DWORD_PTR taken = 0;
    return ::SendMessageTimeoutW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(frame),
                                 reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendLimitMs,
                                 &taken) != 0 &&
           taken == TRUE;
}

DWORD PreparedHost::ProcessId() const
{
    if (!m_shared)
        return 0;
    const std::lock_guard guard(m_shared->slot->lock);
    return m_shared->slot->process ? ::GetProcessId(m_shared->slot->process.get()) : 0;
}

fw::ScopedHandle PreparedHost::TakeProcess()
{
    if (!m_shared)
        return {};
    m_shared->starter.JoinOrLeave(kStartLimitMs);
    return TakeFrom(*m_shared->slot);
}

void PreparedHost::End()
{
    if (!m_shared)
        return;
    // A creation still under way cannot be broken off: waited for a moment, then
    // left (the host ends with this process, which it watches).
    m_shared->starter.JoinOrLeave(kStartLimitMs);
    if (const fw::ScopedHandle process = TakeFrom(*m_shared->slot)) {
        ::TerminateProcess(process.get(), kEndedByLauncher);
        ::WaitForSingleObject(process.get(), kEndLimitMs);
    }
    m_shared.reset();
}

} // namespace frame
