#pragma once
#include <utility>

#include <windows.h>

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

} // namespace ui
