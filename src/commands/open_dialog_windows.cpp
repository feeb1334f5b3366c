#include "commands/open_dialog.h"

#include <commdlg.h>
#include <cderr.h>

#include <algorithm>
#include <vector>

#include "commands/file_list.h"
#include "files/path_text.h"
#include "base/handles.h"

using namespace std::string_literals;

namespace {

// The record in its first form, without the fields that Windows 2000 added:
// the size every system of ours takes.
constexpr DWORD kRecordSize = 76;
// Explorer style, no read-only box, several files, ask before returning a
// file that does not exist, shortcuts as themselves, long names.
constexpr DWORD kFlags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_CREATEPROMPT | OFN_EXPLORER |
                         OFN_NODEREFERENCELINKS | OFN_LONGNAMES;
static_assert(kFlags == 3678724);

// A selection of a few hundred long names is far longer than one path. The
// file buffer starts at 64 KiB; while a selection does not fit, it doubles, up
// to 16 MiB, and the dialog opens again. Windows then fails with
// FNERR_BUFFERTOOSMALL; Wine answers with the selection cut short, without
// its end. The size that Windows asks for in the buffer's first two bytes is
// at most 65535, never more than doubling gives.
constexpr std::size_t kFirstFileBuffer = 64 * 1024;
constexpr std::size_t kLargestFileBuffer = 16 * 1024 * 1024;
constexpr std::size_t kTitleBuffer = 2048;

// The one dialog of the run: its record, the filter it points to, the owner
// of the current dialog and the hook that centres it.
struct DialogState {
    OPENFILENAMEA Record{};
    std::string Filter;
    HWND Owner = nullptr; // borrowed
    HookHandle Hook;
};

DialogState& State() {
    static DialogState state;
    return state;
}

LRESULT CenterOver(int code, WPARAM wParam, LPARAM lParam, const RECT& span) {
    if (code != HCBT_ACTIVATE)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const HWND dialog = reinterpret_cast<HWND>(wParam);
    RECT own;
    if (GetWindowRect(dialog, &own)) {
        const int x = CentredStart(span.left, span.right - span.left, own.right - own.left);
        const int y = CentredStart(span.top, span.bottom - span.top, own.bottom - own.top);
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    }
    State().Hook.Reset();
    return 0;
}

} // namespace

LRESULT CALLBACK CenterOnOwnerHook(int code, WPARAM wParam, LPARAM lParam) {
    RECT owner{};
    if (code == HCBT_ACTIVATE)
        GetWindowRect(State().Owner, &owner);
    return CenterOver(code, wParam, lParam, owner);
}

LRESULT CALLBACK CenterOnScreenHook(int code, WPARAM wParam, LPARAM lParam) {
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return CenterOver(code, wParam, lParam, screen);
}

OpenFileResult ShowOpenDialog(HWND owner, const std::string& filter, bool centerOverOwner) {
    DialogState& state = State();
    state.Filter = filter.empty() ? "All Files (*.*)\0*.*"s : filter;
    std::replace(state.Filter.begin(), state.Filter.end(), '|', '\0');
    state.Filter.append(2, '\0');
    state.Record.lpstrFilter = state.Filter.c_str();
    state.Record.lpstrTitle = "Open";
    return RunOpenFileDialog(owner, centerOverOwner);
}

OpenFileResult RunOpenFileDialog(HWND owner, bool centerOverOwner) {
    DialogState& state = State();
    state.Owner = owner;
    OPENFILENAMEA& record = state.Record;
    for (std::size_t size = kFirstFileBuffer; size <= kLargestFileBuffer; size *= 2) {
        std::vector<char> file(size, '\0'); // no initial file name
        std::vector<char> title(kTitleBuffer, '\0');
        record.lStructSize = kRecordSize;
        record.hwndOwner = owner;
        record.lpstrFile = file.data();
        record.nMaxFile = static_cast<DWORD>(file.size());
        record.lpstrFileTitle = title.data();
        record.nMaxFileTitle = static_cast<DWORD>(title.size());
        record.Flags = kFlags;

        const HINSTANCE instance =
            owner ? reinterpret_cast<HINSTANCE>(GetWindowLongA(owner, GWL_HINSTANCE))
                  : GetModuleHandleA(nullptr);
        state.Hook.Reset(SetWindowsHookExA(WH_CBT,
                                           centerOverOwner ? CenterOnOwnerHook : CenterOnScreenHook,
                                           instance, GetCurrentThreadId()));
        const BOOL confirmed = GetOpenFileNameA(&record);
        const DWORD error = confirmed ? 0 : CommDlgExtendedError();
        // Still there when the dialog failed before it was ever shown.
        state.Hook.Reset();
        record.lpstrFile = nullptr;
        record.lpstrFileTitle = nullptr;

        if (confirmed) {
            if (auto answer = ReadOpenFileAnswer(std::string_view(file.data(), file.size()),
                                                 record.nFileOffset,
                                                 std::string_view(title.data(), title.size())))
                return *answer;
        } else if (error != FNERR_BUFFERTOOSMALL) {
            return {};
        }
    }
    return {};
}

const std::string kAddFilesFilter = "WAVE and OFR files (*.wav, *.ofr)\0*.wav;*.ofr\0"
                                    "WAVE files (*.wav)\0*.wav\0"
                                    "OFR files (*.ofr)\0*.ofr\0"
                                    "All files (*.*)\0*.*"s;

void AddFilesFromDialog(ui::ListView& list, const OpenFilesAnswer& openFiles) {
    const OpenFileResult result = openFiles(kAddFilesFilter, false);
    const std::string folder = AddBackslash(result.Directory, GetACP());
    std::vector<FileEntry> entries;
    entries.reserve(result.Files.size());
    for (const std::string& name : result.Files)
        entries.push_back({name, folder});
    // From here a step that fails ends the command.
    if (!AddFileEntries(list, entries))
        return;
    AutoSizeLastColumn(list);
    const int current = list.Current();
    if (!current || !list.SetSelected(current, false))
        return;
    list.SetFocus();
}
