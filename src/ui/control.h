#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include "base/handles.h"
#include "ui/design.h"
#include "ui/property.h"
#include "ui/twips.h"

namespace ui {

class Form;

// A colour: the control's own default, a system colour (COLOR_ index) or RGB.
struct Color {
    enum class Kind { Default, System, Rgb } How = Kind::Default;
    int SystemIndex = 0;
    COLORREF Value = 0;

    static Color System(int index) { return {Kind::System, index, 0}; }
    static Color FromRgb(int r, int g, int b) { return {Kind::Rgb, 0, RGB(r, g, b)}; }
    COLORREF Resolve(int defaultIndex) const;
};

// A control of a form, made from its row when the form is made, and living as
// long as the form. Each Load of the form gives it a new window, made from its
// row; Unload takes the window away and leaves the object inert, its reads and
// sets failing. What the object holds itself stays from one window to the
// next: its handlers, colours, pointer, tag and password character. What lives
// in the window (text, value, items, place) starts again from the row.
//
// Properties are read and set by name, letter case ignored, through the
// class's property table; every read or set succeeds or fails without
// throwing. Name, Index, TabIndex and Tag answer also without a window.
class Control {
  public:
    Control(Form& form, const ControlRow& row);
    // A control of no row, which makes no window of its own.
    Control(Form& form, std::string name, int index);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual const char* TypeName() const = 0;
    const std::string& Name() const { return name_; }
    std::optional<int> Index() const;
    int TabIndex() const { return row_.TabIndex; }
    HWND Handle() const { return hwnd_; } // borrowed: the form's child window
    Form& Owner() const { return form_; }
    const ControlRow& Row() const { return row_; }

    Got Get(std::string_view name) const noexcept;
    bool Set(std::string_view name, const PropertyValue& value) noexcept;

    // Place and size in twips within the container.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    bool Move(float left, float top, float width, float height);
    bool SetLeft(float twips) { return SetSide(Side::Left, twips); }
    bool SetTop(float twips) { return SetSide(Side::Top, twips); }
    bool SetWidth(float twips) { return SetSide(Side::Width, twips); }
    bool SetHeight(float twips) { return SetSide(Side::Height, twips); }
    bool SetSide(Side side, float twips);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetFocus();

    // The window's text, which is the caption of most controls.
    std::string ReadWindowText() const;
    bool WriteWindowText(const std::string& text);

    // The mouse pointer over the control; nullptr for the class's own.
    void SetCursor(HCURSOR cursor); // borrowed: the caller keeps it alive
    // The control that a window belongs to, of any form.
    static Control* FromHandle(HWND hwnd);

    // Colours; a default colour leaves the system's own.
    void SetBackColor(Color color);
    void SetForeColor(Color color);

    // Called by the form for the messages its child sends it.
    virtual void OnCommand(int code) { (void)code; }
    virtual LRESULT OnNotify(NMHDR* header) {
        (void)header;
        return 0;
    }
    HBRUSH OnCtlColor(HDC dc);

  protected:
    // Makes the control's window in the container; called by each Load of the
    // form. A control that has no window of its own answers true.
    virtual bool Create(HWND parent, int id) = 0;
    // True while the control can be read and set beyond its name: while it
    // has its window.
    virtual bool Live() const { return hwnd_ != nullptr; }
    // The class's own properties; these fall back on the rows every control has.
    virtual Got GetProperty(const PropertyPath& path) const;
    virtual bool SetProperty(const PropertyPath& path, const PropertyValue& value);
    // Messages of the control's own window, seen before the control's class;
    // true when handled, with the result in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        (void)message, (void)wParam, (void)lParam, (void)result;
        return false;
    }
    // Passes a message on to the window's class.
    LRESULT CallClass(UINT message, WPARAM wParam, LPARAM lParam);
    // Whether the window's class takes its texts as wide characters, as the
    // NT family's common controls 6 and all of Wine's classes do: a message
    // passed on in its ANSI form is then translated by the system. Never on
    // the 95 family, whose classes are all ANSI.
    bool WideClass() const { return wideCall_ != nullptr; }
    // Passes a message on to a wide class in its wide form, past the
    // system's translation; 0 when the class is not wide.
    LRESULT CallClassWide(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Pixels of the window below what it shows, as a drop-down combo box has
    // for its list; kept when the control is moved or sized.
    virtual int HiddenHeight() const { return 0; }
    // The colour index a default background stands for.
    virtual int DefaultBackIndex() const { return COLOR_BTNFACE; }

    // Creates the control's window from a row and takes it over.
    bool CreateWindowFor(const char* className, DWORD style, DWORD exStyle, const ControlRow& row,
                         HWND parent, int id, int heightPixels = -1);

  private:
    static PropertyTable<Control> IdentityRows();
    static PropertyTable<Control> WindowRows();
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd);
    bool MovePixels(int left, int top, int width, int height);
    RECT PixelRect() const;

    Form& form_;
    ControlRow row_;
    std::string name_;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    // CallWindowProcW, for a wide class only: looked up at run time, as the
    // 95 family has it only as a stub.
    LRESULT(WINAPI* wideCall_)(WNDPROC, HWND, UINT, WPARAM, LPARAM) = nullptr;
    HCURSOR cursor_ = nullptr;
    Color back_, fore_;
    Brush backBrush_;
    std::string tag_;

    friend class Form;
};

// Keeps a control's window from drawing while it lives, then has it drawn
// once: for a batch of rows or items added in one go.
class RedrawHold {
  public:
    explicit RedrawHold(const Control& control);
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;
    ~RedrawHold();

  private:
    HWND window_; // borrowed
};

// A control class with a table of its properties: T gives its type name as
// T::kTypeName and its rows as T::Properties(); the rows every control has
// come after them.
template <class T> class ControlClass : public Control {
  public:
    using Control::Control;
    const char* TypeName() const override { return T::kTypeName; }

  protected:
    Got GetProperty(const PropertyPath& path) const override {
        if (const Property<T>* row = FindProperty(T::Properties(), path.Key))
            return Live() ? row->Read(static_cast<const T&>(*this), path) : std::nullopt;
        return Control::GetProperty(path);
    }
    bool SetProperty(const PropertyPath& path, const PropertyValue& value) override {
        if (const Property<T>* row = FindProperty(T::Properties(), path.Key))
            return Live() && row->Write(static_cast<T&>(*this), path, value);
        return Control::SetProperty(path, value);
    }
};

} // namespace ui
