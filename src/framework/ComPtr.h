// A move-only owner of one COM interface reference.
#pragma once

#include <unknwn.h>

#include <utility>

namespace fw {

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    // Takes over a reference the caller already owns (no AddRef).
    explicit ComPtr(T* p) noexcept : m_p(p) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_p(other.release()) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~ComPtr() { reset(); }

    // A new owner of `p` with a reference of its own.
    static ComPtr AddRefOf(T* p) noexcept
    {
        if (p)
            p->AddRef();
        return ComPtr(p);
    }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // Gives up the reference without releasing it.
    T* release() noexcept { return std::exchange(m_p, nullptr); }

    void reset(T* p = nullptr) noexcept
    {
        T* old = std::exchange(m_p, p);
        if (old)
            old->Release();
    }

    // Address for functions that return an interface through a pointer; the old one is released first.
    T** put() noexcept
    {
        reset();
        return &m_p;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    // The same object's interface U, or an empty owner.
    template <typename U>
    ComPtr<U> As(REFIID iid) const noexcept
    {
        ComPtr<U> other;
        if (m_p)
            m_p->QueryInterface(iid, other.put_void());
        return other;
    }

private:
    T* m_p = nullptr;
};

// The reference count of a COM object whose lifetime its owner decides (a member
// or an object the owner deletes): AddRef and Release only count, and reaching
// zero deletes nothing.
class OwnerHeldRefCount {
public:
    ULONG AddRef() noexcept { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG Release() noexcept { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }
    ULONG Count() const noexcept { return static_cast<ULONG>(m_refs); }

private:
    LONG m_refs = 0;
};

} // namespace fw
