#include "ui/list_view.h"

#include <commctrl.h>
#include <shellapi.h>

#include <climits>

#include "ui/twips.h"

namespace ui {

PropertyTable<ListView> ListView::Properties() {
    static const Property<ListView> rows[] = {
        {"columnheaders.count", [](const ListView& c) -> Got { return c.ColumnCount(); }},
        {"columnheaders.item().width",
         [](const ListView& c, int column) -> Got {
             if (const auto width = c.ColumnWidth(column))
                 return *width;
             return std::nullopt;
         },
         [](ListView& c, int column, const PropertyValue& v) {
             const auto width = AsInt(v);
             return width && c.SetColumnWidth(column, static_cast<float>(*width));
         }},
        {"listitems.count", [](const ListView& c) -> Got { return c.Count(); }},
    };
    return rows;
}

// The rows and their tags go with the window; a new window starts empty.
bool ListView::Create(HWND parent, int id) {
    tags_.clear();
    ControlRow noCaption = Row();
    noCaption.Caption = "";
    if (!CreateWindowFor(WC_LISTVIEWA, WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                         WS_EX_CLIENTEDGE, noCaption, parent, id))
        return false;
    std::string header = Row().Caption ? Row().Caption : "";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header.data();
    column.cx = TwipsToPixelsX(1440);
    if (SendMessageA(Handle(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)) != 0)
        return false;
    DragAcceptFiles(Handle(), TRUE);
    return true;
}

int ListView::Count() const {
    return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// One message for each row, so that a batch of thousands stays quick: the row
// goes after the last one without asking for the count and takes its tag at once.
// The first row of an empty list becomes its current row, unselected, so that
// a list with rows has a current row for the commands that act on it, until
// the user takes it away.
int ListView::Add(const std::string& text, const std::string& tag) {
    if (!Handle())
        return 0;
    std::string copy = text;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = INT_MAX; // after the last row
    item.pszText = copy.data();
    item.lParam = nextKey_;
    const LRESULT at = SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0)
        return 0;
    tags_[nextKey_++] = tag;
    if (at == 0)
        SetCurrent(1);
    return static_cast<int>(at) + 1;
}

std::string ListView::Text(int row) const {
    if (!Handle() || row < 1 || row > Count())
        return {};
    // Grows the buffer until the text fits.
    for (std::size_t size = 256;; size *= 4) {
        std::string buffer(size, '\0');
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(size);
        const LRESULT n =
            SendMessageA(Handle(), LVM_GETITEMTEXTA, row - 1, reinterpret_cast<LPARAM>(&item));
        if (n < 0)
            return {};
        if (static_cast<std::size_t>(n) + 1 < size || size >= (1u << 20)) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
    }
}

LPARAM ListView::KeyOf(int row) const {
    if (!Handle() || row < 1 || row > Count())
        return 0;
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row - 1;
    if (!SendMessageA(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return item.lParam;
}

std::string ListView::Tag(int row) const {
    const auto found = tags_.find(KeyOf(row));
    return found == tags_.end() ? std::string() : found->second;
}

bool ListView::SetTag(int row, const std::string& tag) {
    const auto found = tags_.find(KeyOf(row));
    if (found == tags_.end())
        return false;
    found->second = tag;
    return true;
}

bool ListView::Selected(int row) const {
    if (!Handle() || row < 1 || row > Count())
        return false;
    return (SendMessageA(Handle(), LVM_GETITEMSTATE, row - 1, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

bool ListView::SetSelected(int row, bool selected) {
    if (!Handle() || row < 1 || row > Count())
        return false;
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = selected ? LVIS_SELECTED : 0;
    return SendMessageA(Handle(), LVM_SETITEMSTATE, row - 1, reinterpret_cast<LPARAM>(&item)) !=
           FALSE;
}

bool ListView::Remove(int row) {
    const LPARAM key = KeyOf(row);
    if (!key || !SendMessageA(Handle(), LVM_DELETEITEM, row - 1, 0))
        return false;
    tags_.erase(key);
    return true;
}

bool ListView::SelectAll() {
    if (!Handle())
        return false;
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    return SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(&item)) != FALSE;
}

void ListView::Clear() {
    if (Handle())
        SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
    tags_.clear();
}

int ListView::Current() const {
    if (!Handle())
        return 0;
    const LRESULT at = SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                    MAKELPARAM(LVNI_FOCUSED, 0));
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

bool ListView::SetCurrent(int row) {
    if (!Handle() || row < 1 || row > Count())
        return false;
    LVITEMA item{};
    item.stateMask = LVIS_FOCUSED;
    item.state = LVIS_FOCUSED;
    return SendMessageA(Handle(), LVM_SETITEMSTATE, row - 1, reinterpret_cast<LPARAM>(&item)) !=
           FALSE;
}

int ListView::ColumnCount() const {
    if (!Handle())
        return 0;
    const HWND header = reinterpret_cast<HWND>(SendMessageA(Handle(), LVM_GETHEADER, 0, 0));
    if (!header)
        return 0;
    const LRESULT n = SendMessageA(header, HDM_GETITEMCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

std::optional<float> ListView::ColumnWidth(int column) const {
    if (column < 1 || column > ColumnCount())
        return std::nullopt;
    return PixelsToTwipsX(
        static_cast<int>(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, column - 1, 0)));
}

bool ListView::SetColumnWidth(int column, float twips) {
    if (column < 1 || column > ColumnCount() || twips < 0)
        return false;
    return SendMessageA(Handle(), LVM_SETCOLUMNWIDTH, column - 1,
                        MAKELPARAM(TwipsToPixelsX(twips), 0)) != FALSE;
}

void ListView::AutoSizeLastColumn() {
    if (Handle())
        SendMessageA(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(ColumnCount() - 1),
                     MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

// Ctrl+A selects every row, as users expect of a list with several selected
// rows; with Alt or Shift held too it is some other shortcut and goes on.
bool ListView::OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) &&
        !(GetKeyState(VK_MENU) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000)) {
        SelectAll();
        result = 0;
        return true;
    }
    if ((message == WM_KEYUP || message == WM_SYSKEYUP) && OnKeyUp) {
        const int shift = ((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) |
                          ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) |
                          ((GetKeyState(VK_MENU) & 0x8000) ? 4 : 0);
        OnKeyUp(static_cast<int>(wParam), shift);
    }
    if (message == WM_DROPFILES) {
        const DroppedFiles drop(reinterpret_cast<HDROP>(wParam));
        if (OnDropFiles)
            OnDropFiles(drop.Get());
        result = 0;
        return true;
    }
    return false;
}

} // namespace ui
