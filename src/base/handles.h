#pragma once
#include <type_traits>
#include <utility>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

// Handles of the system that are ours to give back. Owned holds one and gives
// it back with its release function when it goes; a handle it merely lends
// out (Get) stays owned here. Some releases need a second value, the context
// the handle was taken from (the window of a DC, the DC of a selection).

// The value that stands for no handle: most functions answer NULL, the file
// and search functions INVALID_HANDLE_VALUE.
enum class NoHandle { Null, MinusOne };

struct NoContext {};

template <class H, auto Free, NoHandle None = NoHandle::Null, class Context = NoContext>
class Owned {
  public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    Owned(Context context, H h) : h_(h), context_(context) {}
    Owned(Owned&& other) noexcept
        : h_(std::exchange(other.h_, Empty())), context_(other.context_) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            h_ = std::exchange(other.h_, Empty());
            context_ = other.context_;
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(); }

    static H Empty() {
        if constexpr (None == NoHandle::Null)
            return nullptr;
        else
            return reinterpret_cast<H>(-1);
    }

    H Get() const { return h_; } // borrowed: still owned here
    explicit operator bool() const { return h_ != Empty(); }
    void Reset(H h = Empty()) {
        if (h_ != Empty()) {
            if constexpr (std::is_same_v<Context, NoContext>)
                Free(h_);
            else
                Free(context_, h_);
        }
        h_ = h;
    }
    // Hands the handle over to the caller, who then gives it back.
    H Release() { return std::exchange(h_, Empty()); }

  private:
    H h_ = Empty();
    [[no_unique_address]] Context context_{};
};

using KernelHandle = Owned<HANDLE, CloseHandle>;                   // processes, threads, events
using FileHandle = Owned<HANDLE, CloseHandle, NoHandle::MinusOne>; // CreateFileA
using FindHandle = Owned<HANDLE, FindClose, NoHandle::MinusOne>;   // FindFirstFileA
using ModuleHandle = Owned<HMODULE, FreeLibrary>;                  // LoadLibraryA
using HookHandle = Owned<HHOOK, UnhookWindowsHookEx>;              // SetWindowsHookExA
using DroppedFiles = Owned<HDROP, DragFinish>;                     // WM_DROPFILES
template <class T> using ShellMemory = Owned<T*, CoTaskMemFree>;   // the shell's allocator
template <class T> using LocalMemory = Owned<T*, LocalFree>;       // FormatMessageA's buffer
template <class H> using GdiObject = Owned<H, DeleteObject>;
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Icon = Owned<HICON, DestroyIcon>; // loaded without LR_SHARED
// A DC of a window (GetDC), given back to that window.
using WindowDC = Owned<HDC, ReleaseDC, NoHandle::Null, HWND>;
// The object a DC held before SelectObject, put back into that DC.
using SelectedObject = Owned<HGDIOBJ, SelectObject, NoHandle::Null, HDC>;
