// Fuzz target of the APEv2 reader: any bytes as the end of a file. Whatever
// is read must be a sound tag: written again and read back, it gives the
// same items and leaves the audio where it was. (Without items no tag is
// written, and the bytes before it may then look like anything.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apev2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const auto layout = ape::ReadLayout(ape::MemorySource(file));
    if (!layout || layout->AudioEnd > size)
        std::abort();
    // A footer whose size is not shown true never claims the bytes before it.
    if (layout->SizeUnproven &&
        layout->AudioEnd + ape::kHeaderSize + (layout->HasId3v1 ? ape::kId3v1Size : 0) != size)
        std::abort();
    std::string rewritten = file.substr(0, layout->AudioEnd);
    if (!layout->Items.Empty())
        rewritten += ape::Serialize(layout->Items);
    if (layout->HasId3v1)
        rewritten += file.substr(size - ape::kId3v1Size);
    const auto again = ape::ReadLayout(ape::MemorySource(rewritten));
    if (!again)
        std::abort();
    if (!layout->Items.Empty() &&
        (again->Items.Items() != layout->Items.Items() || again->Dropped != 0 ||
         again->HasId3v1 != layout->HasId3v1 || again->AudioEnd != layout->AudioEnd))
        std::abort();
    return 0;
}
