#include "files/program_folder.h"

#include <windows.h>

std::string ProgramFolder() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return ProgramFolderOf(std::string(buffer, n), GetACP());
}
