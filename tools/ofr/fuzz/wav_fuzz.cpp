// Feeds arbitrary bytes to the WAV reader and the encoder; whatever is
// accepted must decode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ofr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofr::MemoryReader in(data, size);
    ofr::WavInfo info;
    if (!ofr::ReadWavInfo(in, &info).Ok())
        return 0;
    ofr::MemoryWriter packed;
    const int preset = size % 2 ? 3 : 0; // the fastest, and one that splits frames
    // Short segments (a usual one takes 2^19 values), so that an input spans
    // several and reaches the joins between them, and no buffer is sized for
    // far more than it holds; one thread, so that none is started per input.
    const ofr::EncodeOptions options{.Preset = preset, .Threads = 1, .SegmentSamples = 256};
    if (!ofr::Encode(in, packed, options).Ok())
        std::abort(); // the reader accepted it, so the encoder must too
    ofr::MemoryReader back(packed.Bytes.data(), packed.Bytes.size());
    ofr::MemoryWriter restored;
    if (!ofr::Decode(back, restored, {}, nullptr, 1).Ok() || restored.Bytes.size() != size ||
        std::memcmp(restored.Bytes.data(), data, size) != 0)
        std::abort();
    return 0;
}
