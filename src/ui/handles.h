#pragma once
#include <cstdint>
#include <utility>

#include <windows.h>

#include <objbase.h>

namespace ui {

// An owned GDI object (font, brush, bitmap): deleted when it goes.
template <class H> class GdiObject {
  public:
    GdiObject() = default;
    explicit GdiObject(H h) : h_(h) {}
    GdiObject(GdiObject&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { Reset(); }

    H Get() const { return h_; } // borrowed: still owned here
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(H h = nullptr) {
        if (h_)
            DeleteObject(h_);
        h_ = h;
    }

  private:
    H h_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;

// An owned icon, loaded without LR_SHARED: destroyed when it goes.
class Icon {
  public:
    Icon() = default;
    explicit Icon(HICON h) : h_(h) {}
    Icon(Icon&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Icon& operator=(Icon&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
    ~Icon() { Reset(); }

    HICON Get() const { return h_; } // borrowed: still owned here
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(HICON h = nullptr) {
        if (h_)
            DestroyIcon(h_);
        h_ = h;
    }

  private:
    HICON h_ = nullptr;
};

// An owned handle of any other kind, released by Release when it goes. Empty
// is the value that means no handle (nullptr, or -1 for INVALID_HANDLE_VALUE).
template <class H, auto Release, std::intptr_t Empty = 0> class Owned {
  public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, None())) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, None());
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(); }

    H Get() const { return h_; } // borrowed: still owned here
    explicit operator bool() const { return h_ != None(); }
    void Reset(H h = None()) {
        if (h_ != None())
            Release(h_);
        h_ = h;
    }

  private:
    static H None() { return reinterpret_cast<H>(Empty); }
    H h_ = None();
};

using FindHandle = Owned<HANDLE, FindClose, -1>;                 // FindFirstFileA's search
using HookHandle = Owned<HHOOK, UnhookWindowsHookEx>;            // SetWindowsHookExA's hook
template <class T> using ShellMemory = Owned<T*, CoTaskMemFree>; // from the shell's allocator

} // namespace ui
