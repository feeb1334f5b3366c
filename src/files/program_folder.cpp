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

std::string
ProgramFolders::StartingFile(const std::string& name,
                             const std::function<bool(const std::string&)>& exists) const {
    const std::string own = OwnFile(name);
    if (Own == Program || exists(own))
        return own;
    const std::string program = InProgramFolder(Program, name);
    return exists(program) ? program : own;
}
