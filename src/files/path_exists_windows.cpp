#include "files/path_exists.h"

#include <windows.h>

#include "base/handles.h"
#include "files/path_text.h"

namespace {

// Walks the entries that the pattern matches and asks the predicate of each.
template <class Accept> bool AnyEntry(const std::string& pattern, Accept accept) {
    WIN32_FIND_DATAA found;
    const FindHandle search(FindFirstFileA(pattern.c_str(), &found));
    if (!search)
        return false;
    do {
        if (accept(found.dwFileAttributes))
            return true;
    } while (FindNextFileA(search.Get(), &found));
    return false;
}

bool Visible(DWORD attributes) {
    return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

} // namespace

bool PathExists(const std::optional<std::string>& fileName,
                const std::optional<std::string>& folder) {
    if (fileName && fileName->empty())
        return false;
    if (!fileName && (!folder || folder->empty()))
        return false;

    std::string prefix;
    if (folder) {
        prefix = AddBackslash(*folder, GetACP());
    }
    if (fileName) {
        return AnyEntry(prefix + *fileName,
                        [](DWORD a) { return Visible(a) && (a & FILE_ATTRIBUTE_DIRECTORY) == 0; });
    }
    return AnyEntry(prefix + "*", Visible);
}
