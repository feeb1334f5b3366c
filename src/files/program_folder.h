#pragma once
#include <string>

// The program folder, where go.bat, presets.cfg and Ombrel.ini lie beside the
// program file.

// The folder of a program file: without a trailing backslash, except at the
// root of a drive, where it is the drive with its backslash (C:\). The name is
// a text in the ANSI code page given.
std::string ProgramFolderOf(const std::string& programFile, unsigned codePage);

// A file of the program folder: folder + "\" + name. At a drive root this
// holds two backslashes in a row (C:\\go.bat), which the file system accepts.
std::string InProgramFolder(const std::string& programFolder, const std::string& name);

// The folder of the running program file (Windows only).
std::string ProgramFolder();
