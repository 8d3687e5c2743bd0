#include "ui/MemDC.h"

namespace ui {

CMyMemDC::CMyMemDC(fw::DcRef target, const RECT& area) : m_pTargetDC(target)
{
    m_hdc = target.Get();
    if (!target || target.IsPrinter())
        return;
    m_rect = area;
    if (area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0)
        m_rect = target.ClipBox();
    const int w = m_rect.right - m_rect.left;
    const int h = m_rect.bottom - m_rect.top;
    if (w <= 0 || h <= 0 || !m_buffer.Create(target, w, h))
        return;
    // Drawing into the buffer uses the target's coordinates.
    ::SetWindowOrgEx(m_buffer.Get(), m_rect.left, m_rect.top, nullptr);
    m_hdc = m_buffer.Get();
    m_bMemDC = true;
}

CMyMemDC::~CMyMemDC()
{
    if (!m_bMemDC)
        return;
    m_pTargetDC.BitBlt(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_buffer,
                       m_rect.left, m_rect.top);
}

} // namespace ui
