// Feeds arbitrary bytes to everything that reads a compressed stream. Built
// with OFR_FUZZING, which takes every CRC as matching so that the parsers and
// the frame decoder see the mutations rather than the checksums rejecting them.
#include <cstddef>
#include <cstdint>

#include "ofr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ofr::MemoryReader in(data, size);
    ofr::StreamInfo info;
    ofr::ReadStreamInfo(in, &info);
    ofr::Check(in);
    // A few bytes of stream may hold hours of silence (a run of segments in
    // one frame); decoding all of it would teach the fuzzer nothing.
    if (info.Samples * info.Format.Channels > (uint64_t(1) << 24))
        return 0;
    ofr::NullWriter decoded;
    ofr::Decode(in, decoded, {}, nullptr, 1);
    ofr::NullWriter repaired;
    ofr::RepairReport report;
    ofr::Repair(in, repaired, &report);
    return 0;
}
