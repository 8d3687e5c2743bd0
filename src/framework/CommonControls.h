// The common controls library, bound when first used rather than imported: under
// Wine, loading it at process start costs more than anything else before the
// login window's first picture, and that window needs none of it. The functions
// behave as the library's own; when the library cannot be loaded they fail.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace fw {

// Loads the library and registers its window classes (tooltips and the like).
// Safe to call more than once; false when the library is unavailable.
bool InitCommonControls();

BOOL SetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
BOOL RemoveWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id);
// Only called from inside a subclass procedure, so the library is loaded by then.
LRESULT DefSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace fw
