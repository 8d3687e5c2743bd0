/*
 * Formats one line for OutputDebugStringW, or hands a failed check to a reporter held in an atomic
 * pointer, so the reporter can be swapped from any thread.
 */
#include "framework/Trace.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <string>

namespace fw {

namespace {
std::atomic<FailedCheckReporter> g_failedCheckReporter{nullptr};
} // namespace

void TraceCaughtException(const wchar_t* where) noexcept
{
    try {
        std::wstring line = L"exception stopped in ";
        line += where ? where : L"?";
        // Rethrowing the current exception is how the code learns whether it is a std::exception
        // and reads its message.
        try {
            if (std::exception_ptr current = std::current_exception())
                std::rethrow_exception(current);
        } catch (const std::exception& e) {
            line += L": ";
            // Each byte of what() becomes one wide character unchanged, and the line stops growing
            // at about 512 characters.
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

void ReportFailedCheck(const wchar_t* what) noexcept
{
    if (FailedCheckReporter reporter = g_failedCheckReporter.load()) {
        reporter(what ? what : L"?");
        return;
    }
    try {
        std::wstring line = L"check failed: ";
        line += what ? what : L"?";
        line += L"\n";
        ::OutputDebugStringW(line.c_str());
    } catch (...) {
        ::OutputDebugStringW(L"check failed\n");
    }
}

FailedCheckReporter SetFailedCheckReporter(FailedCheckReporter reporter) noexcept
{
    return g_failedCheckReporter.exchange(reporter);
}

} // namespace fw
