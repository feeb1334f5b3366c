#include "ui/controls.h"

#include "ui/form.h"
#include "ui/twips.h"

namespace ui {

// --- CommandButton ---

CommandButton::CommandButton(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index), isDefault_((row.Options & kDefaultButton) != 0),
      isCancel_((row.Options & kCancelButton) != 0) {
    CreateWindowFor("BUTTON", WS_TABSTOP | (isDefault_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, row,
                    parent, id);
}

void CommandButton::Click() {
    if (OnClick)
        OnClick();
}

void CommandButton::OnCommand(int code) {
    if (code == BN_CLICKED)
        Click();
}

std::optional<PropertyValue> CommandButton::GetProperty(const std::string& name) const {
    if (name == "caption")
        return Caption();
    if (name == "default")
        return isDefault_;
    if (name == "cancel")
        return isCancel_;
    return Control::GetProperty(name);
}

bool CommandButton::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "caption") {
        const auto text = AsText(value);
        return text && WriteWindowText(*text);
    }
    return Control::SetProperty(name, value);
}

// --- CheckBox ---

CheckBox::CheckBox(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    // BS_3STATE: the system draws all three values and leaves the changes to us.
    CreateWindowFor("BUTTON",
                    WS_TABSTOP | BS_3STATE | ((row.Options & kGraphical) ? BS_PUSHLIKE : 0), 0, row,
                    parent, id);
}

int CheckBox::Value() const {
    if (!Handle())
        return 0;
    switch (SendMessageA(Handle(), BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
        return 1;
    case BST_INDETERMINATE:
        return 2;
    default:
        return 0;
    }
}

bool CheckBox::SetValue(int value) {
    if (!Handle() || value < 0 || value > 2)
        return false;
    if (value == Value())
        return true;
    static constexpr WPARAM kStates[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};
    SendMessageA(Handle(), BM_SETCHECK, kStates[value], 0);
    if (OnClick)
        OnClick();
    return true;
}

void CheckBox::OnCommand(int code) {
    if (code == BN_CLICKED)
        SetValue(Value() == 1 ? 0 : 1);
}

std::optional<PropertyValue> CheckBox::GetProperty(const std::string& name) const {
    if (name == "value")
        return Handle() ? std::optional<PropertyValue>(Value()) : std::nullopt;
    if (name == "caption")
        return ReadWindowText();
    return Control::GetProperty(name);
}

bool CheckBox::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "value") {
        if (std::holds_alternative<std::string>(value))
            return false;
        const auto number = AsInt(value);
        return number && SetValue(*number);
    }
    if (name == "caption") {
        const auto text = AsText(value);
        return text && WriteWindowText(*text);
    }
    return Control::SetProperty(name, value);
}

// --- OptionButton ---

OptionButton::OptionButton(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    CreateWindowFor("BUTTON", WS_TABSTOP | BS_RADIOBUTTON, 0, row, parent, id);
}

