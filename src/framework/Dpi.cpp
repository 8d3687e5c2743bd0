/*
 * Looks up the per-monitor DPI functions by name in user32 and shcore at run time, and falls back
 * step by step to older calls, then to the screen DC, then to 96 when a function is absent or
 * answers 0. DpiOfWindow falls back to DpiOfMonitor, which falls back to SystemDpi, so each DPI
 * function returns a nonzero value. Monitor queries pass through AreaOf, which turns a monitor
 * handle into its whole and work rectangles.
 */
#include "framework/Dpi.h"

#include <windows.h>
#include <shellscalingapi.h>

namespace fw {

namespace {

// The per-monitor functions come from user32 and shcore when the system has
// them; the client also starts on systems older than they are, where every
// window has the system DPI.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name)
{
    // A module already in the process is used as it is; only one that is not is loaded, and then
    // only from the system folder.
    HMODULE handle = ::GetModuleHandleW(module);
    if (!handle)
        handle = ::LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // A missing module or export gives null, which every caller tests before calling; the cast
    // through void* turns the FARPROC into the requested pointer type.
    return handle ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(handle, name))) : nullptr;
}

MonitorArea AreaOf(HMONITOR monitor)
{
    MonitorArea area;
    area.monitor = monitor;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && ::GetMonitorInfoW(monitor, &info)) {
        area.whole = info.rcMonitor;
        area.work = info.rcWork;
    } else {
        // Without a monitor, or when GetMonitorInfoW fails, the primary screen's size stands in.
        // The work area starts as the whole screen, so it still holds a rectangle if
        // SPI_GETWORKAREA fails.
        area.whole = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        area.work = area.whole;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area.work, 0);
    }
    return area;
}

} // namespace

void EnableDpiAwareness()
{
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    using SetAwareness = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
    using SetAware = BOOL(WINAPI*)();
    // Newest form first; each older one is what the system before it understands.
    if (const auto set = SystemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        // Any other failure falls through to the shcore call below.
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) || ::GetLastError() == ERROR_ACCESS_DENIED)
            return;  // set now, or already set (by the manifest)
    }
    if (const auto set = SystemFunction<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
        const HRESULT hr = set(PROCESS_PER_MONITOR_DPI_AWARE);
        // E_ACCESSDENIED means the awareness was already set, so no older form is tried.
        if (SUCCEEDED(hr) || hr == E_ACCESSDENIED)
            return;
    }
    // The last resort is system awareness only; its result is not checked because no older form
    // remains.
    if (const auto set = SystemFunction<SetAware>(L"user32.dll", "SetProcessDPIAware"))
        set();
}

void KeepDialogLayoutOnDpiChange(HWND dialog)
{
    using SetBehavior = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    // DDC_DISABLE_ALL as both the mask and the value turns every behaviour off.
    if (const auto set = SystemFunction<SetBehavior>(L"user32.dll", "SetDialogDpiChangeBehavior"))
        set(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

UINT SystemDpi()
{
    using GetSystem = UINT(WINAPI*)();
    // A zero from GetDpiForSystem counts as no answer and falls to the screen DC.
    if (const auto get = SystemFunction<GetSystem>(L"user32.dll", "GetDpiForSystem"))
        if (const UINT dpi = get())
            return dpi;
    HDC screen = ::GetDC(nullptr);
    // A failed GetDC or a non-positive LOGPIXELSX gives 96; a DC that reports 120 gives 120.
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT DpiOfMonitor(HMONITOR monitor)
{
    using GetForMonitor = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    if (monitor) {
        if (const auto get = SystemFunction<GetForMonitor>(L"shcore.dll", "GetDpiForMonitor")) {
            UINT x = 0, y = 0;
            // Only the horizontal value is returned; a zero x counts as a failure, like a failed
            // HRESULT.
            if (SUCCEEDED(get(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x != 0)
                return x;
        }
    }
    return SystemDpi();
}

UINT DpiOfWindow(HWND window)
{
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (window) {
        if (const auto get = SystemFunction<GetForWindow>(L"user32.dll", "GetDpiForWindow"))
            if (const UINT dpi = get(window))
                return dpi;
        // When GetDpiForWindow is missing or answers 0, the nearest monitor decides, so a window
        // off every screen still gets a DPI.
        return DpiOfMonitor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    }
    return SystemDpi();
}

MonitorArea MonitorOfWindow(HWND window) { return AreaOf(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

MonitorArea MonitorOfPoint(POINT point) { return AreaOf(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST)); }

MonitorArea MonitorOfRect(const RECT& rect) { return AreaOf(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST)); }

// The primary monitor's top-left corner is the screen origin, so point (0, 0) always lies on it.
MonitorArea PrimaryMonitor() { return AreaOf(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)); }

// MONITOR_DEFAULTTONULL gives null instead of the nearest monitor, so a rectangle outside every
// monitor reads false; the MonitorOf functions above always find one.
bool IsOnSomeMonitor(const RECT& rect) { return ::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr; }

} // namespace fw
