// Move-only owners for Win32 handles. `CloseWith<Close>` owns one handle and
// releases it with `Close` (the type of the handle is the type Close takes);
// borrowing code takes the raw value through get() and never frees it.
#pragma once

#include <windows.h>

#include <utility>

namespace fw {

// What an empty holder holds: most handles are null; files and searches report
// failure with INVALID_HANDLE_VALUE instead.
enum class NoHandle { Null, MinusOne };

namespace detail {
template <typename Function>
struct HandleOf;
template <typename Result, typename Handle>
struct HandleOf<Result (*)(Handle)> {
    using type = Handle;
};
template <typename Result, typename Handle>
struct HandleOf<Result (*)(Handle) noexcept> {
    using type = Handle;
};
} // namespace detail

template <auto Close, NoHandle Empty = NoHandle::Null>
class CloseWith {
public:
    using Handle = typename detail::HandleOf<decltype(Close)>::type;

    static Handle Invalid() noexcept
    {
        if constexpr (Empty == NoHandle::MinusOne)
            return INVALID_HANDLE_VALUE;
        else
            return Handle{};
    }

    CloseWith() noexcept = default;
    explicit CloseWith(Handle h) noexcept : m_h(h) {}
    CloseWith(const CloseWith&) = delete;
    CloseWith& operator=(const CloseWith&) = delete;
    CloseWith(CloseWith&& other) noexcept : m_h(other.release()) {}
    CloseWith& operator=(CloseWith&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~CloseWith() { reset(); }

    Handle get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Invalid(); }

    // Gives up ownership without closing.
    Handle release() noexcept { return std::exchange(m_h, Invalid()); }

    void reset(Handle h = Invalid()) noexcept
    {
        Handle old = std::exchange(m_h, h);
        if (old != Invalid())
            Close(old);
    }

    // Address for functions that return a handle through a pointer; the old one is closed first.
    Handle* put() noexcept
    {
        reset();
        return &m_h;
    }

private:
    Handle m_h = Invalid();
};

// DeleteObject for one kind of GDI object, so that a holder knows what it holds.
template <typename GdiHandle>
void DeleteGdiObject(GdiHandle object) noexcept
{
    ::DeleteObject(object);
}

using ScopedHandle = CloseWith<&::CloseHandle>;
// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null.
using ScopedFile = CloseWith<&::CloseHandle, NoHandle::MinusOne>;
using ScopedFind = CloseWith<&::FindClose, NoHandle::MinusOne>;
using ScopedRegKey = CloseWith<&::RegCloseKey>;
// Only for icons this code created (LoadImage without LR_SHARED, CreateIcon...),
// never for shared ones from LoadIcon.
using ScopedIcon = CloseWith<&::DestroyIcon>;
using ScopedMenu = CloseWith<&::DestroyMenu>;
// GlobalFree, for memory not handed to a stream that frees it itself.
using ScopedGlobal = CloseWith<&::GlobalFree>;
// GDI objects this code created; never one still selected into a DC.
using Bitmap = CloseWith<&DeleteGdiObject<HBITMAP>>;
using Brush = CloseWith<&DeleteGdiObject<HBRUSH>>;
using Font = CloseWith<&DeleteGdiObject<HFONT>>;

} // namespace fw
