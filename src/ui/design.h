#pragma once
#include <string>
#include <vector>

// A window as its design describes it: the form's own values and one row per
// control, in the order of the form's control collection.
namespace ui {

// A font of a control table; an empty face means the window's default font.
struct FontStyle {
    const char* Face = nullptr;
    float Points = 0;
    bool Bold = false;
    bool Underline = false;
};

// The default font of every window: "MS Sans Serif" 8.25 pt.
inline constexpr FontStyle kDefaultFont{};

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

    // The row placed in a frame: row.In("Frame2").
    constexpr ControlRow In(const char* frame) const {
        ControlRow row = *this;
        row.Container = frame;
        return row;
    }
    // The row as member of a control array: row.At(2).
    constexpr ControlRow At(int index) const {
        ControlRow row = *this;
        row.Index = index;
        return row;
    }
};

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

// Stops the program with the message: for a fault of the program itself,
// such as a design naming a frame it lacks or code asking for a control that
// does not exist, which no user can mend and no caller should go on after.
[[noreturn]] void ProgrammerError(const std::string& message);

} // namespace ui
