#pragma once
// The block coder, preset 0's: one block of audio (the payload of one frame),
// the prediction and entropy coding of its channels. The decoder reads every
// block the format allows: fixed and linear predictors with quantised
// coefficients, blocks halved into shorter parts, any stereo mode (version-1
// streams used all of them). The encoder writes the fast subset: fixed
// predictors only, whole blocks, the stereo mode chosen by an estimate.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bits.h"

namespace ofr::detail {

inline constexpr int kMaxChannels = 8;
inline constexpr uint32_t kMaxBlockSamples = 65536;
inline constexpr int kMaxLpcOrder = 32;
inline constexpr int kMaxSplitDepth = 3;
inline constexpr uint32_t kMinSplitBlock = 256;

// The largest payload a block of this shape may have; larger is damage.
size_t MaxBlockPayload(int channels, int bits, uint32_t samples);

class BlockCoder {
  public:
    BlockCoder(int channels, int bits, uint32_t maxSamples);

    // Compresses n samples per channel, interleaved, into payload.
    void Encode(const int32_t* interleaved, uint32_t n, std::vector<uint8_t>& payload);

    // Restores n samples per channel; false when the payload is not a valid
    // block of this shape.
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* interleaved);

  private:
    struct Candidate;
    bool CanSplit(uint32_t n, int depth) const;
    void EncodeChannels(uint32_t n, BitWriter& out);
    bool DecodePart(BitReader& in, uint32_t from, uint32_t n, int depth);
    void EncodeChannel(const int64_t* x, uint32_t n, int sbits, BitWriter& out);
    bool DecodeChannel(BitReader& in, uint32_t n, int sbits, int64_t* x);

    int channels_;
    int bits_;
    std::vector<std::vector<int64_t>> planes_; // per channel, plus mid and side
    std::vector<int64_t> work_;
    std::vector<int64_t> residual_;
    std::vector<int64_t> bestResidual_;
    int splitDepth_ = 0; // as the payload being decoded says
    BitWriter blockOut_;
};

} // namespace ofr::detail
