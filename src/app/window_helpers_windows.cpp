#include "app/window_helpers.h"

#include <vector>

#include "app/resources.h"
#include "app/window_rules.h"
#include "ui/twips.h"

HCURSOR LoadHandCursor() {
    return LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kHandCursor));
}

std::optional<std::string> ProgramVersionText() {
    char path[MAX_PATH + 1] = {};
    if (!GetModuleFileNameA(nullptr, path, MAX_PATH))
        return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (!size)
        return std::nullopt;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data()))
        return std::nullopt;
    void* data = nullptr;
    UINT length = 0;
    char root[] = "\\";
    if (!VerQueryValueA(block.data(), root, &data, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(data);
    return VersionText(HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                       LOWORD(info->dwFileVersionLS));
}

void CenterForm(ui::Form& form) {
    const FormPlace place = CenteredPlace(ui::PixelsToTwipsX(GetSystemMetrics(SM_CXSCREEN)),
                                          ui::PixelsToTwipsY(GetSystemMetrics(SM_CYSCREEN)),
                                          form.Width(), form.Height());
    form.SetTop(place.Top);
    form.SetLeft(place.Left);
}
