#include "frame/GameHostProtocol.h"

#include "client/CommandLine.h"

namespace frame {

std::wstring GameHostCommandLine(const std::wstring& exePath, HWND frame, const std::wstring& gameUrl)
{
    return client::HostCommandLine(exePath, static_cast<long>(reinterpret_cast<LONG_PTR>(frame)), gameUrl);
}

} // namespace frame
