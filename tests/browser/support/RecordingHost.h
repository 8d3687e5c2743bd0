// A browser host for tests: a given window, rules chosen by the test, and a
// record of completed documents and navigations; it cancels the game URL as the
// login does. FailedChecks collects the failed checks (the container's count at
// deletion) reported while it lives.
#pragma once

#include "browser/BrowserHost.h"
#include "framework/Trace.h"

#include <string>
#include <vector>

namespace test_support_browser {

class RecordingHost : public browser::BrowserHost {
public:
    explicit RecordingHost(HWND window, browser::NewWindows newWindows = browser::NewWindows::Cancelled,
                           browser::PageExternal external = browser::PageExternal::ControlsOwn)
        : m_window(window), m_newWindows(newWindows), m_external(external)
    {
    }
    HWND BrowserWindow() const override { return m_window; }
    browser::NewWindows NewWindowRule() const override { return m_newWindows; }
    browser::PageExternal External() const override { return m_external; }
    void OnDocumentComplete(const std::wstring& url) override { completed.push_back(url); }
    bool OnBeforeNavigate(const std::wstring& url) override
    {
        navigations.push_back(url);
        return url.find(L"play_gamecode") != std::wstring::npos;
    }
    std::vector<std::wstring> completed;
    std::vector<std::wstring> navigations;

private:
    HWND m_window;
    browser::NewWindows m_newWindows;
    browser::PageExternal m_external;
};

// One at a time: the reporter is the process's.
class FailedChecks {
public:
    FailedChecks() : m_previous(fw::SetFailedCheckReporter(Record)) { Reports().clear(); }
    FailedChecks(const FailedChecks&) = delete;
    FailedChecks& operator=(const FailedChecks&) = delete;
    ~FailedChecks() { fw::SetFailedCheckReporter(m_previous); }
    const std::vector<std::wstring>& Seen() const { return Reports(); }

private:
    static std::vector<std::wstring>& Reports()
    {
        static std::vector<std::wstring> reports;
        return reports;
    }
    static void Record(const wchar_t* what) { Reports().push_back(what); }
    fw::FailedCheckReporter m_previous;
};

} // namespace test_support_browser
