#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "ui/twips.h"
#include "ui/control.h"
#include "ui/handles.h"

namespace ui {

enum class BorderStyle { Sizable, FixedDialog };

// Everything a form is made of, as its design describes it.
struct FormDesign {
    const char* Name;
    const char* Caption;
    float ClientWidth, ClientHeight; // twips
    BorderStyle Border = BorderStyle::Sizable;
    bool MinButton = true;
    bool MaxButton = true;
    int IconResource = 0; // 0: no icon of its own
    // In the order of the form's control collection, which the settings walk
    // follows.
    std::vector<ControlRow> Controls;
};

// A top-level window created from its design. Load creates the window hidden
// with its controls and runs OnLoad; Show and ShowModal show it, loading it
// first when needed; closing it (close box or Unload) runs OnUnload and
// destroys the window. Places and sizes are twips of the outer window.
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

    std::optional<PropertyValue> Get(std::string_view name) const noexcept;
    bool Set(std::string_view name, const PropertyValue& value) noexcept;

    // The controls by position from 0, in the order of the design.
    std::size_t ControlCount() const { return controls_.size(); }
    Control& ControlAt(std::size_t position) const { return *controls_[position]; }
    Control* Find(std::string_view name, int index = -1) const;
    template <class T> T& Get(std::string_view name, int index = -1) const {
        return dynamic_cast<T&>(*Find(name, index));
    }
    // Adds a control made elsewhere at the end of the collection.
    Control& Adopt(std::unique_ptr<Control> control);

    // The font of a control table, made once per form.
    HFONT FontFor(const FontStyle& design);
    Control* ControlOf(HWND hwnd) const;

    std::function<void()> OnLoad;
    std::function<void()> OnResize;
    std::function<void()> OnUnload;

  private:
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
    bool ready_ = false; // the controls exist
    bool unloading_ = false;
    int pendingState_ = 0;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::pair<FontStyle, Font>> fonts_;
    Icon bigIcon_, smallIcon_;
};

// Lets a form handle its keyboard navigation (Tab, Enter, Esc) for a message
// of the loop; true when the message was taken.
bool TranslateFormMessage(MSG& message);

// The program's message loop, until WM_QUIT; returns its exit code.
int RunMessageLoop();

} // namespace ui
