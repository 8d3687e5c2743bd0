// The reference program of the benchmarks: the least a Win32 program does to show
// a window. One window class, one visible popup window that paints itself, the
// message loop; WM_CLOSE ends it. Built with the client's compiler, run-time and
// link options, so that what the benchmarks compare is the client's own work.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"OrvaneBenchMinimalWindow";
constexpr wchar_t kTitle[] = L"Orvane bench minimal window";

// Paints the client area in one colour; closes on WM_CLOSE and ends the loop on destruction.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!::RegisterClassExW(&wc))
        return 1;
    // The login window's size, so both sides put as many pixels on the screen.
    HWND hwnd = ::CreateWindowExW(0, kClassName, kTitle, WS_POPUP, 100, 80, 1351, 747, nullptr, nullptr, instance,
                                  nullptr);
    if (!hwnd)
        return 1;
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);

    MSG msg;
    BOOL got;
    while ((got = ::GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
