#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/twips.h"

namespace ui {

namespace {

constexpr const char* kFormClass = "OmbrelForm";
constexpr const char* kFormProperty = "OmbrelForm";
constexpr int kFirstControlId = 100; // clear of IDOK and IDCANCEL

bool SameFont(const FontStyle& a, const FontStyle& b) {
    const bool sameFace =
        (!a.Face && !b.Face) || (a.Face && b.Face && !std::strcmp(a.Face, b.Face));
    return sameFace && a.Points == b.Points && a.Bold == b.Bold && a.Underline == b.Underline;
}

std::unique_ptr<Control> MakeControl(Form& form, const ControlRow& row) {
    switch (row.Type) {
    case ControlType::CommandButton:
        return std::make_unique<CommandButton>(form, row);
    case ControlType::CheckBox:
        return std::make_unique<CheckBox>(form, row);
    case ControlType::OptionButton:
        return std::make_unique<OptionButton>(form, row);
    case ControlType::TextBox:
        return std::make_unique<TextBox>(form, row);
    case ControlType::ComboBox:
        return std::make_unique<ComboBox>(form, row);
    case ControlType::Label:
        return std::make_unique<Label>(form, row);
    case ControlType::Frame:
        return std::make_unique<Frame>(form, row);
    case ControlType::PictureBox:
        return std::make_unique<PictureBox>(form, row);
    case ControlType::Line:
        return std::make_unique<Line>(form, row);
    case ControlType::ListView:
        return std::make_unique<ListView>(form, row);
    }
    return nullptr;
}

std::string ControlText(const std::string& name, int index) {
    return index < 0 ? name : name + "(" + std::to_string(index) + ")";
}

// What a form answers with or without its window.
const Property<Form> kFormIdentityRows[] = {
    {"name", [](const Form& f) -> Got { return f.Name(); }},
    {"tag", [](const Form& f) -> Got { return f.Tag; },
     [](Form& f, const PropertyValue& v) {
         const auto text = AsText(v);
         if (text)
             f.Tag = *text;
         return text.has_value();
     }},
    {"controls.count", [](const Form& f) -> Got { return static_cast<int>(f.ControlCount()); }},
};

// What a form answers while it has its window, beside its geometry.
const Property<Form> kFormWindowRows[] = {
    {"scalewidth", [](const Form& f) -> Got { return f.ScaleWidth(); }},
    {"scaleheight", [](const Form& f) -> Got { return f.ScaleHeight(); }},
    {"windowstate", [](const Form& f) -> Got { return f.WindowState(); },
     [](Form& f, const PropertyValue& v) {
         const auto state = AsInt(v);
         return state && f.SetWindowState(*state);
     }},
    {"caption", [](const Form& f) -> Got { return f.Caption(); },
     [](Form& f, const PropertyValue& v) {
         const auto text = AsText(v);
         return text && f.SetCaption(*text);
     }},
};

} // namespace

Form::Form(FormDesign design, Form* owner)
    : design_(std::move(design)), owner_(owner), name_(design_.Name ? design_.Name : "") {
    for (const ControlRow& row : design_.Controls)
        controls_.push_back(MakeControl(*this, row));
    PlanControls();
}

// A design that names a frame it lacks, or one control twice, is a fault of
// the program: it stops here, at the form's making, with the names.
void Form::PlanControls() {
    const auto& rows = design_.Controls;
    containers_.assign(rows.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = rows[i].Name ? rows[i].Name : "";
        for (std::size_t j = 0; j < i; ++j) {
            if (controls_[j]->Name() == name && rows[j].Index == rows[i].Index)
                ProgrammerError(name_ + " has two controls " + ControlText(name, rows[i].Index));
        }
        if (!rows[i].Container)
            continue;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (rows[j].Type == ControlType::Frame && !std::strcmp(rows[j].Name, rows[i].Container))
                containers_[i] = static_cast<int>(j);
        }
        if (containers_[i] < 0)
            ProgrammerError(name_ + "." + ControlText(name, rows[i].Index) + " is in the frame " +
                            rows[i].Container + ", which the form does not have");
    }
    // Containers first: by the depth of each control's nesting, stable within one depth.
    std::vector<std::size_t> depth(rows.size(), 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int at = containers_[i]; at >= 0; at = containers_[static_cast<std::size_t>(at)]) {
            if (++depth[i] > rows.size())
                ProgrammerError(name_ + "." + controls_[i]->Name() +
                                " is in a frame within itself");
        }
    }
    creation_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        creation_[i] = i;
    std::stable_sort(creation_.begin(), creation_.end(),
                     [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
}

Form::~Form() {
    OnLoad = nullptr;
    OnResize = nullptr;
    OnUnload = nullptr;
    quitOnClose_ = false;
    if (hwnd_)
        DestroyWindow(hwnd_);
}

bool Form::Load() {
    if (hwnd_)
        return true;
    WNDCLASSA wc{};
    if (!GetClassInfoA(GetModuleHandleA(nullptr), kFormClass, &wc)) {
        wc.lpfnWndProc = &Form::WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        if (!RegisterClassA(&wc))
            return false;
    }
    Tag.clear();
    pendingState_ = 0;
    shown_ = false;
    ready_ = false;

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (design_.Border == BorderStyle::Sizable)
        style |= WS_THICKFRAME;
    else
        exStyle |= WS_EX_DLGMODALFRAME;
    if (design_.MinButton)
        style |= WS_MINIMIZEBOX;
    if (design_.MaxButton)
        style |= WS_MAXIMIZEBOX;
    RECT outer{0, 0, TwipsToPixelsX(design_.ClientWidth), TwipsToPixelsY(design_.ClientHeight)};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);

    const HWND owner = owner_ ? owner_->Handle() : nullptr;
    if (!CreateWindowExA(exStyle, kFormClass, design_.Caption ? design_.Caption : "", style,
                         CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                         outer.bottom - outer.top, owner, nullptr, GetModuleHandleA(nullptr), this))
        return false;

    if (design_.IconResource) {
        const HINSTANCE module = GetModuleHandleA(nullptr);
        const char* id = MAKEINTRESOURCEA(design_.IconResource);
        bigIcon_.Reset(static_cast<HICON>(LoadImageA(module, id, IMAGE_ICON, 32, 32, 0)));
        smallIcon_.Reset(static_cast<HICON>(LoadImageA(module, id, IMAGE_ICON, 16, 16, 0)));
        if (bigIcon_)
            SendMessageA(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
        if (smallIcon_)
            SendMessageA(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
    }

    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!CreateControls()) {
        DestroyWindow(hwnd_);
        return false;
    }
    ready_ = true;
    if (OnLoad)
        OnLoad();
    return hwnd_ != nullptr;
}

// Every control gets its window, each container before what it holds.
bool Form::CreateControls() {
    for (const std::size_t i : creation_) {
        const int container = containers_[i];
        const HWND parent =
            container < 0 ? hwnd_ : controls_[static_cast<std::size_t>(container)]->Handle();
        if (!parent || !controls_[i]->Create(parent, kFirstControlId + static_cast<int>(i)))
            return false;
    }
    OrderTabStops();
    for (const auto& control : controls_) {
        if (control->Row().Tooltip && control->Handle())
            AddTooltip(control->Handle(), control->Row().Tooltip);
    }
    return true;
}

// The system moves the focus through siblings in their z-order, entering a
// frame where the frame stands. Siblings are therefore ordered by the
// smallest tab index found in them.
void Form::OrderTabStops() {
    std::map<HWND, int> key;
    for (const auto& control : controls_) {
        if (!control->Handle())
            continue;
        for (HWND h = control->Handle(); h && h != hwnd_; h = GetParent(h)) {
            auto [at, fresh] = key.emplace(h, control->TabIndex());
            if (!fresh)
                at->second = std::min(at->second, control->TabIndex());
        }
    }
    std::vector<std::pair<int, HWND>> order;
    for (const auto& [h, k] : key)
        order.emplace_back(k, h);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [k, h] : order)
        SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::AddTooltip(HWND control, const char* text) {
    if (!tooltip_)
        return;
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE; // understood by every version of the common controls
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<char*>(text);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void Form::FocusFirst() {
    Control* first = nullptr;
    for (const auto& control : controls_) {
        const HWND h = control->Handle();
        if (!h || !(GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(h) ||
            !IsWindowEnabled(h))
            continue;
        if (!first || control->TabIndex() < first->TabIndex())
            first = control.get();
    }
    if (first)
        first->SetFocus();
}

void Form::Show() {
    if (!Load())
        return;
    const bool first = !shown_;
    shown_ = true;
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(hwnd_, kShow[pendingState_]);
    pendingState_ = 0;
    if (!hwnd_)
        return;
    if (first) {
        if (OnResize)
            OnResize();
        FocusFirst();
    }
    UpdateWindow(hwnd_);
}

void Form::ShowModal() {
    if (!Load())
        return;
    const HWND owner = owner_ ? owner_->Handle() : nullptr;
    if (owner)
        EnableWindow(owner, FALSE);
    modal_ = true;
    Show();
    MSG message;
    while (hwnd_) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!TranslateFormMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    modal_ = false;
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

void Form::Unload() {
    if (!hwnd_ || unloading_)
        return;
    unloading_ = true;
    if (OnUnload)
        OnUnload();
    // The owner must be usable again before this window goes, or the system
    // activates some other program's window.
    if (modal_ && owner_ && owner_->Handle())
        EnableWindow(owner_->Handle(), TRUE);
    if (hwnd_)
        DestroyWindow(hwnd_);
    unloading_ = false;
    shown_ = false;
    ready_ = false;
    bigIcon_.Reset();
    smallIcon_.Reset();
}

RECT Form::OuterRect() const {
    RECT r{};
    if (hwnd_)
        GetWindowRect(hwnd_, &r);
    return r;
}

float Form::Left() const {
    return PixelsToTwipsX(OuterRect().left);
}
float Form::Top() const {
    return PixelsToTwipsY(OuterRect().top);
}
float Form::Width() const {
    const RECT r = OuterRect();
    return PixelsToTwipsX(r.right - r.left);
}
float Form::Height() const {
    const RECT r = OuterRect();
    return PixelsToTwipsY(r.bottom - r.top);
}

float Form::ScaleWidth() const {
    RECT r{};
    if (hwnd_)
        GetClientRect(hwnd_, &r);
    return PixelsToTwipsX(r.right);
}

float Form::ScaleHeight() const {
    RECT r{};
    if (hwnd_)
        GetClientRect(hwnd_, &r);
    return PixelsToTwipsY(r.bottom);
}

bool Form::MoveOuter(int left, int top, int width, int height) {
    if (!hwnd_ || IsIconic(hwnd_) || IsZoomed(hwnd_) || width < 0 || height < 0)
        return false;
    return SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE) !=
           FALSE;
}

bool Form::SetSide(Side side, float twips) {
    const PixelPlace p = WithTwips(OuterRect(), side, twips);
    return MoveOuter(p.Left, p.Top, p.Width, p.Height);
}

int Form::WindowState() const {
    if (!hwnd_)
        return 0;
    if (!IsWindowVisible(hwnd_))
        return pendingState_;
    return IsIconic(hwnd_) ? 1 : IsZoomed(hwnd_) ? 2 : 0;
}

bool Form::SetWindowState(int state) {
    if (!hwnd_ || state < 0 || state > 2)
        return false;
    if (!IsWindowVisible(hwnd_)) {
        pendingState_ = state;
        return true;
    }
    static constexpr int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    if (state != WindowState())
        ShowWindow(hwnd_, kShow[state]);
    return true;
}

std::string Form::Caption() const {
    char caption[256];
    const int n = hwnd_ ? GetWindowTextA(hwnd_, caption, sizeof caption) : 0;
    return std::string(caption, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool Form::SetCaption(const std::string& caption) {
    return hwnd_ && SetWindowTextA(hwnd_, caption.c_str());
}

Got Form::Get(std::string_view name) const noexcept {
    try {
        const auto path = ParsePropertyPath(name);
        if (!path)
            return std::nullopt;
        if (const auto* row = FindProperty<Form>(kFormIdentityRows, path->Key))
            return row->Read(*this, *path);
        if (const auto* row = FindProperty<Form>({kGeometryRows<Form>, kFormWindowRows}, path->Key))
            return hwnd_ ? row->Read(*this, *path) : std::nullopt;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

bool Form::Set(std::string_view name, const PropertyValue& value) noexcept {
    try {
        const auto path = ParsePropertyPath(name);
        if (!path)
            return false;
        if (const auto* row = FindProperty<Form>(kFormIdentityRows, path->Key))
            return row->Write(*this, *path, value);
        if (const auto* row = FindProperty<Form>({kGeometryRows<Form>, kFormWindowRows}, path->Key))
            return hwnd_ && row->Write(*this, *path, value);
        return false;
    } catch (...) {
        return false;
    }
}

Control* Form::ControlOf(HWND hwnd) const {
    Control* control = Control::FromHandle(hwnd);
    return control && &control->Owner() == this ? control : nullptr;
}

Control* Form::Find(std::string_view name, int index) const {
    for (const auto& control : controls_) {
        if (control->Name() == name && control->Index().value_or(-1) == index)
            return control.get();
    }
    return nullptr;
}

Control& Form::Require(std::string_view name, int index) const {
    Control* control = Find(name, index);
    if (!control)
        ProgrammerError(name_ + " has no control " + ControlText(std::string(name), index));
    return *control;
}

void Form::WrongClass(const Control& control, const char* asked) const {
    ProgrammerError(name_ + "." + ControlText(control.Name(), control.Index().value_or(-1)) +
                    " is a " + control.TypeName() + ", not a " + asked);
}

Control& Form::Adopt(std::unique_ptr<Control> control) {
    const std::size_t position = controls_.size();
    controls_.push_back(std::move(control));
    containers_.push_back(-1);
    creation_.push_back(position);
    if (hwnd_)
        controls_.back()->Create(hwnd_, kFirstControlId + static_cast<int>(position));
    return *controls_.back();
}

HFONT Form::FontFor(const FontStyle& design) {
    for (const auto& [known, font] : fonts_) {
        if (SameFont(known, design))
            return font.Get();
    }
    const char* face = design.Face ? design.Face : "MS Sans Serif";
    const float points = design.Points > 0 ? design.Points : 8.25f;
    Font font(CreateFontA(-RoundHalfEven(points * ScreenDpiY() / 72.0), 0, 0, 0,
                          design.Bold ? FW_BOLD : FW_NORMAL, FALSE, design.Underline, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face));
    const HFONT handle = font.Get();
    fonts_.emplace_back(design, std::move(font));
    return handle;
}

Control* Form::DefaultButton() const {
    for (const auto& control : controls_) {
        if (auto* button = dynamic_cast<CommandButton*>(control.get());
            button && button->IsDefault())
            return button;
    }
    return nullptr;
}

Control* Form::CancelButton() const {
    for (const auto& control : controls_) {
        if (auto* button = dynamic_cast<CommandButton*>(control.get());
            button && button->IsCancel())
            return button;
    }
    return nullptr;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetPropA(hwnd, kFormProperty, self);
    }
    auto* self = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        RemovePropA(hwnd, kFormProperty);
        self->hwnd_ = nullptr;
        self->tooltip_ = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        Control* control = nullptr;
        if (lParam) {
            control = ControlOf(reinterpret_cast<HWND>(lParam));
        } else {
            // Enter and Esc, from the keyboard navigation.
            const int id = LOWORD(wParam);
            if (id == IDCANCEL)
                control = CancelButton();
            else if (id >= kFirstControlId && id - kFirstControlId < int(controls_.size()))
                control = controls_[id - kFirstControlId].get();
        }
        if (control)
            control->OnCommand(HIWORD(wParam));
        return 0;
    }
    case WM_NOTIFY: {
        // Found by its number first, without the window property (under Wine
        // a call to the server): a list view sends one for each row added.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const auto at = static_cast<std::size_t>(header->idFrom - kFirstControlId);
        Control* control = header->idFrom >= kFirstControlId && at < controls_.size() &&
                                   controls_[at]->Handle() == header->hwndFrom
                               ? controls_[at].get()
                               : ControlOf(header->hwndFrom);
        return control ? control->OnNotify(header) : 0;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
            if (HBRUSH brush = control->OnCtlColor(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_SIZE:
        if (ready_ && OnResize)
            OnResize();
        return 0;
    case WM_CLOSE:
        Unload();
        return 0;
    case WM_DESTROY:
        // Not for a window whose Load failed half-way: its caller reports that.
        if (quitOnClose_ && ready_)
            PostQuitMessage(0);
        return 0;
    case DM_GETDEFID:
        if (Control* button = DefaultButton())
            return MAKELRESULT(GetDlgCtrlID(button->Handle()), DC_HASDEFID);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0);
        if (next) {
            ::SetFocus(next);
            if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageA(next, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_ACTIVATE:
        // Keep the focus on the control that had it when the window comes back.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus))
                lastFocus_ = focus;
        } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
            ::SetFocus(lastFocus_);
            return 0;
        }
        break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

bool TranslateFormMessage(MSG& message) {
    HWND top = message.hwnd;
    while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    if (!top || !GetPropA(top, kFormProperty))
        return false;
    return IsDialogMessageA(top, &message) != FALSE;
}

int RunMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        if (!TranslateFormMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

} // namespace ui
