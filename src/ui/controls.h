#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

// The standard controls of the control tables: each a thin wrapper of its
// Win32 window class, created from its row by the form.
namespace ui {

class CommandButton : public Control {
  public:
    CommandButton(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "CommandButton"; }
    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    std::string Caption() const { return ReadWindowText(); }
    void Click();

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;

  private:
    bool isDefault_, isCancel_;
};

// A check box with the values 0 cleared, 1 ticked and 2 greyed. A user's
// click toggles between cleared and ticked; a graphical one is drawn as a
// button that stays down while ticked. Click runs when the value changes,
// from the user or from code.
class CheckBox : public Control {
  public:
    CheckBox(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "CheckBox"; }
    int Value() const;
    bool SetValue(int value);
    bool Checked() const { return Value() == 1; }

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;
};

// An option button; the option buttons of one container form a group, of
// which at most one is selected. Selecting one, by the user or from code,
// clears the others and runs its Click.
class OptionButton : public Control {
  public:
    OptionButton(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "OptionButton"; }
    bool Value() const;
    void SetValue(bool selected);

    std::function<void()> OnClick;

    void OnCommand(int code) override;

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;
};

// A single-line text box.
class TextBox : public Control {
  public:
    TextBox(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "TextBox"; }
    std::string Text() const { return ReadWindowText(); }
    bool SetText(const std::string& text) { return WriteWindowText(text); }
    // The character shown in place of each typed one; empty for none.
    std::string PasswordChar() const;
    void SetPasswordChar(const std::string& character);

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;
    int DefaultBackIndex() const override { return COLOR_WINDOW; }

  private:
    char password_ = 0;
};

// A combo box with a text field and a drop-down list of items, numbered from 0.
class ComboBox : public Control {
  public:
    ComboBox(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "ComboBox"; }
    std::string Text() const { return ReadWindowText(); }
    bool SetText(const std::string& text) { return WriteWindowText(text); }
    int ListCount() const;
    std::string List(int index) const;
    bool AddItem(const std::string& text);
    bool RemoveItem(int index);
    void ClearItems();
    int ListIndex() const; // -1 when no item is selected
    bool SetListIndex(int index);
    void SetSelLength(int length);
    int DroppedWidth() const; // pixels

    std::function<void()> OnDropDown;

    void OnCommand(int code) override;

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;
    int DefaultBackIndex() const override { return COLOR_WINDOW; }
    int HiddenHeight() const override { return listHeight_; }

  private:
    int listHeight_ = 0;
};

// A label; an auto-size label fits itself to its caption.
class Label : public Control {
  public:
    Label(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "Label"; }
    std::string Caption() const { return ReadWindowText(); }
    void SetCaption(const std::string& caption);

    std::function<void()> OnClick;
    std::function<void()> OnMouseMove;

    void OnCommand(int code) override;

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;
    bool SetProperty(const std::string& name, const PropertyValue& value) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    void FitToCaption();
    bool autoSize_;
};

// A frame: an etched box, with an optional caption, that holds other controls.
class Frame : public Control {
  public:
    Frame(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "Frame"; }
    static bool RegisterWindowClass();
};

// A picture box showing an icon.
class PictureBox : public Control {
  public:
    PictureBox(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "PictureBox"; }
    void SetIcon(HICON icon); // borrowed: the caller keeps it alive
};

// A horizontal or vertical line; its end points are those of its row.
class Line : public Control {
  public:
    Line(Form& form, const ControlRow& row, HWND parent, int id);
    const char* TypeName() const override { return "Line"; }

  protected:
    std::optional<PropertyValue> GetProperty(const std::string& name) const override;

  private:
    float x1_, y1_, x2_, y2_;
};

} // namespace ui
