#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <windows.h>

#include "ui/handles.h"
#include "ui/twips.h"

namespace ui {

class Form;

// A property value as the settings code and the commands pass it around.
// Numbers convert into one another when a property is set; texts do not turn
// into numbers.
using PropertyValue = std::variant<bool, int, float, std::string>;

std::optional<int> AsInt(const PropertyValue& value);
std::optional<float> AsFloat(const PropertyValue& value);
std::optional<bool> AsBool(const PropertyValue& value);
std::optional<std::string> AsText(const PropertyValue& value);

// A font of a control table; an empty face means the window's default font.
struct FontStyle {
    const char* Face = nullptr;
    float Points = 0;
    bool Bold = false;
    bool Underline = false;
};

// The default font of every window: "MS Sans Serif" 8.25 pt.
inline constexpr FontStyle kDefaultFont{};

// A colour: the control's own default, a system colour (COLOR_ index) or RGB.
struct Color {
    enum class Kind { Default, System, Rgb } How = Kind::Default;
    int SystemIndex = 0;
    COLORREF Value = 0;

    static Color System(int index) { return {Kind::System, index, 0}; }
    static Color FromRgb(int r, int g, int b) { return {Kind::Rgb, 0, RGB(r, g, b)}; }
    COLORREF Resolve(int defaultIndex) const;
};

enum class ControlType {
    CommandButton,
    CheckBox,
    OptionButton,
    TextBox,
    ComboBox,
    Label,
    Frame,
    PictureBox,
    Line,
    ListView,
};

// The type name a control reports, as the settings walk compares it.
const char* TypeNameOf(ControlType type);

// Options of a row beyond the columns of a control table.
enum RowOption : unsigned {
    kDefaultButton = 1, // the button that Enter presses
    kCancelButton = 2,  // the button that Esc presses
    kGraphical = 4,     // a check box drawn as a button that stays down
    kAutoSize = 8,      // a label that sizes itself to its caption
    kNoBorder = 16,     // a picture box without its sunken border
    kDisabled = 32,     // created disabled
};

// One row of a window's control table. Places and sizes are twips within the
// container, which is the window unless the row names a frame. A line runs
// from (Left, Top) to (Left + Width, Top + Height).
struct ControlRow {
    ControlType Type;
    const char* Name;
    const char* Caption; // the caption, the initial text, or the list view's column header
    float Left, Top, Width, Height;
    FontStyle Font;
    const char* Tooltip; // nullptr: none
    int TabIndex;
    unsigned Options = 0;
    const char* Container = nullptr; // the frame that holds the control
    int Index = -1;                  // position in a control array; -1 for a single control
};

// A control of a form. It reads and sets its properties by name, letter case
// ignored; every read or set succeeds or fails without throwing. The window is
// a child of the form and is destroyed with it; the object stays, inert, until
// the form loads again or goes.
class Control {
  public:
    Control(Form& form, std::string name, int index);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual const char* TypeName() const = 0;
    const std::string& Name() const { return name_; }
    std::optional<int> Index() const;
    int TabIndex() const { return tabIndex_; }
    HWND Handle() const { return hwnd_; } // borrowed: the form's child window
    Form& Owner() const { return form_; }

    std::optional<PropertyValue> Get(std::string_view name) const noexcept;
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
    // Property names arrive in lower case.
    virtual std::optional<PropertyValue> GetProperty(const std::string& name) const;
    virtual bool SetProperty(const std::string& name, const PropertyValue& value);
    // Messages of the control's own window, seen before the control's class;
    // true when handled, with the result in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        (void)message, (void)wParam, (void)lParam, (void)result;
        return false;
    }
    // Pixels of the window below what it shows, as a drop-down combo box has
    // for its list; kept when the control is moved or sized.
    virtual int HiddenHeight() const { return 0; }
    // The colour index a default background stands for.
    virtual int DefaultBackIndex() const { return COLOR_BTNFACE; }

    // Creates the control's window from its row and takes it over.
    bool CreateWindowFor(const char* className, DWORD style, DWORD exStyle, const ControlRow& row,
                         HWND parent, int id, int heightPixels = -1);
    void Attach(HWND hwnd);
    std::string ReadWindowText() const;
    bool WriteWindowText(const std::string& text);

  private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool MovePixels(int left, int top, int width, int height);
    RECT PixelRect() const;

    Form& form_;
    std::string name_;
    int index_;
    int tabIndex_ = 0;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    HCURSOR cursor_ = nullptr;
    Color back_, fore_;
    Brush backBrush_;

    friend class Form;
};

} // namespace ui
