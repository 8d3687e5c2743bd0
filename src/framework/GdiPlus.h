// GDI+ flat-API objects held in unique_ptr with the matching delete function, and
// the start-up / shut-down pair as an RAII session.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

namespace fw::gdip {

using namespace Gdiplus::DllExports;
using Gdiplus::GpStatus;

struct ImageDeleter { void operator()(Gdiplus::GpImage* p) const noexcept { GdipDisposeImage(p); } };
struct GraphicsDeleter { void operator()(Gdiplus::GpGraphics* p) const noexcept { GdipDeleteGraphics(p); } };
struct BrushDeleter { void operator()(Gdiplus::GpBrush* p) const noexcept { GdipDeleteBrush(p); } };
struct FontDeleter { void operator()(Gdiplus::GpFont* p) const noexcept { GdipDeleteFont(p); } };
struct FontFamilyDeleter { void operator()(Gdiplus::GpFontFamily* p) const noexcept { GdipDeleteFontFamily(p); } };
struct StringFormatDeleter { void operator()(Gdiplus::GpStringFormat* p) const noexcept { GdipDeleteStringFormat(p); } };
struct ImageAttributesDeleter {
    void operator()(Gdiplus::GpImageAttributes* p) const noexcept { GdipDisposeImageAttributes(p); }
};

using Image = std::unique_ptr<Gdiplus::GpImage, ImageDeleter>;
using Graphics = std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter>;
using Brush = std::unique_ptr<Gdiplus::GpBrush, BrushDeleter>;
using Font = std::unique_ptr<Gdiplus::GpFont, FontDeleter>;
using FontFamily = std::unique_ptr<Gdiplus::GpFontFamily, FontFamilyDeleter>;
using StringFormat = std::unique_ptr<Gdiplus::GpStringFormat, StringFormatDeleter>;
using ImageAttributes = std::unique_ptr<Gdiplus::GpImageAttributes, ImageAttributesDeleter>;

// Calls a GDI+ function that makes an object and hands it back through its last
// argument (`args` are the ones before it): the object in its holder, or an
// empty holder when GDI+ refused, with anything it handed back all the same
// deleted. `Object` is the type the function hands back when it differs from
// the holder's (a solid fill for a brush holder, a bitmap for an image).
template <typename Holder, typename Object = typename Holder::element_type, typename Function, typename... Args>
Holder CreateOrNull(Function create, Args... args)
{
    Object* raw = nullptr;
    const GpStatus status = create(args..., &raw);
    Holder held(raw);
    if (status != Gdiplus::Ok)
        held.reset();
    return held;
}

// A Graphics drawing into `hdc`, or null when GDI+ refused it.
inline Graphics GraphicsFromDC(HDC hdc) { return CreateOrNull<Graphics>(GdipCreateFromHDC, hdc); }

// GdiplusStartup for the life of the object; Ok() tells whether it started.
class Session {
public:
    Session()
    {
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
            m_token = 0;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        if (m_token)
            Gdiplus::GdiplusShutdown(m_token);
    }
    bool Ok() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

} // namespace fw::gdip
