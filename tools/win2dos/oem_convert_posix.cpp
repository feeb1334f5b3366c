#include "oem_convert.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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

bool ConvertFileInPlace(const std::filesystem::path& path, const ByteTable& table,
                        std::string* reason) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) {
        if (reason)
            *reason = std::strerror(errno);
        return false;
    }
    const std::string before((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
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
