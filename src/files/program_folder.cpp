#include "files/program_folder.h"

#include "files/path_text.h"

std::string ProgramFolderOf(const std::string& programFile, unsigned codePage) {
    std::string folder = DirectoryOf(programFile, codePage);
    const bool driveRoot = folder.size() == 3 && folder[1] == ':';
    if (!folder.empty() && !driveRoot)
        folder.pop_back();
    return folder;
}

std::string InProgramFolder(const std::string& programFolder, const std::string& name) {
    return programFolder + "\\" + name;
}
