/*
 * Routes drawing to a buffer over the requested area, or to the target itself when buffering is
 * not possible.
 */
#include "ui/MemDC.h"

namespace ui {

CMyMemDC::CMyMemDC(fw::DcRef target, const RECT& area) : m_pTargetDC(target)
{
    m_hdc = target.Get();
    if (!target || target.IsPrinter())
        return;
    // An all-zero rectangle selects the clip box.
    const bool whole = area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0;
    if (m_buffer.Create(target, whole ? target.ClipBox() : area))
        m_hdc = m_buffer.Dc().Get();
}

CMyMemDC::~CMyMemDC()
{
    m_buffer.Present(m_pTargetDC);
}

} // namespace ui
