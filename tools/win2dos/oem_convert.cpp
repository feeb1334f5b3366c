#include "oem_convert.h"

void ConvertBytes(std::string& bytes, const ByteTable& table) {
    for (char& c : bytes)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}
