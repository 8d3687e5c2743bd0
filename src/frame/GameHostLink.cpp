#include "frame/GameHostLink.h"

#include "client/CommandLine.h"
#include "frame/GameHostProtocol.h"
#include "framework/Process.h"
#include "framework/Strings.h"
#include "framework/Thread.h"

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
}

void StartGameHost(HWND frame, const std::wstring& gameUrl)
{
    // The thread owns its copy of the values it needs; the frame does not wait.
    // No host when it fails: the frame shows its title strip only.
    fw::StartThread(
        [frame, gameUrl] {
            const std::wstring line = GameHostCommandLine(fw::ModulePath(), frame, gameUrl);
            if (!line.empty())
                fw::StartCommandLine(line);
        },
        L"the game-host starter");
}

void GameHostLink::Start(HWND frame, const std::wstring& gameUrl) { StartGameHost(frame, gameUrl); }

bool GameHostLink::Attach(HWND frame, HWND host)
{
    // Only a window that really is our child (or, as a popup, owned by us) can be
    // the game host.
    if (!host || ::GetParent(host) != frame)
        return false;
    m_host = host;
    return true;
}

void GameHostLink::Relayout(bool fullScreen) const
{
    if (m_host)
        ::SendMessageW(m_host, WM_GAMEWND_RELAYOUT, fullScreen ? 1 : 0, 0);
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
    ::SendMessageW(m_host, WM_CLOSE, 0, 0);
    // A moment for the host's page to go before the frame's window does.
    ::Sleep(50);
    m_host = nullptr;
}
