#include "file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_error.h"

struct TagFile::Handle {
    int fd = -1;
    int error = 0;
    std::uint64_t size = 0; // known since the open: a size that cannot be read fails it
};

TagFile::TagFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

TagFile::~TagFile() {
    if (handle_->fd >= 0)
        close(handle_->fd);
}

std::unique_ptr<TagFile> TagFile::Open(const std::string& name, bool writable,
                                       std::string* reason) {
    // A file without write permission is refused as Windows refuses a
    // read-only file: the same answer for every user, root included.
    struct stat before {};
    if (writable && stat(name.c_str(), &before) == 0 && S_ISREG(before.st_mode) &&
        !(before.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
        if (reason)
            *reason = kReadOnlyReason;
        return nullptr;
    }
    auto handle = std::make_unique<Handle>();
    handle->fd = open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    struct stat st {};
    if (handle->fd >= 0) {
        int error = 0;
        if (fstat(handle->fd, &st) != 0)
            error = errno;
        else if (!S_ISREG(st.st_mode))
            error = EISDIR;
        if (error) {
            close(handle->fd);
            handle->fd = -1;
            errno = error;
        }
    }
    if (handle->fd < 0 || (writable && flock(handle->fd, LOCK_EX | LOCK_NB) != 0)) {
        if (reason)
            *reason = tool::SystemErrorText(errno);
        if (handle->fd >= 0)
            close(handle->fd);
        return nullptr;
    }
    handle->size = static_cast<std::uint64_t>(st.st_size);
    return std::unique_ptr<TagFile>(new TagFile(std::move(handle)));
}

std::uint64_t TagFile::Size() const {
    return handle_->size;
}

bool TagFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = pread(handle_->fd, out, size, static_cast<off_t>(offset));
        if (n <= 0) {
            handle_->error = n == 0 ? EIO : errno;
            return false;
        }
        out += n, size -= n, offset += n;
    }
    return true;
}

bool TagFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n =
            pwrite(handle_->fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n <= 0) {
            handle_->error = n == 0 ? EIO : errno;
            return false;
        }
        bytes.remove_prefix(n), offset += n;
        handle_->size = std::max(handle_->size, offset);
    }
    return true;
}

bool TagFile::Resize(std::uint64_t size) {
    if (ftruncate(handle_->fd, static_cast<off_t>(size)) == 0) {
        handle_->size = size;
        return true;
    }
    handle_->error = errno;
    return false;
}

bool TagFile::Flush() {
    if (fsync(handle_->fd) == 0)
        return true;
    handle_->error = errno;
    return false;
}

std::string TagFile::LastError() const {
    return tool::SystemErrorText(handle_->error);
}

void WriteOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WriteErr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
