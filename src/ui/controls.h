#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

// The standard controls of the control tables: each a thin wrapper of its
// Win32 window class, made from its row by the form, with its own properties
// in one table.
namespace ui {

class CommandButton : public ControlClass<CommandButton> {
  public:
    static constexpr const char* kTypeName = "CommandButton";
    static PropertyTable<CommandButton> Properties();

    CommandButton(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    bool IsDefault() const { return (Row().Options & kDefaultButton) != 0; }
    bool IsCancel() const { return (Row().Options & kCancelButton) != 0; }
    std::string Caption() const { return ReadWindowText(); }
    void Click();

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    bool Create(HWND parent, int id) override;
};

// A check box with the values 0 cleared, 1 ticked and 2 greyed. A user's
// click toggles between cleared and ticked; a graphical one is drawn as a
// button that stays down while ticked. Click runs when the value changes,
// from the user or from code.
class CheckBox : public ControlClass<CheckBox> {
  public:
    static constexpr const char* kTypeName = "CheckBox";
    static PropertyTable<CheckBox> Properties();

    CheckBox(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    int Value() const;
    bool SetValue(int value);
    bool Checked() const { return Value() == 1; }

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    bool Create(HWND parent, int id) override;
};

// An option button; the option buttons of one container form a group, of
// which at most one is selected. Selecting one, by the user or from code,
// clears the others and runs its Click.
class OptionButton : public ControlClass<OptionButton> {
  public:
    static constexpr const char* kTypeName = "OptionButton";
    static PropertyTable<OptionButton> Properties();

    OptionButton(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    bool Value() const;
    void SetValue(bool selected);

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    bool Create(HWND parent, int id) override;
};

// A single-line text box.
class TextBox : public ControlClass<TextBox> {
  public:
    static constexpr const char* kTypeName = "TextBox";
    static PropertyTable<TextBox> Properties();

    TextBox(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    std::string Text() const { return ReadWindowText(); }
    bool SetText(const std::string& text) { return WriteWindowText(text); }
    // The character shown in place of each typed one; empty for none.
    std::string PasswordChar() const;
    void SetPasswordChar(const std::string& character);
    // Selects that many characters from the start of the selection.
    bool SetSelLength(int length);

  protected:
    bool Create(HWND parent, int id) override;
    int DefaultBackIndex() const override { return COLOR_WINDOW; }

  private:
    char password_ = 0;
};

// A combo box with a text field and a drop-down list of items, numbered from 0.
class ComboBox : public ControlClass<ComboBox> {
  public:
    static constexpr const char* kTypeName = "ComboBox";
    static PropertyTable<ComboBox> Properties();

    ComboBox(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    std::string Text() const { return ReadWindowText(); }
    bool SetText(const std::string& text) { return WriteWindowText(text); }
    int ListCount() const;
    std::string List(int index) const;
    std::vector<std::string> Items() const;
    bool AddItem(const std::string& text);
    // Appends the items in one go: the list's storage is set aside once and it
    // is not redrawn for each, so that thousands still load at once.
    void AddItems(const std::vector<std::string>& items);
    bool RemoveItem(int index);
    void ClearItems();
    int ListIndex() const; // -1 when no item is selected
    bool SetListIndex(int index);
    // Selects that many characters of the text field from the start of its selection.
    bool SetSelLength(int length);
    int DroppedWidth() const; // pixels
    bool SetDroppedWidth(int pixels);

    std::function<void()> OnDropDown;

    void OnCommand(int code) override;

  protected:
    bool Create(HWND parent, int id) override;
    int DefaultBackIndex() const override { return COLOR_WINDOW; }
    int HiddenHeight() const override { return listHeight_; }

  private:
    std::string WideItem(int index) const;

    int listHeight_ = 0;
};

// A label; an auto-size label fits itself to its caption whenever it changes.
class Label : public ControlClass<Label> {
  public:
    static constexpr const char* kTypeName = "Label";
    static PropertyTable<Label> Properties();

    Label(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    std::string Caption() const { return ReadWindowText(); }
    void SetCaption(const std::string& caption) { WriteWindowText(caption); }
    bool AutoSize() const { return (Row().Options & kAutoSize) != 0; }

    std::function<void()> OnClick;
    std::function<void()> OnMouseMove;

    void OnCommand(int code) override;

  protected:
    bool Create(HWND parent, int id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    void FitToCaption();
};

// A frame: an etched box, with an optional caption, that holds other controls.
class Frame : public ControlClass<Frame> {
  public:
    static constexpr const char* kTypeName = "Frame";
    static PropertyTable<Frame> Properties();

    Frame(Form& form, const ControlRow& row) : ControlClass(form, row) {}

  protected:
    bool Create(HWND parent, int id) override;
};

// A picture box showing an icon.
class PictureBox : public ControlClass<PictureBox> {
  public:
    static constexpr const char* kTypeName = "PictureBox";
    static PropertyTable<PictureBox> Properties() { return {}; }

    PictureBox(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    void SetIcon(HICON icon); // borrowed: the caller keeps it alive

  protected:
    bool Create(HWND parent, int id) override;
};

// A horizontal or vertical line; its end points are those of its row.
class Line : public ControlClass<Line> {
  public:
    static constexpr const char* kTypeName = "Line";
    static PropertyTable<Line> Properties();

    Line(Form& form, const ControlRow& row) : ControlClass(form, row) {}
    float X1() const { return Row().Left; }
    float Y1() const { return Row().Top; }
    float X2() const { return Row().Left + Row().Width; }
    float Y2() const { return Row().Top + Row().Height; }

  protected:
    bool Create(HWND parent, int id) override;
};

// The widest of the texts in pixels, in the font of the window's DC.
int WidestText(HWND window, const std::vector<std::string>& texts);

} // namespace ui
