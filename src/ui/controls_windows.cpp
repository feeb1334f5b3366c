#include "ui/controls.h"

#include <algorithm>

#include "ui/form.h"
#include "ui/twips.h"

namespace ui {

// --- CommandButton ---

PropertyTable<CommandButton> CommandButton::Properties() {
    static const Property<CommandButton> rows[] = {
        kCaptionRow<CommandButton>,
        {"default", [](const CommandButton& c) -> Got { return c.IsDefault(); }},
        {"cancel", [](const CommandButton& c) -> Got { return c.IsCancel(); }},
    };
    return rows;
}

bool CommandButton::Create(HWND parent, int id) {
    return CreateWindowFor("BUTTON", WS_TABSTOP | (IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                           0, Row(), parent, id);
}

void CommandButton::Click() {
    if (OnClick)
        OnClick();
}

void CommandButton::OnCommand(int code) {
    if (code == BN_CLICKED)
        Click();
}

// --- CheckBox ---

PropertyTable<CheckBox> CheckBox::Properties() {
    static const Property<CheckBox> rows[] = {
        kCaptionRow<CheckBox>,
        {"value", [](const CheckBox& c) -> Got { return c.Value(); },
         [](CheckBox& c, const PropertyValue& v) {
             const auto number = AsInt(v);
             return number && c.SetValue(*number);
         }},
    };
    return rows;
}

bool CheckBox::Create(HWND parent, int id) {
    // BS_3STATE: the system draws all three values and leaves the changes to us.
    return CreateWindowFor(
        "BUTTON", WS_TABSTOP | BS_3STATE | ((Row().Options & kGraphical) ? BS_PUSHLIKE : 0), 0,
        Row(), parent, id);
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

// --- OptionButton ---

PropertyTable<OptionButton> OptionButton::Properties() {
    static const Property<OptionButton> rows[] = {
        kCaptionRow<OptionButton>,
        {"value", [](const OptionButton& c) -> Got { return c.Value(); },
         [](OptionButton& c, const PropertyValue& v) {
             const auto on = AsBool(v);
             if (on)
                 c.SetValue(*on);
             return on.has_value();
         }},
    };
    return rows;
}

bool OptionButton::Create(HWND parent, int id) {
    return CreateWindowFor("BUTTON", WS_TABSTOP | BS_RADIOBUTTON, 0, Row(), parent, id);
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

// --- TextBox ---

PropertyTable<TextBox> TextBox::Properties() {
    static const Property<TextBox> rows[] = {
        kTextRow<TextBox>,
        {"passwordchar", [](const TextBox& c) -> Got { return c.PasswordChar(); },
         [](TextBox& c, const PropertyValue& v) {
             const auto text = AsText(v);
             if (!text || text->size() > 1)
                 return false;
             c.SetPasswordChar(*text);
             return true;
         }},
        kSelLengthRow<TextBox>,
    };
    return rows;
}

bool TextBox::Create(HWND parent, int id) {
    if (!CreateWindowFor("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, Row(),
                         parent, id))
        return false;
    if (password_)
        SendMessageA(Handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(password_), 0);
    return true;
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

bool TextBox::SetSelLength(int length) {
    if (!Handle() || length < 0)
        return false;
    DWORD start = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageA(Handle(), EM_SETSEL, start, start + length);
    return true;
}

// --- ComboBox ---

namespace {

// Rows of the drop-down list below the text field, as the created height
// of a drop-down combo box includes its list.
constexpr int kDropDownRows = 12;

} // namespace

PropertyTable<ComboBox> ComboBox::Properties() {
    static const Property<ComboBox> rows[] = {
        kTextRow<ComboBox>,
        {"listcount", [](const ComboBox& c) -> Got { return c.ListCount(); }},
        {"listindex", [](const ComboBox& c) -> Got { return c.ListIndex(); },
         [](ComboBox& c, const PropertyValue& v) {
             const auto index = AsInt(v);
             return index && c.SetListIndex(*index);
         }},
        kSelLengthRow<ComboBox>,
    };
    return rows;
}

bool ComboBox::Create(HWND parent, int id) {
    const int closed = TwipsToPixelsY(Row().Height);
    listHeight_ = closed * kDropDownRows;
    return CreateWindowFor("COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                           Row(), parent, id, closed + listHeight_);
}

int ComboBox::ListCount() const {
    if (!Handle())
        return 0;
    const LRESULT n = SendMessageA(Handle(), CB_GETCOUNT, 0, 0);
    return n == CB_ERR ? 0 : static_cast<int>(n);
}

// Wine translates CB_GETLBTEXT from its ANSI form for a wide class through a
// stack buffer of 512 wide characters that the class fills without a bound
// (WINPROC_CallProcAtoW in user32): an item of 512 characters or more
// overwrites the stack with its text. The read of a wide class's item is
// therefore never handed to that translation: it goes to the class in its
// wide form, into a buffer of the item's length, and is made ANSI here, as
// the translation would (unmappable characters become the code page's
// default). An ANSI class (the 95 family) answers the ANSI form itself.
std::string ComboBox::List(int index) const {
    if (!Handle())
        return {};
    if (WideClass())
        return WideItem(index);
    const LRESULT length = SendMessageA(Handle(), CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT n =
        SendMessageA(Handle(), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(n == CB_ERR ? 0 : static_cast<std::size_t>(n));
    return text;
}

std::string ComboBox::WideItem(int index) const {
    const LRESULT length = CallClassWide(CB_GETLBTEXTLEN, index, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT n = CallClassWide(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
    if (n <= 0 || n > length)
        return {};
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(n), text.data(), size, nullptr,
                            nullptr);
    return text;
}

std::vector<std::string> ComboBox::Items() const {
    std::vector<std::string> items;
    const int count = ListCount();
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        items.push_back(List(i));
    return items;
}

bool ComboBox::AddItem(const std::string& text) {
    if (!Handle())
        return false;
    const LRESULT at =
        SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return at != CB_ERR && at != CB_ERRSPACE;
}

void ComboBox::AddItems(const std::vector<std::string>& items) {
    if (!Handle() || items.empty())
        return;
    std::size_t bytes = 0;
    for (const std::string& item : items)
        bytes += item.size() + 1;
    const RedrawHold hold(*this);
    SendMessageA(Handle(), CB_INITSTORAGE, items.size(), bytes);
    for (const std::string& item : items)
        SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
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

bool ComboBox::SetSelLength(int length) {
    if (!Handle() || length < 0)
        return false;
    DWORD start = 0;
    SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + length));
    return true;
}

int ComboBox::DroppedWidth() const {
    if (!Handle())
        return 0;
    const LRESULT width = SendMessageA(Handle(), CB_GETDROPPEDWIDTH, 0, 0);
    return width == CB_ERR ? 0 : static_cast<int>(width);
}

bool ComboBox::SetDroppedWidth(int pixels) {
    return Handle() && SendMessageA(Handle(), CB_SETDROPPEDWIDTH, pixels, 0) != CB_ERR;
}

void ComboBox::OnCommand(int code) {
    if (code == CBN_DROPDOWN && OnDropDown)
        OnDropDown();
}

// --- Label ---

PropertyTable<Label> Label::Properties() {
    static const Property<Label> rows[] = {
        kCaptionRow<Label>,
        {"autosize", [](const Label& c) -> Got { return c.AutoSize(); }},
    };
    return rows;
}

bool Label::Create(HWND parent, int id) {
    if (!CreateWindowFor("STATIC", SS_LEFT | SS_NOTIFY, 0, Row(), parent, id))
        return false;
    FitToCaption();
    return true;
}

void Label::FitToCaption() {
    if (!AutoSize() || !Handle())
        return;
    WindowDC dc(Handle(), GetDC(Handle()));
    if (!dc)
        return;
    const SelectedObject font(
        dc.Get(), SelectObject(dc.Get(), reinterpret_cast<HGDIOBJ>(
                                             SendMessageA(Handle(), WM_GETFONT, 0, 0))));
    const std::string text = ReadWindowText();
    RECT r{0, 0, 0, 0};
    DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A new caption, from whichever side it comes, refits the label.
bool Label::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_MOUSEMOVE && OnMouseMove)
        OnMouseMove();
    if (message == WM_SETTEXT) {
        result = CallClass(message, wParam, lParam);
        FitToCaption();
        return true;
    }
    return false;
}

void Label::OnCommand(int code) {
    if (code == STN_CLICKED && OnClick)
        OnClick();
}

// --- Frame ---

namespace {

constexpr const char* kFrameClass = "OmbrelFrame";

// A frame passes its children's messages on to the form, which dispatches
// them, and paints its etched box.
void PaintFrame(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    const SelectedObject font(
        dc, SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0))));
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
}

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
        PaintFrame(hwnd, BeginPaint(hwnd, &ps));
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

bool RegisterFrameClass() {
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

} // namespace

PropertyTable<Frame> Frame::Properties() {
    static const Property<Frame> rows[] = {kCaptionRow<Frame>};
    return rows;
}

bool Frame::Create(HWND parent, int id) {
    return RegisterFrameClass() &&
           CreateWindowFor(kFrameClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, Row(), parent, id);
}

// --- PictureBox ---

bool PictureBox::Create(HWND parent, int id) {
    const ControlRow& row = Row();
    if (!CreateWindowFor("STATIC", SS_ICON | SS_CENTERIMAGE | SS_NOTIFY,
                         (row.Options & kNoBorder) ? 0 : WS_EX_CLIENTEDGE, row, parent, id))
        return false;
    // SS_ICON sizes the window to its (absent) icon; take the table's size back.
    Move(row.Left, row.Top, row.Width, row.Height);
    return true;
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

PropertyTable<Line> Line::Properties() {
    static const Property<Line> rows[] = {
        {"x1", [](const Line& c) -> Got { return c.X1(); }},
        {"y1", [](const Line& c) -> Got { return c.Y1(); }},
        {"x2", [](const Line& c) -> Got { return c.X2(); }},
        {"y2", [](const Line& c) -> Got { return c.Y2(); }},
    };
    return rows;
}

bool Line::Create(HWND parent, int id) {
    return CreateWindowFor("STATIC", SS_BLACKRECT, 0, LineBox(Row()), parent, id);
}

int WidestText(HWND window, const std::vector<std::string>& texts) {
    WindowDC dc(window, GetDC(window));
    if (!dc)
        return 0;
    LONG widest = 0;
    for (const std::string& text : texts) {
        SIZE size{};
        if (GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size))
            widest = std::max(widest, size.cx);
    }
    return static_cast<int>(widest);
}

} // namespace ui
