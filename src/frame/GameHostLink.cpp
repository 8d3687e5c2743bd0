#include "frame/GameHostLink.h"

#include "client/CommandLine.h"
#include "frame/GameHostProtocol.h"
#include "framework/Process.h"
#include "framework/Strings.h"

namespace frame {

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
}

namespace {

// How long the frame waits for the host's window to take a message, and for the
// host's process to end once closed.
constexpr UINT kSendLimitMs = 500;
constexpr DWORD kEndLimitMs = 2000;
// How long a frame that ends waits for the host's start under way: a process's
// creation cannot be broken off, and the frame's end never waited for it before.
constexpr DWORD kStarterLimitMs = 1000;

// The status a host's process ends with when the frame had to end it.
constexpr UINT kEndedByFrame = 1;

// Sends `message` to `host` and waits for it at most kSendLimitMs; false when the
// host did not take it in that time.
bool SendBounded(HWND host, UINT message, WPARAM wParam)
{
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(host, message, wParam, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendLimitMs, &result) != 0;
}

// Waits at most `limitMs` for `process` to end, taking meanwhile the messages
// other threads send to this one: a host that is a child of the frame tells its
// parent when its window is destroyed and waits for the answer, so a frame that
// only waited would hold it until the limit and then end it.
bool WaitForEnd(HANDLE process, DWORD limitMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + limitMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        const DWORD waited = ::MsgWaitForMultipleObjectsEx(1, &process, left, QS_SENDMESSAGE, 0);
        if (waited == WAIT_OBJECT_0)
            return true;
        if (waited != WAIT_OBJECT_0 + 1)
            return false;
        // Runs the messages sent to this thread; nothing posted is taken.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

GameHostLink::~GameHostLink() { m_starter.JoinOrLeave(kStarterLimitMs); }

void GameHostLink::Start(HWND frame, const std::wstring& gameUrl)
{
    // Starting a process takes a moment the frame's thread does not wait: the
    // worker has its own copies of the values it needs. No host when it fails:
    // the frame shows its title strip only.
    m_starter.Start(
        [frame, gameUrl](const fw::StopSignal&) {
            const std::wstring line = GameHostCommandLine(fw::ModulePath(), frame, gameUrl);
            if (!line.empty())
                fw::StartCommandLine(line);
        },
        L"the game-host starter");
}

bool GameHostLink::Attach(HWND frame, HWND host)
{
    // Only a window that really is our child (or, as a popup, owned by us) can be
    // the game host.
    if (!host || ::GetParent(host) != frame)
        return false;
    m_host = host;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(host, &pid);
    m_process.reset(pid && pid != ::GetCurrentProcessId()
                        ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid)
                        : nullptr);
    return true;
}

bool GameHostLink::Responds() const { return !m_host || SendBounded(m_host, WM_NULL, 0); }

void GameHostLink::Relayout(bool fullScreen) const
{
    if (m_host)
        SendBounded(m_host, WM_GAMEWND_RELAYOUT, fullScreen ? 1 : 0);
}

void GameHostLink::Reload() const
{
    if (m_host)
        ::PostMessageW(m_host, WM_GAMEWND_RELOAD, 0, 0);
}

void GameHostLink::Close()
{
    if (!m_host)
        return;
    SendBounded(m_host, WM_CLOSE, 0);
    if (m_process && !WaitForEnd(m_process.get(), kEndLimitMs))
        ::TerminateProcess(m_process.get(), kEndedByFrame);
    else if (!m_process)
        ::Sleep(50);  // a moment for a host of this process to let its page go
    m_process.reset();
    m_host = nullptr;
}

} // namespace frame
