#pragma once
// One segment of audio coded by backward-adaptive prediction: a cascade of
// filters that learn from the samples already coded, so the decoder learns
// the same and no coefficients are stored, and an adaptive range coder for
// what they cannot predict. A segment depends on no other.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernel_variants.h"
#include "range_coder.h"

namespace ofr::detail {

inline constexpr int kMaxCascade = 7; // filters after the first
inline constexpr int kMaxMethod1Cascade = 5; // the same with the sign-adaptive first filter
inline constexpr int kMaxFilterTaps = 2048;

// One adaptive filter: its length, the scale of its weights (they are
// fixed-point numbers with Shift fraction bits), how far its input is scaled
// down before it enters the history, and how fast it learns.
struct FilterShape {
    uint16_t Taps = 0;
    uint8_t Shift = 0;
    uint8_t InputShift = 0;
    uint8_t Step = 0;
};

// The whole cascade: the first filter also sees the partner channel (its
// current sample where already coded, and its past); the others each predict
// what the previous one left. With least-squares taps, a least-squares
// predictor over own and partner values takes the first filter's place.
struct CascadeShape {
    FilterShape First;
    uint16_t PartnerTaps = 0;
    uint8_t Fixed = 31; // the fixed filter's coefficient, in 32nds
    uint8_t SquaresOwn = 0;
    uint8_t SquaresPartner = 0;
    int Count = 0;
    FilterShape Cascade[kMaxCascade];
    // The residuals' plain bits in a stream of their own, beside the range
    // coder's (the split methods).
    bool Split = false;
    // The first further filter learns in steps graded by the size of what
    // it left against its running mean (GradedDirection), and the fixed
    // filter takes Fixed without a least-squares stage too: only named
    // cascades, whose headers say so by their number.
    bool Graded = false;
};

// The cascade a preset uses for audio of this sample width.
CascadeShape CascadeForPreset(int preset, int bits);

// Which kernels run, for every stage (kernel_variants.h).
void UseKernels(Kernels k);

// Whether a payload decodes alike for a segment of any length (every
// channel one value throughout).
bool SegmentRepeatsAtAnyLength(const uint8_t* payload, size_t size);

// The largest payload a segment of this shape may have; larger is damage.
size_t MaxSegmentPayload(int channels, int bits, uint32_t samples);

struct ChannelState;

class SegmentCoder {
  public:
    SegmentCoder(int channels, int bits);
    ~SegmentCoder();

    // Compresses n samples per channel, interleaved, into payload.
    void Encode(const int32_t* interleaved, uint32_t n, const CascadeShape& shape,
                std::vector<uint8_t>& payload);

    // Restores n samples per channel; false when the payload is not a valid
    // segment of this shape.
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* interleaved);

  private:
    void EncodeWith(const int32_t* interleaved, uint32_t n, const CascadeShape& shape, int wasted,
                    bool coupled, std::vector<uint8_t>& payload, bool reversed = false);
    bool Prepare(const CascadeShape& shape, int squaresShift);

    int channels_;
    int bits_;
    std::vector<std::unique_ptr<ChannelState>> state_;
    std::vector<ChannelState*> states_; // the same, as the kernels take them
    std::vector<int32_t> planes_;
    std::vector<uint8_t> other_;
    RawWriter raw_;
};

} // namespace ofr::detail
