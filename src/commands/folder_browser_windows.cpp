#include "commands/folder_browser.h"

#include "files/path_text.h"
#include "base/handles.h"

namespace {

// COM, which the shell's browser needs, on this thread for as long as it
// lives; a thread that has it already keeps it.
class ComApartment {
  public:
    ComApartment() : result_(CoInitialize(nullptr)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(result_))
            CoUninitialize();
    }

  private:
    HRESULT result_;
};

} // namespace

std::string FolderPathOf(const ITEMIDLIST* item) {
    char path[512] = {};
    if (!item || !SHGetPathFromIDListA(item, path))
        return {};
    return AddBackslash(path, GetACP());
}

std::string BrowseForFolder(HWND owner, const std::string& title) {
    const ComApartment com;
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    const ShellMemory<ITEMIDLIST> chosen(SHBrowseForFolderA(&info));
    return FolderPathOf(chosen.Get());
}

void ChooseOutputFolder(ui::TextBox& path, const FolderAnswer& browse) {
    const std::string folder = browse("Select an output directory");
    if (!folder.empty())
        path.SetText(folder);
}
