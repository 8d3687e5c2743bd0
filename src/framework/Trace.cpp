#include "framework/Trace.h"

#include <windows.h>

#include <exception>
#include <string>

namespace fw {

void TraceCaughtException(const wchar_t* where) noexcept
{
    try {
        std::wstring line = L"exception stopped in ";
        line += where ? where : L"?";
        try {
            if (std::exception_ptr current = std::current_exception())
                std::rethrow_exception(current);
        } catch (const std::exception& e) {
            line += L": ";
            for (const char* p = e.what(); *p && line.size() < 512; ++p)
                line.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
        } catch (...) {
        }
        line += L"\n";
        ::OutputDebugStringW(line.c_str());
    } catch (...) {
        ::OutputDebugStringW(L"exception stopped\n");
    }
}

} // namespace fw
