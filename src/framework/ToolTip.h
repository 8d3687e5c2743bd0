// A tooltip control owned by the window object that shows it; destroyed with it.
#pragma once

#include "framework/Dpi.h"
#include "framework/Handles.h"

#include <windows.h>

#include <string>

namespace fw {

class ToolTip {
public:
    ToolTip() = default;
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;
    ~ToolTip() { Destroy(); }

    // Creates the control for tools of `owner`; false when it could not be made.
    bool Create(HWND owner);
    void Destroy();
    HWND Handle() const { return m_hwnd; }
    explicit operator bool() const { return m_hwnd && ::IsWindow(m_hwnd); }

    int ToolCount() const;
    // A tool covering `area` of `owner`'s client area with id `id`.
    bool AddTool(HWND owner, UINT_PTR id, const RECT& area, const std::wstring& text);
    void UpdateText(HWND owner, UINT_PTR id, const std::wstring& text);
    void Activate(bool active);
    void SetAutomaticDelay(int milliseconds);
    void Relay(const MSG& msg);
    void Update();
    // Gives the tips the system's tooltip font at `scale` (the owner's), made
    // here and kept while the control uses it: a per-monitor aware process is
    // handed the font of the system DPI, which is wrong on another monitor.
    void SetScale(Scale scale);

private:
    HWND m_hwnd = nullptr;
    Font m_font;
};

} // namespace fw
