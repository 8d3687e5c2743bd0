/*
 * Calls the common-controls functions through comctl32.dll loaded at run time instead of by
 * import. The first call to any wrapper loads the library and binds all four entry points once.
 * Each wrapper then checks its pointer: a missing one makes it return FALSE or, for default
 * subclass processing, fall back to DefWindowProcW.
 */
#include "framework/CommonControls.h"

namespace fw {

namespace {

struct CommonControlsLibrary {
    decltype(&::InitCommonControlsEx) initControls = nullptr;
    decltype(&::SetWindowSubclass) setSubclass = nullptr;
    decltype(&::RemoveWindowSubclass) removeSubclass = nullptr;
    decltype(&::DefSubclassProc) defSubclassProc = nullptr;
};

template <typename Function>
void Bind(HMODULE module, const char* name, Function& function)
{
    // A name the library does not export leaves the pointer null, which every wrapper checks
    // before calling.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Loaded once and kept for the life of the process, as an import would be. The
// executable's manifest makes this version 6 of the library.
const CommonControlsLibrary& Library()
{
    // The function-local static is built once, on first use, and the library is never freed; if
    // loading fails, every pointer stays null.
    static const CommonControlsLibrary library = [] {
        CommonControlsLibrary bound;
        if (const HMODULE module = ::LoadLibraryW(L"comctl32.dll")) {
            Bind(module, "InitCommonControlsEx", bound.initControls);
            Bind(module, "SetWindowSubclass", bound.setSubclass);
            Bind(module, "RemoveWindowSubclass", bound.removeSubclass);
            Bind(module, "DefSubclassProc", bound.defSubclassProc);
        }
        return bound;
    }();
    return library;
}

} // namespace

bool InitCommonControls()
{
    const CommonControlsLibrary& library = Library();
    if (!library.initControls)
        return false;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = 0xFF;
    return library.initControls(&controls) != FALSE;
}

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData)
{
    const CommonControlsLibrary& library = Library();
    return library.setSubclass ? library.setSubclass(hwnd, proc, id, refData) : FALSE;
}

BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id)
{
    const CommonControlsLibrary& library = Library();
    return library.removeSubclass ? library.removeSubclass(hwnd, proc, id) : FALSE;
}

LRESULT DefSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CommonControlsLibrary& library = Library();
    // The fallback still gives the message default window handling, so a window keeps working
    // without the library.
    return library.defSubclassProc ? library.defSubclassProc(hwnd, message, wParam, lParam)
                                   : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace fw
