#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <windows.h>

#include "base/handles.h"
#include "ui/control.h"
#include "ui/design.h"
#include "ui/twips.h"

namespace ui {

// A top-level window created from its design. The control objects are made
// with the form, one per row, and live as long as it does, so that a window
// can take references to them once. Load creates the window hidden with the
// controls' windows and runs OnLoad; Show and ShowModal show it, loading it
// first when needed; closing it (close box or Unload) runs OnUnload and
// destroys the windows, leaving the controls inert until the next Load. A
// form can be loaded any number of times. Places and sizes are twips of the
// outer window.
class Form {
  public:
    explicit Form(FormDesign design, Form* owner = nullptr);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool Load();
    bool Loaded() const { return hwnd_ != nullptr; }
    void Show();
    // Shows the form and returns once it is closed; the owner is disabled meanwhile.
    void ShowModal();
    void Unload();
    HWND Handle() const { return hwnd_; } // borrowed: destroyed by Unload

    // Ends the message loop when the form's window goes.
    void SetQuitOnClose(bool quit) { quitOnClose_ = quit; }

    const std::string& Name() const { return name_; }
    std::string Tag;

    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    std::string Caption() const;
    bool SetCaption(const std::string& caption);
    float ScaleWidth() const; // the client area
    float ScaleHeight() const;
    // Moving or sizing fails while the form is minimised or maximised.
    bool SetLeft(float twips) { return SetSide(Side::Left, twips); }
    bool SetTop(float twips) { return SetSide(Side::Top, twips); }
    bool SetWidth(float twips) { return SetSide(Side::Width, twips); }
    bool SetHeight(float twips) { return SetSide(Side::Height, twips); }
    bool SetSide(Side side, float twips);
    // 0 normal, 1 minimised, 2 maximised; a hidden form takes it when shown.
    int WindowState() const;
    bool SetWindowState(int state);

    Got Get(std::string_view name) const noexcept;
    bool Set(std::string_view name, const PropertyValue& value) noexcept;

    // The controls by position from 0, in the order of the design.
    std::size_t ControlCount() const { return controls_.size(); }
    Control& ControlAt(std::size_t position) const { return *controls_[position]; }
    // The control of that name and index; nullptr when there is none.
    Control* Find(std::string_view name, int index = -1) const;
    // The control of that name, index and class. Code asks only for controls
    // of its design: one that is missing, or of another class, stops the
    // program with its name.
    template <class T = Control> T& Get(std::string_view name, int index = -1) const {
        Control& control = Require(name, index);
        if constexpr (std::is_same_v<T, Control>) {
            return control;
        } else {
            if (auto* typed = dynamic_cast<T*>(&control))
                return *typed;
            WrongClass(control, T::kTypeName);
        }
    }
    // Adds a control made elsewhere at the end of the collection, in the
    // form itself; a loaded form gives it its window at once.
    Control& Adopt(std::unique_ptr<Control> control);

    // The font of a control table, made once per form.
    HFONT FontFor(const FontStyle& design);
    Control* ControlOf(HWND hwnd) const;

    std::function<void()> OnLoad;
    std::function<void()> OnResize;
    std::function<void()> OnUnload;

  private:
    Control& Require(std::string_view name, int index) const;
    [[noreturn]] void WrongClass(const Control& control, const char* asked) const;
    void PlanControls();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateControls();
    void OrderTabStops();
    void AddTooltip(HWND control, const char* text);
    void FocusFirst();
    Control* DefaultButton() const;
    Control* CancelButton() const;
    bool MoveOuter(int left, int top, int width, int height);
    RECT OuterRect() const;

    FormDesign design_;
    Form* owner_;
    std::string name_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr; // a child of the form, destroyed with it
    HWND lastFocus_ = nullptr;
    bool quitOnClose_ = false;
    bool shown_ = false;
    bool modal_ = false;
    bool ready_ = false; // the controls have their windows
    bool unloading_ = false;
    int pendingState_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    // For each control its container's position, or -1 for the form itself;
    // and the order of creation, which puts every container before what it holds.
    std::vector<int> containers_;
    std::vector<std::size_t> creation_;
    std::vector<std::pair<FontStyle, Font>> fonts_;
    Icon bigIcon_, smallIcon_;
};

// Lets a form handle its keyboard navigation (Tab, Enter, Esc) for a message
// of the loop; true when the message was taken.
bool TranslateFormMessage(MSG& message);

// The program's message loop, until WM_QUIT; returns its exit code.
int RunMessageLoop();

} // namespace ui
