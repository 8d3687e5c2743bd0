// GDI device contexts and objects as RAII holders. `DcRef` borrows a DC and never
// releases it; PaintDC, ClientDC, WindowDC and MemoryDC own theirs and cannot be
// copied. An owner hands out only a DcRef, so no owned DC escapes by conversion.
#pragma once

#include "framework/Handles.h"

#include <windows.h>

#include <utility>

namespace fw {

// A borrowed device context: drawing helpers over an HDC someone else owns.
class DcRef {
public:
    DcRef() noexcept = default;
    explicit DcRef(HDC hdc) noexcept : m_hdc(hdc) {}
    HDC Get() const noexcept { return m_hdc; }
    explicit operator bool() const noexcept { return m_hdc != nullptr; }

    bool BitBlt(int x, int y, int w, int h, DcRef source, int sx, int sy, DWORD rop = SRCCOPY) const
    {
        return ::BitBlt(m_hdc, x, y, w, h, source.Get(), sx, sy, rop) != FALSE;
    }
    void FillSolidRect(const RECT& rc, COLORREF colour) const
    {
        const COLORREF old = ::SetBkColor(m_hdc, colour);
        ::ExtTextOutW(m_hdc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        ::SetBkColor(m_hdc, old);
    }
    RECT ClipBox() const
    {
        RECT rc{};
        ::GetClipBox(m_hdc, &rc);
        return rc;
    }
    bool IsPrinter() const { return ::GetDeviceCaps(m_hdc, TECHNOLOGY) == DT_RASPRINTER; }

protected:
    HDC m_hdc = nullptr;
};

// BeginPaint / EndPaint for one WM_PAINT.
class PaintDC : public DcRef {
public:
    explicit PaintDC(HWND hwnd) : m_hwnd(hwnd) { m_hdc = ::BeginPaint(hwnd, &m_ps); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { ::EndPaint(m_hwnd, &m_ps); }
    const PAINTSTRUCT& Paint() const { return m_ps; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
};

// GetDC or GetWindowDC, given back with ReleaseDC.
template <bool WholeWindow>
class WindowDcT : public DcRef {
public:
    explicit WindowDcT(HWND hwnd) : m_hwnd(hwnd)
    {
        m_hdc = WholeWindow ? ::GetWindowDC(hwnd) : ::GetDC(hwnd);
    }
    WindowDcT(const WindowDcT&) = delete;
    WindowDcT& operator=(const WindowDcT&) = delete;
    ~WindowDcT()
    {
        if (m_hdc)
            ::ReleaseDC(m_hwnd, m_hdc);
    }

private:
    HWND m_hwnd;
};
using ClientDC = WindowDcT<false>;
using WindowDC = WindowDcT<true>;

// A memory DC (CreateCompatibleDC), optionally with an owned bitmap selected into
// it for its whole life. Destruction selects the old bitmap back before deleting.
class MemoryDC : public DcRef {
public:
    MemoryDC() noexcept = default;
    // A DC compatible with `target` holding a new w × h bitmap compatible with it.
    MemoryDC(DcRef target, int width, int height) { Create(target, width, height); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    MemoryDC(MemoryDC&& o) noexcept { *this = std::move(o); }
    MemoryDC& operator=(MemoryDC&& o) noexcept
    {
        if (this != &o) {
            Reset();
            m_hdc = std::exchange(o.m_hdc, nullptr);
            m_bitmap = std::move(o.m_bitmap);
            m_oldBitmap = std::exchange(o.m_oldBitmap, nullptr);
        }
        return *this;
    }
    ~MemoryDC() { Reset(); }

    // False (and no DC) when the DC or the bitmap could not be made.
    bool Create(DcRef target, int width, int height)
    {
        return Create(target, Bitmap(::CreateCompatibleBitmap(target.Get(), width, height)));
    }
    // A DC compatible with `target` holding `bitmap`, owned from now on (a DIB
    // section, say). False (and no DC) for no bitmap or when the DC could not be made.
    bool Create(DcRef target, Bitmap bitmap)
    {
        Reset();
        if (!bitmap)
            return false;
        m_hdc = ::CreateCompatibleDC(target.Get());
        if (!m_hdc)
            return false;
        m_bitmap = std::move(bitmap);
        m_oldBitmap = static_cast<HBITMAP>(::SelectObject(m_hdc, m_bitmap.get()));
        return true;
    }
    void Reset() noexcept
    {
        if (m_hdc) {
            if (m_oldBitmap)
                ::SelectObject(m_hdc, m_oldBitmap);
            ::DeleteDC(m_hdc);
        }
        m_hdc = nullptr;
        m_oldBitmap = nullptr;
        m_bitmap.reset();
    }

private:
    Bitmap m_bitmap;
    HBITMAP m_oldBitmap = nullptr;
};

// A 32-bit top-down DIB section of width × height, its pixels at `*bits`: the one
// kind of bitmap whose alpha channel UpdateLayeredWindow takes whatever the
// display's depth. Empty (and `*bits` null) when it could not be made.
inline Bitmap CreateAlphaBitmap(DcRef reference, int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    Bitmap bitmap(::CreateDIBSection(reference.Get(), &info, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!bitmap)
        *bits = nullptr;
    return bitmap;
}

} // namespace fw
