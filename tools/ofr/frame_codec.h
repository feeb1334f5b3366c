#pragma once
// One frame of audio: the prediction and entropy coding of its channels, the
// coder of preset 0. The decoder reads every payload the format allows:
// fixed and linear predictors with quantised coefficients, frames halved into
// shorter blocks, any stereo mode (version-1 streams used all of them). The
// encoder writes the fast subset: fixed predictors only, whole frames, the
// stereo mode chosen by an estimate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bits.h"

namespace ofr::detail {

inline constexpr int kMaxChannels = 8;
inline constexpr uint32_t kMaxFrameSamples = 65536;
inline constexpr int kMaxLpcOrder = 32;
inline constexpr int kMaxSplitDepth = 3;
inline constexpr uint32_t kMinSplitBlock = 256;

// The largest payload a frame of this shape may have; larger is damage.
size_t MaxPayloadSize(int channels, int bits, uint32_t samples);

class FrameCoder {
  public:
    FrameCoder(int channels, int bits, uint32_t maxSamples);

    // Compresses n samples per channel, interleaved, into payload.
    void Encode(const int32_t* interleaved, uint32_t n, std::vector<uint8_t>& payload);

    // Restores n samples per channel; false when the payload is not a valid
    // frame of this shape.
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* interleaved);

  private:
    struct Candidate;
    bool CanSplit(uint32_t n, int depth) const;
    void EncodeWhole(uint32_t n, BitWriter& out);
    bool DecodeBlock(BitReader& in, uint32_t from, uint32_t n, int depth);
    void EncodeChannel(const int64_t* x, uint32_t n, int sbits, BitWriter& out);
    bool DecodeChannel(BitReader& in, uint32_t n, int sbits, int64_t* x);

    int channels_;
    int bits_;
    std::vector<std::vector<int64_t>> planes_; // per channel, plus mid and side
    std::vector<int64_t> work_;
    std::vector<int64_t> residual_;
    std::vector<int64_t> bestResidual_;
    int splitDepth_ = 0; // as the payload being decoded says
    BitWriter frameOut_;
};

} // namespace ofr::detail
