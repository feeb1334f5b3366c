#pragma once
// What the command line needs from the system: files opened by Unicode names,
// renames that keep or replace, and console output. Names are UTF-8 here and
// wide on Windows.
#include <cstdint>
#include <memory>
#include <string>

#include "ofr.h"

namespace ofr_cli {

class FileReader : public ofr::Reader {
  public:
    static std::unique_ptr<FileReader> Open(const std::string& path, std::string* error);
    // Standard input, copied first into a temporary file that goes when the
    // reader closes: the codec needs the size of what it reads and seeks in
    // it, and a pipe has neither.
    static std::unique_ptr<FileReader> OpenStandardInput(std::string* error);
    ~FileReader() override;
    size_t Read(void* data, size_t size) override;
    bool Seek(uint64_t offset) override;
    uint64_t Size() const override { return size_; }
    bool Failed() const override { return failed_; }

  private:
    FileReader() = default;
    void* handle_ = nullptr; // owned: a HANDLE or a FILE*
    uint64_t size_ = 0;
    bool failed_ = false;
};

class FileWriter : public ofr::Writer {
  public:
    // Creates a new file; fails when it exists.
    static std::unique_ptr<FileWriter> Create(const std::string& path, std::string* error);
    // Standard output, as bytes; Close flushes it and leaves it open.
    static std::unique_ptr<FileWriter> StandardOutput();
    ~FileWriter() override;
    bool Write(const void* data, size_t size) override;
    // Flushes and closes; false when anything could not be written.
    bool Close();
    // The system's reason for the first write that failed, or empty.
    const std::string& Error() const { return error_; }

  private:
    FileWriter() = default;
    bool Flush();
    void Failed(const std::string& reason);
    void* handle_ = nullptr; // owned, except standard output
    bool owned_ = true;
    std::string buffer_;
    bool failed_ = false;
    std::string error_;
};

bool FileExists(const std::string& path);
// Creates the folder and every missing folder above it.
bool CreateFolders(const std::string& path, std::string* error);
bool RemoveFile(const std::string& path);
// Moves a complete file into place; without replace an existing target is
// kept and the move fails.
bool MoveIntoPlace(const std::string& from, const std::string& to, bool replace,
                   std::string* error);
// True when both names are the same file name (ignoring case on Windows).
bool SameFileName(const std::string& a, const std::string& b);
// True when both names lead to one existing file, however they are spelt:
// the same device and inode, or on Windows the same volume and file index.
bool SameFile(const std::string& a, const std::string& b);
// True for an existing file with the read-only attribute (natively: without
// any write permission), which is refused for every user, root included.
bool IsReadOnly(const std::string& path);
// The system's reason for the last failed call.
std::string LastErrorText();

// From now on, Ctrl+C or Ctrl+Break (natively also SIGINT, SIGTERM and
// SIGHUP) removes the file set below and ends the program with a failing
// status; natively a file size limit makes writes fail instead of ending it.
void HandleBreaks();
// The file to remove if the program is stopped; empty for none.
void SetFileToRemoveOnBreak(const std::string& path);

enum class Stream { Out, Err };
void Print(Stream stream, const std::string& utf8);
bool IsConsole(Stream stream);

// The console window's title while a file is coded, so that a minimised
// console still tells how far the job is; the old title comes back at the
// end. Nothing outside Windows.
class ConsoleTitle {
  public:
    ConsoleTitle();
    ~ConsoleTitle();
    void Show(const std::string& utf8);

  private:
    std::string old_;
    bool saved_ = false;
};

} // namespace ofr_cli
