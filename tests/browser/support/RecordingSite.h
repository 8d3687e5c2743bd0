// A container site for tests: hosted by a given window, it records completed
// documents and navigations and cancels the game URL as the login does.
#pragma once

#include "browser/BrowserContainer.h"

#include <string>
#include <vector>

namespace test_support_browser {

class RecordingSite : public browser::BrowserContainer {
public:
    explicit RecordingSite(HWND host) : m_host(host) {}
    ~RecordingSite() override { Close(); }
    HWND GetHostWindow() override { return m_host; }
    void OnDocumentComplete(const std::wstring& url) override { completed.push_back(url); }
    void OnBeforeNavigate(const std::wstring& url, VARIANT_BOOL* cancel) override
    {
        navigations.push_back(url);
        if (cancel && url.find(L"play_gamecode") != std::wstring::npos)
            *cancel = VARIANT_TRUE;
    }
    std::vector<std::wstring> completed;
    std::vector<std::wstring> navigations;

private:
    HWND m_host;
};

} // namespace test_support_browser