bool OptionButton::Value() const {
    return Handle() && SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionButton::SetValue(bool selected) {
    if (!Handle())
        return;
    if (!selected) {
        SendMessageA(Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
        return;
    }
    if (Value())
        return;
    const HWND container = GetParent(Handle());
    for (std::size_t i = 0; i < Owner().ControlCount(); ++i) {
        auto* other = dynamic_cast<OptionButton*>(&Owner().ControlAt(i));
        if (other && other != this && other->Handle() && GetParent(other->Handle()) == container)
            SendMessageA(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(Handle(), BM_SETCHECK, BST_CHECKED, 0);
    if (OnClick)
        OnClick();
}

void OptionButton::OnCommand(int code) {
    if (code == BN_CLICKED)
        SetValue(true);
}

std::optional<PropertyValue> OptionButton::GetProperty(const std::string& name) const {
    if (name == "value")
        return Handle() ? std::optional<PropertyValue>(Value()) : std::nullopt;
    if (name == "caption")
        return ReadWindowText();
    return Control::GetProperty(name);
}

bool OptionButton::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "value") {
        if (!Handle() || std::holds_alternative<std::string>(value))
            return false;
        const auto on = AsBool(value);
        if (!on)
            return false;
        SetValue(*on);
        return true;
    }
    if (name == "caption") {
        const auto text = AsText(value);
        return text && WriteWindowText(*text);
    }
    return Control::SetProperty(name, value);
}

// --- TextBox ---

TextBox::TextBox(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    CreateWindowFor("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, row, parent,
                    id);
}

std::string TextBox::PasswordChar() const {
    return password_ ? std::string(1, password_) : std::string();
}

void TextBox::SetPasswordChar(const std::string& character) {
    password_ = character.empty() ? 0 : character[0];
    if (Handle()) {
        SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(password_), 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

std::optional<PropertyValue> TextBox::GetProperty(const std::string& name) const {
    if (name == "text")
        return Handle() ? std::optional<PropertyValue>(Text()) : std::nullopt;
    if (name == "passwordchar")
        return PasswordChar();
    return Control::GetProperty(name);
}

bool TextBox::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "text") {
        const auto text = AsText(value);
        return text && SetText(*text);
    }
    if (name == "passwordchar") {
        const auto text = AsText(value);
        if (!text || text->size() > 1)
            return false;
        SetPasswordChar(*text);
        return true;
    }
    if (name == "sellength") {
        const auto length = AsInt(value);
        if (!length || !Handle())
            return false;
        DWORD start = 0;
        SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        SendMessageA(Handle(), EM_SETSEL, start, start + *length);
        return true;
    }
    return Control::SetProperty(name, value);
}

// --- ComboBox ---

namespace {

// Rows of the drop-down list below the text field, as the created height
// of a drop-down combo box includes its list.
constexpr int kDropDownRows = 12;

} // namespace

ComboBox::ComboBox(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    const int closed = TwipsToPixelsY(row.Height);
    listHeight_ = closed * kDropDownRows;
    CreateWindowFor("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, row,
                    parent, id, closed + listHeight_);
}

int ComboBox::ListCount() const {
    if (!Handle())
        return 0;
    const LRESULT n = SendMessageA(Handle(), CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
}

std::string ComboBox::List(int index) const {
    if (!Handle())
        return {};
    const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT n =
        SendMessageA(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(n == CB_ERR ? 0 : static_cast<std::size_t>(n));
    return text;
}

bool ComboBox::AddItem(const std::string& text) {
    if (!Handle())
        return false;
    const LRESULT at =
        SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return at != CB_ERR && at != CB_ERRSPACE;
}

bool ComboBox::RemoveItem(int index) {
    return Handle() && SendMessageA(Handle(), CB_DELETESTRING, index, 0) != CB_ERR;
}

void ComboBox::ClearItems() {
    if (Handle())
        SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
}

int ComboBox::ListIndex() const {
    if (!Handle())
        return -1;
    const LRESULT index = SendMessageA(Handle(), CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

bool ComboBox::SetListIndex(int index) {
    if (!Handle() || index < -1 || index >= ListCount())
        return false;
    SendMessageA(Handle(), CB_SETCURSEL, index, 0);
    return true;
}

void ComboBox::SetSelLength(int length) {
    if (!Handle())
        return;
    DWORD start = 0;
    SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + length));
}

int ComboBox::DroppedWidth() const {
    if (!Handle())
        return 0;
    const LRESULT width = SendMessageA(Handle(), CB_GETDROPPEDWIDTH, 0, 0);
    return width == CB_ERR ? 0 : static_cast<int>(width);
}

void ComboBox::OnCommand(int code) {
    if (code == CBN_DROPDOWN && OnDropDown)
        OnDropDown();
}

std::optional<PropertyValue> ComboBox::GetProperty(const std::string& name) const {
    if (name == "text")
        return Handle() ? std::optional<PropertyValue>(Text()) : std::nullopt;
    if (name == "listcount")
        return ListCount();
    if (name == "listindex")
        return ListIndex();
    return Control::GetProperty(name);
}

bool ComboBox::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "text") {
        const auto text = AsText(value);
        return text && SetText(*text);
    }
    if (name == "listindex") {
        const auto index = AsInt(value);
        return index && SetListIndex(*index);
    }
    if (name == "sellength") {
        const auto length = AsInt(value);
        if (!length || !Handle())
            return false;
        SetSelLength(*length);
        return true;
    }
    return Control::SetProperty(name, value);
}

// --- Label ---

Label::Label(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index), autoSize_((row.Options & kAutoSize) != 0) {
    if (CreateWindowFor("STATIC", SS_LEFT | SS_NOTIFY, 0, row, parent, id))
        FitToCaption();
}

void Label::SetCaption(const std::string& caption) {
    WriteWindowText(caption);
    FitToCaption();
}

void Label::FitToCaption() {
    if (!autoSize_ || !Handle())
        return;
    HDC dc = GetDC(Handle());
    if (!dc)
        return;
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    const std::string text = ReadWindowText();
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Label::OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_MOUSEMOVE && OnMouseMove)
        OnMouseMove();
    return false;
}

void Label::OnCommand(int code) {
    if (code == STN_CLICKED && OnClick)
        OnClick();
}

std::optional<PropertyValue> Label::GetProperty(const std::string& name) const {
    if (name == "caption")
        return Caption();
    if (name == "autosize")
        return autoSize_;
    return Control::GetProperty(name);
}

bool Label::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "caption") {
        const auto text = AsText(value);
        if (!text || !Handle())
            return false;
        SetCaption(*text);
        return true;
    }
    return Control::SetProperty(name, value);
}

