#pragma once
#include <functional>

#include <windows.h>

// Runs a step of a test inside the next modal loop of this thread: a thread
// timer's message comes through every message loop, the modal one included.
// A window that is still open once the step's messages are handled is closed
// (and the rescue recorded), so that a failing test cannot hang. One at a time.
class ModalStep {
  public:
    ModalStep(std::function<HWND()> window, std::function<void()> step) {
        window_ = std::move(window);
        step_ = std::move(step);
        rescued_ = false;
        stepTimer_ = SetTimer(nullptr, 0, 1, &ModalStep::RunStep);
    }
    ~ModalStep() {
        KillTimer(nullptr, stepTimer_);
        KillTimer(nullptr, rescueTimer_);
        window_ = nullptr;
        step_ = nullptr;
    }
    ModalStep(const ModalStep&) = delete;
    ModalStep& operator=(const ModalStep&) = delete;

    // Whether the window had to be closed after the step.
    bool Rescued() const { return rescued_; }

  private:
    // Timer messages come only when no other message waits, so the rescue
    // looks after everything the step posted has been handled.
    static void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (auto step = std::move(step_))
            step();
        rescueTimer_ = SetTimer(nullptr, 0, 1, &ModalStep::Rescue);
    }
    static void CALLBACK Rescue(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (HWND open = window_ ? window_() : nullptr) {
            rescued_ = true;
            PostMessageA(open, WM_CLOSE, 0, 0);
        }
    }

    static inline std::function<HWND()> window_;
    static inline std::function<void()> step_;
    static inline bool rescued_ = false;
    static inline UINT_PTR stepTimer_ = 0, rescueTimer_ = 0;
};
