#pragma once
#include <functional>
#include <string>

// The program folder, which holds the program file and the tools its scripts
// run, and the folder where a run keeps the files it writes: go.bat,
// presets.cfg and Ombrel.ini.

// The folder of a program file: without a trailing backslash, except at the
// root of a drive, where it is the drive with its backslash (C:\). The name is
// a text in the ANSI code page given.
std::string ProgramFolderOf(const std::string& programFile, unsigned codePage);

// A file of the program folder: folder + "\" + name. At a drive root this
// holds two backslashes in a row (C:\\go.bat), which the file system accepts.
std::string InProgramFolder(const std::string& programFolder, const std::string& name);

// The folder of the running program file (Windows only).
std::string ProgramFolder();

// The two folders of a run. A program folder that can be written keeps
// everything, as a portable set-up wants; otherwise the user's own folder
// does, and the program folder's presets.cfg and Ombrel.ini are only the
// starting state where the user's folder has none yet.
struct ProgramFolders {
    // Both the program folder: the portable set-up.
    ProgramFolders(std::string program) : Program(program), Own(std::move(program)) {}
    ProgramFolders(std::string program, std::string own)
        : Program(std::move(program)), Own(std::move(own)) {}

    std::string Program; // the tools lie here, and every script changes to it
    std::string Own;     // go.bat, presets.cfg and Ombrel.ini are written here

    // The file of that name in the own folder.
    std::string OwnFile(const std::string& name) const { return InProgramFolder(Own, name); }
    // Where the starting state of the file of that name is read from: the own
    // folder's file, or the program folder's while only it has one.
    std::string StartingFile(const std::string& name,
                             const std::function<bool(const std::string&)>& exists) const;
    // The same, asking the file system which files exist (Windows only).
    std::string StartingFile(const std::string& name) const;
};

// The settings file's name in either folder.
inline constexpr const char* kSettingsFileName = "Ombrel.ini";

// The folders of this run, decided at the first call and kept (Windows only):
// the program folder when a file can be created and deleted in it (its
// attributes say nothing of the user's rights), otherwise the folder "Ombrel"
// in the user's application-data folder, created when missing, into which the
// program folder's Ombrel.ini is copied as the starting state when it has
// none: its keys are written one by one, so every window's starting values
// must be there before the first of them.
const ProgramFolders& RunFolders();

// The user's application-data folder (Windows only), without a trailing
// backslash; on the 95 family without one of its own, the Windows folder.
std::string UserDataFolder();

// Whether a file can be created and deleted in the folder (Windows only).
bool CanWriteIn(const std::string& folder);
