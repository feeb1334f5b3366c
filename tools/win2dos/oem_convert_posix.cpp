#include "oem_convert.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

ByteTable AnsiToOemTable() {
    ByteTable table;
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    iconv_t cd = iconv_open("CP437", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return table;
    for (int i = 0x80; i < 256; ++i) {
        char in = static_cast<char>(i);
        char out[4];
        char* inp = &in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
        table[i] = ok && outp - out == 1 ? static_cast<unsigned char>(out[0]) : '?';
    }
    iconv_close(cd);
    return table;
}

namespace {

bool Refuse(std::string* reason, const std::string& why) {
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool ConvertFileInPlace(const std::filesystem::path& path, const ByteTable& table,
                        std::string* reason) {
    // Without write permission a file is read-only for root too, as on Windows.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
            return Refuse(reason, kReadOnlyReason);
        if (static_cast<std::uint64_t>(st.st_size) > kLargestFile)
            return Refuse(reason, kTooLargeReason);
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return Refuse(reason, std::strerror(errno));
    const std::string before((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    if (const std::string why = NotTextReason(before); !why.empty())
        return Refuse(reason, why);
    std::string after = before;
    ConvertBytes(after, table);
    if (after == before)
        return true;
    file.clear();
    file.seekp(0);
    file.write(after.data(), static_cast<std::streamsize>(after.size()));
    file.flush();
    if (file)
        return true;
    if (reason)
        *reason = "cannot write the file";
    file.clear();
    file.seekp(0);
    file.write(before.data(), static_cast<std::streamsize>(before.size()));
    return false;
}
