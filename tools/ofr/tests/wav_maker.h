#pragma once
// Builds WAV files in memory for the tests: any format, any signal, extra
// chunks where a case wants them.
#include <cstdint>
#include <string>
#include <vector>

namespace ofr_test {

// NoisyLeft: a clean sine on every channel, noise added to the first only, so
// that side and right are the cheapest pair of a stereo frame.
enum class Signal { Silence, Square, Noise, Sine, Ramp, Music, NoisyLeft };

struct WavSpec {
    int Channels = 2;
    int Bits = 16;
    int ValidBits = 0; // below Bits: low bits zero, extensible header
    int FmtSize = 16;  // 16, 18 or 40 (40 means extensible)
    uint32_t SampleRate = 44100;
    uint64_t Samples = 1000; // per channel
    Signal Kind = Signal::Music;
    std::string Before;    // raw chunks between "fmt " and "data"
    std::string After;     // raw bytes after the audio
    bool Streamed = false; // data size written as 0xFFFFFFFF
    bool ZeroDataSize = false;
    bool BadRiffSize = false;
    uint32_t Seed = 1;
    // When given, the samples themselves (Samples per channel, interleaved,
    // signed) instead of Kind's signal.
    std::vector<int32_t> Pcm;
};

std::vector<uint8_t> MakeWav(const WavSpec& spec);

// Sets the RIFF and data sizes of a plain 44-byte-header file to its length.
void PatchSizes(std::vector<uint8_t>& wav);

// One chunk, with its pad byte when the size is odd.
std::string Chunk(const std::string& id, const std::string& body);

} // namespace ofr_test
