#pragma once
// The WAV reader: finds the format and the audio in a RIFF/WAVE file and keeps
// every other byte so that the file can be rebuilt exactly.
#include <cstdint>
#include <vector>

#include "ofr.h"

namespace ofr::detail {

// More bytes than this before the audio is refused rather than held in memory.
inline constexpr uint32_t kMaxPrefixBytes = 16u << 20;

struct WavLayout {
    WavInfo Info;
    std::vector<uint8_t> Prefix; // every byte before the first sample
    uint64_t AudioBytes = 0;     // whole sample frames only
    uint64_t TrailerBytes = 0;   // everything after them, to the end of the file
};

// Reads from the start of the input up to the first sample and leaves the
// input there.
Result ParseWav(Reader& in, WavLayout* layout);

// Sample conversion between the file's bytes and signed integers.
void BytesToSamples(const uint8_t* bytes, size_t count, int bits, int32_t* samples);
void SamplesToBytes(const int32_t* samples, size_t count, int bits, uint8_t* bytes);

inline uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Get64(const uint8_t* p) {
    return Get32(p) | uint64_t(Get32(p + 4)) << 32;
}
inline void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
    Put16(p, uint16_t(v));
    Put16(p + 2, uint16_t(v >> 16));
}
inline void Put64(uint8_t* p, uint64_t v) {
    Put32(p, uint32_t(v));
    Put32(p + 4, uint32_t(v >> 32));
}

} // namespace ofr::detail
