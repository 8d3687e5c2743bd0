#include "frame/GameHostProtocol.h"

#include "client/CommandLine.h"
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
