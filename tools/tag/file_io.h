#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "apev2.h"

// The little the tagger needs from the system: one open file with random
// access, and the console. File names and console texts are UTF-8; on
// Windows, files are opened by their wide names.

inline constexpr const char* kReadOnlyReason = "the file is read-only";

class TagFile : public ape::ByteSource {
  public:
    ~TagFile() override;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    // Opens an existing file, for reading and writing when writable (no one
    // else may write meanwhile). nullptr and the system's reason on failure;
    // a read-only file is not opened for writing (kReadOnlyReason).
    static std::unique_ptr<TagFile> Open(const std::string& name, bool writable,
                                         std::string* reason);

    std::uint64_t Size() const override;
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const override;
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // Cuts or extends the file to the size.
    bool Resize(std::uint64_t size);
    // Makes the written bytes reach the disk.
    bool Flush();
    // The system's reason for the last failed operation.
    std::string LastError() const;

  private:
    struct Handle;
    explicit TagFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// Writes UTF-8 text to standard output or standard error, converted for the
// console where the system needs that.
void WriteOut(std::string_view text);
void WriteErr(std::string_view text);
