// A device context that buffers drawing meant for another DC and copies the
// result there in one BitBlt when it goes out of scope.
#pragma once

#include "framework/Gdi.h"

#include <windows.h>

namespace ui {

class CMyMemDC : public fw::DcRef {
public:
    // Buffers `area` of `target` (in the target's logical coordinates); the empty
    // rectangle (0, 0, 0, 0) means the target's clip box. A printer DC, or a buffer
    // that cannot be made, is drawn on directly. Nothing fills the new buffer.
    CMyMemDC(fw::DcRef target, const RECT& area);
    CMyMemDC(const CMyMemDC&) = delete;
    CMyMemDC& operator=(const CMyMemDC&) = delete;
    // Copies the buffer to the target; the target's own handle stays alive.
    ~CMyMemDC();

    bool IsBuffering() const { return m_buffer.Ok(); }
    const RECT& Area() const { return m_buffer.Area(); }

private:
    fw::BackBuffer m_buffer;
    fw::DcRef m_pTargetDC;
};

} // namespace ui
