#include "oem_convert.h"

void ConvertBytes(std::string& bytes, const ByteTable& table) {
    for (char& c : bytes)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}

std::string NotTextReason(std::string_view bytes) {
    if (bytes.find('\0') != std::string_view::npos)
        return "the file holds NUL bytes: not a text file";
    return {};
}
