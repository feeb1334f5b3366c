#pragma once
// One frame of audio: the prediction and entropy coding of its channels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bits.h"

namespace ofr::detail {

inline constexpr int kMaxChannels = 8;
inline constexpr uint32_t kMaxFrameSamples = 65536;
inline constexpr int kMaxLpcOrder = 32;
inline constexpr int kWindowKinds = 6;
inline constexpr int kMaxSplitDepth = 3;
inline constexpr uint32_t kMinSplitBlock = 256;

// How hard the encoder searches, from a preset.
struct SearchSettings {
    int MaxLpcOrder = 0;      // 0: fixed predictors only
    int OrderCandidates = 1;  // orders tried exactly, best estimates first
    int Windows = 1;          // analysis windows tried
    int Precisions[4] = {15}; // coefficient precisions tried
    int PrecisionCount = 1;
    int MaxPartitionOrder = 8;
    bool FullStereoSearch = true; // code all four stereo channels, keep the best pair
    int MaxSplitDepth = 0;        // how often a frame may be halved into shorter blocks
};

SearchSettings SettingsForPreset(int preset);

// The largest payload a frame of this shape may have; larger is damage.
size_t MaxPayloadSize(int channels, int bits, uint32_t samples);

class FrameCoder {
  public:
    FrameCoder(int channels, int bits, uint32_t maxSamples);

    // Compresses n samples per channel, interleaved, into payload.
    void Encode(const int32_t* interleaved, uint32_t n, const SearchSettings& settings,
                std::vector<uint8_t>& payload);

    // Restores n samples per channel; false when the payload is not a valid
    // frame of this shape.
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* interleaved);

  private:
    struct Candidate;
    bool CanSplit(uint32_t n, int depth) const;
    void EncodeBlock(uint32_t from, uint32_t n, int depth, const SearchSettings& settings,
                     BitWriter& out);
    void EncodeWhole(uint32_t from, uint32_t n, const SearchSettings& settings, BitWriter& out);
    bool DecodeBlock(BitReader& in, uint32_t from, uint32_t n, int depth);
    void EncodeChannel(const int64_t* x, uint32_t n, int sbits, const SearchSettings& settings,
                       BitWriter& out);
    bool DecodeChannel(BitReader& in, uint32_t n, int sbits, int64_t* x);

    int channels_;
    int bits_;
    std::vector<std::vector<int64_t>> planes_; // per channel, plus mid and side
    std::vector<int64_t> work_;
    std::vector<int64_t> residual_;
    std::vector<int64_t> bestResidual_;
    std::vector<double> windowed_;
    std::vector<double> samplesAsDouble_;
    std::vector<double> windows_[kWindowKinds]; // made for one frame length at a time
    uint32_t windowLength_[kWindowKinds] = {};
    int splitDepth_ = 0;
    BitWriter channelOut_[4];
    BitWriter wholeOut_[kMaxSplitDepth + 1];
    BitWriter splitOut_[kMaxSplitDepth + 1];
    BitWriter frameOut_;
};

} // namespace ofr::detail
