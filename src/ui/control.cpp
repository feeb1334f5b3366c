#include "ui/control.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ui/form.h"
#include "ui/twips.h"

namespace ui {

namespace {

constexpr const char* kControlProperty = "OmbrelControl";

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::optional<int> AsInt(const PropertyValue& value) {
    if (auto b = std::get_if<bool>(&value))
        return *b ? -1 : 0;
    if (auto i = std::get_if<int>(&value))
        return *i;
    if (auto f = std::get_if<float>(&value)) {
        if (!std::isfinite(*f) || std::fabs(*f) > 2147483647.0f)
            return std::nullopt;
        return RoundHalfEven(*f);
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const PropertyValue& value) {
    if (auto f = std::get_if<float>(&value))
        return *f;
    if (auto i = AsInt(value))
        return static_cast<float>(*i);
    return std::nullopt;
}

std::optional<bool> AsBool(const PropertyValue& value) {
    if (auto b = std::get_if<bool>(&value))
        return *b;
    if (auto f = AsFloat(value))
        return *f != 0;
    return std::nullopt;
}

std::optional<std::string> AsText(const PropertyValue& value) {
    if (auto s = std::get_if<std::string>(&value))
        return *s;
    if (auto i = std::get_if<int>(&value))
        return std::to_string(*i);
    return std::nullopt;
}

COLORREF Color::Resolve(int defaultIndex) const {
    switch (How) {
    case Kind::System:
        return GetSysColor(SystemIndex);
    case Kind::Rgb:
        return Value;
    case Kind::Default:
        break;
    }
    return GetSysColor(defaultIndex);
}

const char* TypeNameOf(ControlType type) {
    switch (type) {
    case ControlType::CommandButton:
        return "CommandButton";
    case ControlType::CheckBox:
        return "CheckBox";
    case ControlType::OptionButton:
        return "OptionButton";
    case ControlType::TextBox:
        return "TextBox";
    case ControlType::ComboBox:
        return "ComboBox";
    case ControlType::Label:
        return "Label";
    case ControlType::Frame:
        return "Frame";
    case ControlType::PictureBox:
        return "PictureBox";
    case ControlType::Line:
        return "Line";
    case ControlType::ListView:
        return "ListView";
    }
    return "";
}

Control::Control(Form& form, std::string name, int index)
    : form_(form), name_(std::move(name)), index_(index) {}

std::optional<int> Control::Index() const {
    if (index_ < 0)
        return std::nullopt;
    return index_;
}

std::optional<PropertyValue> Control::Get(std::string_view name) const noexcept {
    try {
        return GetProperty(Lower(name));
    } catch (...) {
        return std::nullopt;
    }
}

bool Control::Set(std::string_view name, const PropertyValue& value) noexcept {
    try {
        return SetProperty(Lower(name), value);
    } catch (...) {
        return false;
    }
}

std::optional<PropertyValue> Control::GetProperty(const std::string& name) const {
    if (name == "name")
        return name_;
    if (name == "index") {
        if (index_ < 0)
            return std::nullopt;
        return index_;
    }
    if (name == "tabindex")
        return tabIndex_;
    if (!hwnd_)
        return std::nullopt;
    if (name == "left")
        return Left();
    if (name == "top")
        return Top();
    if (name == "width")
        return Width();
    if (name == "height")
        return Height();
    if (name == "enabled")
        return Enabled();
    if (name == "visible")
        return Visible();
    if (name == "hwnd")
        return static_cast<int>(reinterpret_cast<INT_PTR>(hwnd_));
    return std::nullopt;
}

bool Control::SetProperty(const std::string& name, const PropertyValue& value) {
    if (!hwnd_)
        return false;
    if (name == "left" || name == "top" || name == "width" || name == "height") {
        const auto twips = AsFloat(value);
        if (!twips)
            return false;
        if (name == "left")
            return SetLeft(*twips);
        if (name == "top")
            return SetTop(*twips);
        if (name == "width")
            return SetWidth(*twips);
        return SetHeight(*twips);
    }
    if (name == "enabled" || name == "visible") {
        const auto on = AsBool(value);
        if (!on)
            return false;
        if (name == "enabled")
            SetEnabled(*on);
        else
            SetVisible(*on);
        return true;
    }
    return false;
}

RECT Control::PixelRect() const {
    RECT r{};
    if (!hwnd_ || !GetWindowRect(hwnd_, &r))
        return r;
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

float Control::Left() const {
    return PixelsToTwipsX(PixelRect().left);
}
float Control::Top() const {
    return PixelsToTwipsY(PixelRect().top);
}
float Control::Width() const {
    const RECT r = PixelRect();
    return PixelsToTwipsX(r.right - r.left);
}
float Control::Height() const {
    const RECT r = PixelRect();
    return PixelsToTwipsY(r.bottom - r.top);
}

bool Control::MovePixels(int left, int top, int width, int height) {
    if (!hwnd_ || width < 0 || height < 0)
        return false;
    return SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE) !=
           FALSE;
}

bool Control::Move(float left, float top, float width, float height) {
    return MovePixels(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width),
                      TwipsToPixelsY(height));
}

bool Control::SetSide(Side side, float twips) {
    const PixelPlace p = WithTwips(PixelRect(), side, twips);
    return MovePixels(p.Left, p.Top, p.Width, p.Height);
}

bool Control::Enabled() const {
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void Control::SetEnabled(bool enabled) {
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

bool Control::Visible() const {
    return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetVisible(bool visible) {
    if (hwnd_)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void Control::SetFocus() {
    if (hwnd_)
        ::SetFocus(hwnd_);
}

void Control::SetBackColor(Color color) {
    back_ = color;
    backBrush_.Reset();
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::SetForeColor(Color color) {
    fore_ = color;
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Control::OnCtlColor(HDC dc) {
    if (back_.How == Color::Kind::Default && fore_.How == Color::Kind::Default)
        return nullptr;
    const COLORREF back = back_.Resolve(DefaultBackIndex());
    SetTextColor(dc, fore_.Resolve(COLOR_WINDOWTEXT));
    SetBkColor(dc, back);
    if (!backBrush_)
        backBrush_.Reset(CreateSolidBrush(back));
    return backBrush_.Get();
}

bool Control::CreateWindowFor(const char* className, DWORD style, DWORD exStyle,
                              const ControlRow& row, HWND parent, int id, int heightPixels) {
    tabIndex_ = row.TabIndex;
    if (row.Options & kDisabled)
        style |= WS_DISABLED;
    const int height = heightPixels >= 0 ? heightPixels : TwipsToPixelsY(row.Height);
    HWND hwnd = CreateWindowExA(exStyle, className, row.Caption ? row.Caption : "",
                                WS_CHILD | WS_VISIBLE | style, TwipsToPixelsX(row.Left),
                                TwipsToPixelsY(row.Top), TwipsToPixelsX(row.Width), height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!hwnd)
        return false;
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(form_.FontFor(row.Font)), FALSE);
    Attach(hwnd);
    return true;
}

// The property marks the window as ours for FromHandle; the window procedure,
// which runs for every message, finds the control in the user data instead:
// under Wine each GetPropA is a call to the server, which made a combo box
// of 100,000 presets take seconds to fill and to read.
void Control::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetPropA(hwnd, kControlProperty, this);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

Control* Control::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<Control*>(GetPropA(hwnd, kControlProperty)) : nullptr;
}

void Control::SetCursor(HCURSOR cursor) {
    cursor_ = cursor;
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const WNDPROC original = self->original_;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        RemovePropA(hwnd, kControlProperty);
        self->hwnd_ = nullptr;
        return CallWindowProcA(original, hwnd, message, wParam, lParam);
    }
    if (message == WM_SETCURSOR && self->cursor_ && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(self->cursor_);
        return TRUE;
    }
    LRESULT result = 0;
    if (self->OnMessage(message, wParam, lParam, result))
        return result;
    return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

std::string Control::ReadWindowText() const {
    if (!hwnd_)
        return {};
    const int length = GetWindowTextLengthA(hwnd_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int n = GetWindowTextA(hwnd_, text.data(), length + 1);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

bool Control::WriteWindowText(const std::string& text) {
    return hwnd_ && SetWindowTextA(hwnd_, text.c_str());
}

} // namespace ui
