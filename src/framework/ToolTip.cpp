#include "framework/ToolTip.h"

#include <commctrl.h>

namespace fw {

namespace {
// The system's status and tooltip font for `dpi`, where the system can say it
// per DPI (Windows 10 1607 on); otherwise its font at the system DPI resized.
LOGFONTW TooltipFontAt(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto forDpi =
        user32 ? reinterpret_cast<ForDpi>(reinterpret_cast<void*>(::GetProcAddress(user32, "SystemParametersInfoForDpi")))
               : nullptr;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfStatusFont;
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTW fallback{};
        fallback.lfHeight = -::MulDiv(12, static_cast<int>(dpi), static_cast<int>(kDefaultDpi));
        ::lstrcpynW(fallback.lfFaceName, L"Tahoma", LF_FACESIZE);
        return fallback;
    }
    metrics.lfStatusFont.lfHeight = ::MulDiv(metrics.lfStatusFont.lfHeight, static_cast<int>(dpi),
                                             static_cast<int>(SystemDpi()));
    return metrics.lfStatusFont;
}

TTTOOLINFOW ToolInfo(HWND owner, UINT_PTR id, const std::wstring* text)
{
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    info.uId = id;
    info.hinst = nullptr;
    // The control copies the text; it never writes through this pointer.
    info.lpszText = text ? const_cast<wchar_t*>(text->c_str()) : nullptr;
    return info;
}
} // namespace

bool ToolTip::Create(HWND owner)
{
    Destroy();
    m_hwnd = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ::GetModuleHandleW(nullptr),
                               nullptr);
    return m_hwnd != nullptr;
}

void ToolTip::Destroy()
{
    // The control is owned by the tool's top-level window and may have gone with
    // it; its handle could then name another window by now.
    wchar_t className[32] = {};
    if (m_hwnd && ::IsWindow(m_hwnd) && ::GetClassNameW(m_hwnd, className, static_cast<int>(std::size(className))) &&
        ::lstrcmpiW(className, TOOLTIPS_CLASSW) == 0 &&
        ::GetWindowThreadProcessId(m_hwnd, nullptr) == ::GetCurrentThreadId())
        ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

int ToolTip::ToolCount() const
{
    return static_cast<int>(::SendMessageW(m_hwnd, TTM_GETTOOLCOUNT, 0, 0));
}

bool ToolTip::AddTool(HWND owner, UINT_PTR id, const RECT& area, const std::wstring& text)
{
    TTTOOLINFOW info = ToolInfo(owner, id, &text);
    info.rect = area;
    return ::SendMessageW(m_hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != FALSE;
}

void ToolTip::UpdateText(HWND owner, UINT_PTR id, const std::wstring& text)
{
    TTTOOLINFOW info = ToolInfo(owner, id, &text);
    ::SendMessageW(m_hwnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::Activate(bool active) { ::SendMessageW(m_hwnd, TTM_ACTIVATE, active ? TRUE : FALSE, 0); }

void ToolTip::SetAutomaticDelay(int milliseconds)
{
    ::SendMessageW(m_hwnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(milliseconds, 0));
}

void ToolTip::Relay(const MSG& msg)
{
    ::SendMessageW(m_hwnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void ToolTip::Update() { ::SendMessageW(m_hwnd, TTM_UPDATE, 0, 0); }

void ToolTip::SetScale(Scale scale)
{
    if (!m_hwnd)
        return;
    const LOGFONTW look = TooltipFontAt(scale.Dpi());
    Font font(::CreateFontIndirectW(&look));
    if (!font)
        return;
    ::SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The control no longer uses the old font: it may go now.
    m_font = std::move(font);
}

} // namespace fw