// --- Frame ---

namespace {

constexpr const char* kFrameClass = "OmbrelFrame";

// A frame passes its children's messages on to the form, which dispatches
// them, and paints its etched box.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
        return SendMessageA(GetParent(hwnd), message, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
        char caption[256];
        const int n = GetWindowTextA(hwnd, caption, sizeof caption);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        r.top += n > 0 ? metrics.tmHeight / 2 : 0;
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        if (n > 0) {
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            TextOutA(dc, metrics.tmAveCharWidth, 0, caption, n);
        }
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFONT:
        SetPropA(hwnd, "OmbrelFont", reinterpret_cast<HANDLE>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetPropA(hwnd, "OmbrelFont"));
    case WM_NCDESTROY:
        RemovePropA(hwnd, "OmbrelFont");
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

bool Frame::RegisterWindowClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(GetModuleHandleA(nullptr), kFrameClass, &wc))
        return true;
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFrameClass;
    return RegisterClassA(&wc) != 0;
}

Frame::Frame(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    RegisterWindowClass();
    CreateWindowFor(kFrameClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, row, parent, id);
}

// --- PictureBox ---

PictureBox::PictureBox(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index) {
    CreateWindowFor("STATIC", SS_ICON | SS_CENTERIMAGE | SS_NOTIFY,
                    (row.Options & kNoBorder) ? 0 : WS_EX_CLIENTEDGE, row, parent, id);
    // SS_ICON sizes the window to its (absent) icon; take the table's size back.
    Move(row.Left, row.Top, row.Width, row.Height);
}

void PictureBox::SetIcon(HICON icon) {
    if (Handle()) {
        SendMessageA(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }
}

// --- Line ---

namespace {

ControlRow LineBox(const ControlRow& row) {
    ControlRow box = row;
    box.Caption = "";
    // A line is one pixel thick across its run.
    if (box.Height == 0)
        box.Height = PixelsToTwipsY(1);
    if (box.Width == 0)
        box.Width = PixelsToTwipsX(1);
    return box;
}

} // namespace

Line::Line(Form& form, const ControlRow& row, HWND parent, int id)
    : Control(form, row.Name, row.Index), x1_(row.Left), y1_(row.Top), x2_(row.Left + row.Width),
      y2_(row.Top + row.Height) {
    CreateWindowFor("STATIC", SS_BLACKRECT, 0, LineBox(row), parent, id);
}

std::optional<PropertyValue> Line::GetProperty(const std::string& name) const {
    if (name == "x1")
        return x1_;
    if (name == "y1")
        return y1_;
    if (name == "x2")
        return x2_;
    if (name == "y2")
        return y2_;
    return Control::GetProperty(name);
}

} // namespace ui
