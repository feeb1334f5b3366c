#include "ui/control.h"

#include "ui/form.h"
#include "ui/twips.h"

namespace ui {

namespace {

constexpr const char* kControlProperty = "OmbrelControl";

using WideCall = LRESULT(WINAPI*)(WNDPROC, HWND, UINT, WPARAM, LPARAM);

// CallWindowProcW when the window's class is wide, found before the window is
// subclassed (our procedure is ANSI); nullptr for an ANSI class. Both
// functions are looked up: the 95 family has them only as stubs.
WideCall WideCallFor(HWND hwnd) {
    const HMODULE user = GetModuleHandleA("user32.dll");
    if (!user)
        return nullptr;
    const auto isWide = reinterpret_cast<BOOL(WINAPI*)(HWND)>(
        reinterpret_cast<void*>(GetProcAddress(user, "IsWindowUnicode")));
    if (!isWide || !isWide(hwnd))
        return nullptr;
    return reinterpret_cast<WideCall>(
        reinterpret_cast<void*>(GetProcAddress(user, "CallWindowProcW")));
}

} // namespace

[[noreturn]] void ProgrammerError(const std::string& message) {
    const std::string text = "Ombrel: " + message + "\n";
    OutputDebugStringA(text.c_str());
    const HANDLE stderrHandle = GetStdHandle(STD_ERROR_HANDLE);
    if (stderrHandle && stderrHandle != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(stderrHandle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        MessageBoxA(nullptr, message.c_str(), "Ombrel", MB_ICONSTOP | MB_OK | MB_TASKMODAL);
    }
    // Nothing of the program runs after it: no destructor, no handler.
    TerminateProcess(GetCurrentProcess(), 3);
    ExitProcess(3);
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

Control::Control(Form& form, const ControlRow& row)
    : form_(form), row_(row), name_(row.Name ? row.Name : "") {}

Control::Control(Form& form, std::string name, int index)
    : form_(form), row_{}, name_(std::move(name)) {
    row_.Index = index;
}

std::optional<int> Control::Index() const {
    if (row_.Index < 0)
        return std::nullopt;
    return row_.Index;
}

Got Control::Get(std::string_view name) const noexcept {
    try {
        const auto path = ParsePropertyPath(name);
        return path ? GetProperty(*path) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool Control::Set(std::string_view name, const PropertyValue& value) noexcept {
    try {
        const auto path = ParsePropertyPath(name);
        return path && SetProperty(*path, value);
    } catch (...) {
        return false;
    }
}

// What every control answers, with or without a window.
PropertyTable<Control> Control::IdentityRows() {
    static const Property<Control> rows[] = {
        {"name", [](const Control& c) -> Got { return c.Name(); }},
        {"index",
         [](const Control& c) -> Got {
             if (const auto index = c.Index())
                 return *index;
             return std::nullopt;
         }},
        {"tabindex", [](const Control& c) -> Got { return c.TabIndex(); }},
        {"tag", [](const Control& c) -> Got { return c.tag_; },
         [](Control& c, const PropertyValue& v) {
             const auto text = AsText(v);
             if (text)
                 c.tag_ = *text;
             return text.has_value();
         }},
    };
    return rows;
}

// What every control answers while it has its window, beside its geometry.
PropertyTable<Control> Control::WindowRows() {
    static const Property<Control> rows[] = {
        {"enabled", [](const Control& c) -> Got { return c.Enabled(); },
         [](Control& c, const PropertyValue& v) {
             const auto on = AsBool(v);
             if (on)
                 c.SetEnabled(*on);
             return on.has_value();
         }},
        {"visible", [](const Control& c) -> Got { return c.Visible(); },
         [](Control& c, const PropertyValue& v) {
             const auto on = AsBool(v);
             if (on)
                 c.SetVisible(*on);
             return on.has_value();
         }},
        {"hwnd",
         [](const Control& c) -> Got {
             return static_cast<int>(reinterpret_cast<INT_PTR>(c.Handle()));
         }},
    };
    return rows;
}

Got Control::GetProperty(const PropertyPath& path) const {
    if (const auto* row = FindProperty(IdentityRows(), path.Key))
        return row->Read(*this, path);
    if (const auto* row = FindProperty<Control>({kGeometryRows<Control>, WindowRows()}, path.Key))
        return Live() ? row->Read(*this, path) : std::nullopt;
    return std::nullopt;
}

bool Control::SetProperty(const PropertyPath& path, const PropertyValue& value) {
    if (const auto* row = FindProperty(IdentityRows(), path.Key))
        return row->Write(*this, path, value);
    if (const auto* row = FindProperty<Control>({kGeometryRows<Control>, WindowRows()}, path.Key))
        return Live() && row->Write(*this, path, value);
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

// A moved control draws itself afresh where it lands. Left to copy its old
// pixels, Wine copies them from the container as it stands, which, once the
// container has grown, holds nothing yet where the control stood: the control
// stayed blank until something made it draw.
bool Control::MovePixels(int left, int top, int width, int height) {
    if (!hwnd_ || width < 0 || height < 0)
        return false;
    return SetWindowPos(hwnd_, nullptr, left, top, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS) != FALSE;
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
    wideCall_ = WideCallFor(hwnd);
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

LRESULT Control::CallClass(UINT message, WPARAM wParam, LPARAM lParam) {
    return hwnd_ && original_ ? CallWindowProcA(original_, hwnd_, message, wParam, lParam) : 0;
}

LRESULT Control::CallClassWide(UINT message, WPARAM wParam, LPARAM lParam) const {
    return hwnd_ && original_ && wideCall_ ? wideCall_(original_, hwnd_, message, wParam, lParam)
                                           : 0;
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

RedrawHold::RedrawHold(const Control& control) : window_(control.Handle()) {
    if (window_)
        SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
}

RedrawHold::~RedrawHold() {
    if (!window_)
        return;
    SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
}

} // namespace ui
