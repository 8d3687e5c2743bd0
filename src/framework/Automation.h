// Owners of the two automation values that must be freed by the system's own
// functions: a BSTR (SysFreeString) and a VARIANT (VariantClear). Move-only, like
// the handle holders.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

namespace fw {

class Bstr {
public:
    Bstr() noexcept = default;
    // A copy of `text` (embedded NULs kept); empty when memory ran out.
    explicit Bstr(std::wstring_view text)
        : m_s(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : m_s(other.release()) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~Bstr() { reset(); }

    BSTR get() const noexcept { return m_s; }
    explicit operator bool() const noexcept { return m_s != nullptr; }
    BSTR release() noexcept { return std::exchange(m_s, nullptr); }
    void reset(BSTR s = nullptr) noexcept
    {
        if (BSTR old = std::exchange(m_s, s))
            ::SysFreeString(old);
    }
    // For an out-parameter: frees what was held first.
    BSTR* put() noexcept
    {
        reset();
        return &m_s;
    }
    // The text, by its recorded length; empty for a null BSTR.
    std::wstring Text() const { return m_s ? std::wstring(m_s, ::SysStringLen(m_s)) : std::wstring(); }

private:
    BSTR m_s = nullptr;
};

class Variant {
public:
    Variant() noexcept { ::VariantInit(&m_v); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&m_v); }

    VARIANT* get() noexcept { return &m_v; }
    const VARIANT& value() const noexcept { return m_v; }
    // For an out-parameter: clears what was held first.
    VARIANT* put() noexcept
    {
        ::VariantClear(&m_v);
        return &m_v;
    }
    // The text of a VT_BSTR value; empty for anything else.
    std::wstring Text() const
    {
        if (m_v.vt != VT_BSTR || !m_v.bstrVal)
            return {};
        return std::wstring(m_v.bstrVal, ::SysStringLen(m_v.bstrVal));
    }

private:
    VARIANT m_v;
};

} // namespace fw
