// The payload of an adaptive segment, in order:
//
//   byte 0    method: 0 the samples as the WAV file stores them, 1 adaptive,
//             2 adaptive with a least-squares first stage, 3 and 4 the same
//             as 1 and 2 with the residuals split (below), 5 and 6 the same
//             as 3 and 4 with wide histories (below), 7 every channel one
//             value throughout (silence): then the rest is one sample of
//             each channel as the WAV file stores it; 8 the same, each
//             channel's value a varint (records.h) of its zigzag (2v, or
//             -2v - 1 below zero): silence in one byte per channel
//   (methods 1 to 6 only:)
//   byte 1    low bits that are zero in every sample, removed before coding
//   byte 2    coupling: 0 channels as they are, 1 the first two as their
//             difference (left - right) and, second, their average; plus 2
//             when the samples are coded last to first (the decoder turns
//             them round after every other step)
//   byte 3    filters in the cascade after the first (at most 5 in methods 1,
//             3 and 5, 7 in methods 2, 4 and 6); or 128 plus the number of a
//             named cascade (below), which then follows no further (but for
//             method 6's input shift byte): the header ends here
//   methods 1, 3 and 5: 7 bytes, the first filter: own taps and partner taps
//             (16 bits each, little-endian), shift, input shift, step
//   methods 2, 4 and 6: 3 bytes, the fixed filter's coefficient (0 to 32,
//             in 32nds) and the least-squares stage's own and partner taps
//             (at most 32 each); in method 6 a fourth, the least-squares
//             stage's input shift (at most 24)
//   5 bytes   each further filter: taps (16 bits), shift, input shift, step
//   methods 1 and 2: the rest, the residuals, range coded, sample by sample
//             and within a sample channel by channel
//   methods 3 to 6: 4 bytes, the size of the range coded part (32 bits,
//             little-endian), that part, and the rest: the residuals' raw
//             bits, least significant first, the last byte padded with zeros
//
// Every channel runs the same steps on its samples, each step undone in
// reverse order by the decoder:
//   1. a fixed first-order filter, x - 31/32 of the previous x (in methods 2,
//      4 and 6 the header's coefficient, in a graded named cascade its
//      own);
//   2. the first adaptive filter: own taps over the channel's past filtered
//      samples and partner taps over its partner's (the other channel of its
//      pair: channel 1's partner is 0, and 0's is 1), including the partner's
//      current sample when the partner is coded first; in methods 2, 4 and 6
//      a least-squares predictor (least_squares.h) over the same values,
//      shifted down by the samples' width less 17 (in method 6 by the
//      header's shift);
//   3. the further adaptive filters, each on what the one before left;
//   4. the residual: in methods 1 and 2, its bit length coded in a six-level
//      tree of models chosen by the recent residuals' mean size, the top two
//      bits below the leading one with models of their own, the other bits
//      and the sign as they are; in methods 3 to 6 (split), the bit length
//      as steps from the length of that mean (is it at least that length;
//      then up or down one at a time, each step with a model of its own),
//      the top two bits as before, and in the raw bits the other bits and
//      the sign as one value, the bits times 2 plus the sign (1 negative),
//      of at most 17 bits: where there are more, the bits above the lowest
//      16 come first, on their own.
// A filter keeps its history as 16-bit values (its input shifted down by the
// input shift, clamped) and, per history value, an adaptation direction: the
// value's sign times Step scaled by the value's size against the history's
// running mean. Its prediction is the sum of weights times history, shifted
// down by shift - input shift; after each sample every weight moves by its
// direction, up when the prediction was too small, down when too large (in
// a graded cascade the first further filter's by that times a level of how
// far its prediction missed, GradedDirection).
// Sums wrap modulo 2^32 and weights modulo 2^16, on every processor alike.
// In methods 5 and 6 (wide) a history also keeps the bits its input shift
// drops, and the prediction comes from the values at full precision
// (History); method 6's least-squares stage learns from its input shifted
// down by the header's shift and clamped, but predicts from the values as
// they are.
#include "adaptive_codec.h"

#include <algorithm>
#include <cstring>
#ifdef OFR_X86_KERNELS
#include <immintrin.h>
#endif

#include "adaptive_state.h"
#include "block_codec.h"
#include "least_squares.h"
#include "ofr.h"
#include "range_coder.h"
#include "records.h"
#include "wav.h"

namespace ofr::detail {

namespace {

enum Method {
    kStored = 0,
    kAdaptive = 1,
    kSquares = 2,
    kAdaptiveSplit = 3,
    kSquaresSplit = 4,
    kAdaptiveWide = 5,
    kSquaresWide = 6,
    kConstant = 7,
    kConstantVarints = 8,
};

// The payload of a segment in which every channel keeps one value, as
// method 7 wrote it.
size_t ConstantPayload(int channels, int bits) {
    return 1 + size_t(channels) * size_t(bits / 8);
}

void WriteConstant(const int32_t* values, int channels, std::vector<uint8_t>& payload) {
    uint8_t bytes[1 + kMaxChannels * kMaxVarintSize];
    uint8_t* p = bytes;
    *p++ = kConstantVarints;
    for (int c = 0; c < channels; ++c)
        p = PutVarint(p, (uint64_t(uint32_t(values[c])) << 1 & 0xFFFFFFFF) ^
                             uint64_t(uint32_t(values[c] >> 31)));
    payload.assign(bytes, p);
}

// Method 8's values, each within the samples' width; false unless the
// payload holds exactly one per channel.
bool ReadConstant(const uint8_t* payload, size_t size, int channels, int bits, int32_t* values) {
    const uint8_t* p = payload + 1;
    const uint8_t* end = payload + size;
    for (int c = 0; c < channels; ++c) {
        uint64_t v = 0;
        p = GetVarint(p, end, &v);
        if (!p || v >= (uint64_t(1) << bits))
            return false;
        values[c] = int32_t(uint32_t(v >> 1) ^ (0u - uint32_t(v & 1)));
    }
    return p == end;
}

bool IsConstant(const int32_t* interleaved, uint32_t n, int channels) {
    const size_t count = size_t(n) * size_t(channels);
    for (size_t i = size_t(channels); i < count; ++i)
        if (interleaved[i] != interleaved[i - size_t(channels)])
            return false;
    return true;
}

// The sizes of the segment header's parts, in bytes.
constexpr size_t kCommonHeader = 4;       // method, wasted bits, coupling, filter count
constexpr size_t kTapsBytes = 2;          // a tap count, little-endian
constexpr size_t kFirstFilterHeader = 7;  // own taps, partner taps, shift, input shift, step
constexpr size_t kSquaresStageHeader = 3; // fixed coefficient, own taps, partner taps
constexpr size_t kFilterHeader = 5;       // taps, shift, input shift, step
constexpr size_t kFixedHeader = kCommonHeader + kFirstFilterHeader;
constexpr size_t kSquaresHeader = kCommonHeader + kSquaresStageHeader;
constexpr size_t kSquaresWideHeader = kSquaresHeader + 1; // and the stage's input shift
constexpr size_t kCodedSizeBytes = 4; // the split methods' range coded size
// Segments of at least this many samples choose their coupling by a trial
// on a part of them, without the first kTrialSkips filters of the cascade.
constexpr uint32_t kTrialSegment = 65536;
constexpr int kTrialSkips = 2;

#define OFR_KERNEL_FILE "adaptive_steps.inc"
#define OFR_KERNELS_AVX512
#include "kernel_variants.inc"
#undef OFR_KERNELS_AVX512
#undef OFR_KERNEL_FILE

// Each variant's steps, by [wide][graded].
struct StepSet {
    using EncodeSteps = void (*)(const SegmentPlan&, const int32_t*, uint32_t, RangeEncoder&,
                                 RawWriter*);
    using DecodeSteps = bool (*)(const SegmentPlan&, RangeDecoder&, RawReader*, uint32_t,
                                 int32_t*);
    EncodeSteps Encode[2][2];
    DecodeSteps Decode[2][2];
};

#define OFR_STEP_SET(v)                                                                            \
    StepSet {                                                                                      \
        {{v::EncodeSamples<false, false>, v::EncodeSamples<false, true>},                          \
         {v::EncodeSamples<true, false>, v::EncodeSamples<true, true>}},                           \
            {{v::DecodeSamples<false, false>, v::DecodeSamples<false, true>},                      \
             {v::DecodeSamples<true, false>, v::DecodeSamples<true, true>}}                        \
    }
constexpr StepSet kPlain = OFR_STEP_SET(plain);
#ifdef OFR_X86_KERNELS
constexpr StepSet kSse2 = OFR_STEP_SET(sse2);
constexpr StepSet kAvx2 = OFR_STEP_SET(avx2);
constexpr StepSet kAvx512 = OFR_STEP_SET(avx512);
#else
constexpr StepSet kSse2 = kPlain; // elsewhere the plain loops stand in for them
constexpr StepSet kAvx2 = kPlain;
constexpr StepSet kAvx512 = kPlain;
#endif
#undef OFR_STEP_SET

StepSet Steps(Kernels k) {
    return ChooseKernels(k, kPlain, kSse2, kAvx2, kAvx512);
}

StepSet gSteps = Steps(Kernels::Best);

} // namespace

void UseKernels(Kernels k) {
    gSteps = Steps(k);
    UseLeastSquaresKernels(k);
}

namespace {

// The cascades a segment header may name by number instead of spelling out
// (bit 7 of byte 3): bases 0 to 4 the presets 1 to 5 as format 4 first
// wrote them, 5 preset 3 since, 6 and 7 the graded ones (CascadeShape) of
// preset 2 for samples of up to 16 bits and for wider ones, 8 and 9 the
// same in front of 31/32 of the previous sample (NoiseLike), 10 to 17
// presets 3 and 4 graded alike, 18 and 19 preset 5; a cascade's
// number is its base times 3 plus a variant (0 as it is, 1 learning twice
// as fast, 2 without its first further filter). Their input shifts follow
// from the segment (the first filter's, and the others' before no
// least-squares stage, the width less 16). Part of the format: entries are
// added, never changed.
constexpr int kSquaresBase = 4; // the strongest preset's as format 4 first wrote it
CascadeShape NamedBase(int base) {
    CascadeShape s;
    const auto filter = [](int taps, int shift, int step) {
        return FilterShape{uint16_t(taps), uint8_t(shift), 0, uint8_t(step)};
    };
    s.Split = true;
    switch (base) {
    case 0:
        s.First = filter(8, 13, 2);
        s.Count = 2;
        s.Cascade[0] = filter(32, 12, 2);
        s.Cascade[1] = filter(16, 12, 4);
        break;
    case 1:
        s.First = filter(8, 13, 2);
        s.Count = 3;
        s.Cascade[0] = filter(256, 13, 2);
        s.Cascade[1] = filter(16, 12, 4);
        s.Cascade[2] = filter(8, 12, 4);
        break;
    case 2:
        s.First = filter(16, 14, 2);
        s.PartnerTaps = 4;
        s.Count = 4;
        s.Cascade[0] = filter(256, 13, 2);
        s.Cascade[1] = filter(32, 13, 4);
        s.Cascade[2] = filter(16, 12, 4);
        s.Cascade[3] = filter(8, 12, 4);
        break;
    case 3:
        s.First = filter(16, 14, 2);
        s.PartnerTaps = 4;
        s.Count = 4;
        s.Cascade[0] = filter(1024, 15, 1);
        s.Cascade[1] = filter(256, 13, 2);
        s.Cascade[2] = filter(16, 12, 4);
        s.Cascade[3] = filter(8, 12, 4);
        break;
    case 4:
        // In front of least squares the plain difference does best (0.2 %
        // smaller than 31/32 of the previous sample, 0.3 % than a second
        // order difference).
        s.Fixed = 32;
        s.SquaresOwn = 16;
        s.SquaresPartner = 8;
        s.Count = 7;
        s.Cascade[0] = filter(1024, 15, 1);
        s.Cascade[1] = filter(256, 13, 2);
        s.Cascade[2] = filter(64, 13, 2);
        s.Cascade[3] = filter(32, 13, 4);
        s.Cascade[4] = filter(16, 12, 4);
        s.Cascade[5] = filter(8, 12, 4);
        s.Cascade[6] = filter(4, 12, 4);
        break;
    case 5:
        s.First = filter(16, 14, 2);
        s.PartnerTaps = 4;
        s.Count = 4;
        s.Cascade[0] = filter(512, 14, 1);
        s.Cascade[1] = filter(32, 13, 4);
        s.Cascade[2] = filter(16, 12, 4);
        s.Cascade[3] = filter(8, 12, 4);
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        const bool narrow = base % 2 == 0; // for samples of up to 16 bits
        // Graded steps move the filters less on average: the short ones
        // take twice the steps of base 1 (on music 0.3 % smaller), but not
        // on 24-bit audio, whose long filter learns slower (0.2 % smaller
        // there). The plain difference in front (32/32 of the previous
        // sample) is 0.15 % smaller than 31/32 on all but noise.
        s.Graded = true;
        s.Fixed = base < 8 ? 32 : 31;
        s.First = filter(8, 13, 2);
        s.Count = 3;
        s.Cascade[0] = narrow ? filter(256, 13, 2) : filter(256, 14, 1);
        s.Cascade[1] = filter(16, 12, narrow ? 8 : 4);
        s.Cascade[2] = filter(8, 12, narrow ? 8 : 4);
        break;
    }
    case 18:
    case 19:
        // Preset 5 graded (19 in front of 31/32 of the previous sample):
        // on music 0.12 % smaller, as fast to decode.
        s = NamedBase(kSquaresBase);
        s.Graded = true;
        s.Fixed = base == 18 ? 32 : 31;
        break;
    default: {
        // Presets 3 and 4 graded as preset 2 (6 to 9): 10 to 13 preset 3's
        // cascade (base 5), 14 to 17 preset 4's (base 3), in the same order.
        // On 16-bit audio the short filters take twice the steps here too.
        const int k = (base - 10) % 4;
        s = NamedBase(base < 14 ? 5 : 3);
        s.Graded = true;
        s.Fixed = k < 2 ? 32 : 31;
        if (k % 2 == 0)
            for (int j = 1; j < s.Count; ++j)
                if (s.Cascade[j].Taps <= 16)
                    s.Cascade[j].Step = 8;
        break;
    }
    }
    return s;
}

constexpr int kGradedSquaresBase = 18;
constexpr int kNamedBases = 20;
constexpr int kNamedVariants = 3;
constexpr int kNamedCascades = kNamedBases * kNamedVariants;
constexpr uint8_t kNamedBit = 0x80;

// The cascade with every filter learning twice as fast.
CascadeShape Faster(CascadeShape s) {
    s.First.Step = uint8_t(std::min(255, 2 * s.First.Step));
    for (int j = 0; j < s.Count; ++j)
        s.Cascade[j].Step = uint8_t(std::min(255, 2 * s.Cascade[j].Step));
    return s;
}

// The cascade without its first further filter, the longest.
CascadeShape Shorter(CascadeShape s) {
    if (s.Count > 1) {
        for (int j = 0; j + 1 < s.Count; ++j)
            s.Cascade[j] = s.Cascade[j + 1];
        --s.Count;
    }
    return s;
}

// Named cascade number index, with the input shifts for samples of this
// effective width.
CascadeShape Named(int index, int effective) {
    const CascadeShape base = NamedBase(index / kNamedVariants);
    CascadeShape s = index % kNamedVariants == 0   ? base
                     : index % kNamedVariants == 1 ? Faster(base)
                                                   : Shorter(base);
    const uint8_t inputShift = uint8_t(std::max(0, effective - 16));
    const bool squares = s.SquaresOwn > 0;
    s.First.InputShift = squares ? 0 : inputShift;
    for (int j = 0; j < s.Count; ++j)
        s.Cascade[j].InputShift = squares ? 0 : inputShift;
    return s;
}

bool SameFilter(const FilterShape& a, const FilterShape& b) {
    return a.Taps == b.Taps && a.Shift == b.Shift && a.InputShift == b.InputShift &&
           a.Step == b.Step;
}

// Whether two cascades run alike (what a header of their kind stores).
bool SameCascade(const CascadeShape& a, const CascadeShape& b, bool squares) {
    if (a.Count != b.Count || a.Graded != b.Graded || (a.Graded && a.Fixed != b.Fixed))
        return false;
    if (squares ? a.Fixed != b.Fixed || a.SquaresOwn != b.SquaresOwn ||
                      a.SquaresPartner != b.SquaresPartner
                : !SameFilter(a.First, b.First) || a.PartnerTaps != b.PartnerTaps)
        return false;
    for (int j = 0; j < a.Count; ++j)
        if (!SameFilter(a.Cascade[j], b.Cascade[j]))
            return false;
    return true;
}

} // namespace

// Measured on real music: the longer filters gain most (a 1024-tap one in
// front of the 256 about 0.7 %, a 2048-tap one less than that), the partner
// taps little once the pair is coded as difference and average (0.05 % in
// preset 2), and slow learning beats fast (steps of 1 or 2 at 13 to 15
// fraction bits). Short filters at the end of the cascade gain more than
// their length suggests (an 8-tap one after the 16 0.5 %), and each filter
// costs about as much time for its bookkeeping as a 256-tap one for its
// taps: the fast presets have few. The sign-adaptive first filter makes
// little of more partner taps (16 were 0.25 % larger); a least-squares
// first stage does, and is the largest single gain (1.3 % over preset 4's
// cascade), then two more short filters at the end (0.15 %). Its 8 partner
// taps do as well as 16, in half the time. Coding the residuals' plain bits
// apart (the split methods) is 0.35 % smaller and faster than coding them
// in the range coder. Today every preset's cascade is a named one.
CascadeShape CascadeForPreset(int preset, int bits) {
    // Preset 3 once ran base 2, 256 taps then 32: only 0.07 % smaller than
    // preset 2, and larger on 24-bit audio. With 512 taps first it sits
    // halfway between presets 2 and 4 in size (512 taps then 64 were 0.07 %
    // smaller and slower, 1024 then none 0.15 % larger than base 2).
    constexpr int kBaseForPreset[kMaxPreset + 1] = {kSquaresBase, 0, 6, 10, 14, kGradedSquaresBase};
    int base = kBaseForPreset[preset >= 1 && preset <= kMaxPreset ? preset : kMaxPreset];
    if (base >= 6 && base < kGradedSquaresBase && bits > 16)
        ++base; // the graded cascades' twin for wider samples
    CascadeShape s = Named(kNamedVariants * base, bits);
    // The least-squares stage's later filters take the residuals at full
    // width (as EncodeWith sets them); the others start from the width.
    if (s.SquaresOwn > 0) {
        const uint8_t inputShift = uint8_t(std::max(0, bits - 16));
        s.First.InputShift = inputShift;
        for (int j = 0; j < s.Count; ++j)
            s.Cascade[j].InputShift = inputShift;
    }
    return s;
}

bool SegmentRepeatsAtAnyLength(const uint8_t* payload, size_t size) {
    return size > 0 && (payload[0] == kConstant || payload[0] == kConstantVarints);
}

size_t MaxSegmentPayload(int channels, int bits, uint32_t samples) {
    return 1 + size_t(samples) * size_t(channels) * size_t(bits / 8);
}

SegmentCoder::SegmentCoder(int channels, int bits) : channels_(channels), bits_(bits) {
    for (int c = 0; c < channels; ++c) {
        state_.push_back(std::make_unique<ChannelState>());
        states_.push_back(state_.back().get());
    }
}

SegmentCoder::~SegmentCoder() = default;

namespace {

bool ShapeIsValid(const FilterShape& f) {
    return f.Taps >= 1 && f.Taps <= kMaxFilterTaps && f.Shift <= 30 && f.InputShift <= 24;
}

void PutTaps(std::vector<uint8_t>& out, uint16_t taps) {
    for (size_t i = 0; i < kTapsBytes; ++i)
        out.push_back(uint8_t(taps >> (8 * i)));
}

uint16_t GetTaps(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

void PutFilter(std::vector<uint8_t>& out, const FilterShape& f) {
    PutTaps(out, f.Taps);
}

void PutFilterTail(std::vector<uint8_t>& out, const FilterShape& f) {
    out.push_back(f.Shift);
    out.push_back(f.InputShift);
    out.push_back(f.Step);
}

// How far a least-squares stage shifts its input down, for samples this
// wide: it takes 17 bits and up to 18 for the sign, what the fixed filter
// makes of samples of 17 bits (16-bit samples, coupled).
int SquaresShift(int width) {
    return std::max(0, width - 17);
}

// The least squares stage's input shift for these samples, interleaved and
// coupled: so far that the fixed filter's largest output takes 17 bits. Quiet
// audio is shifted less than the width rule would.
int LevelShift(const int32_t* x, uint32_t n, int channels, uint32_t fixed) {
    uint32_t peak = 0;
    for (int c = 0; c < channels; ++c) {
        uint32_t last = 0;
        for (uint32_t t = 0; t < n; ++t) {
            const uint32_t sample = uint32_t(x[size_t(t) * channels + c]);
            const uint32_t f = sample - uint32_t(int32_t(last * fixed) >> 5);
            last = sample;
            peak = std::max(peak, int32_t(f) < 0 ? 0u - f : f);
        }
    }
    return std::max(0, BitLength(peak) - 17);
}

bool UsesSquares(const CascadeShape& s) {
    return s.SquaresOwn + s.SquaresPartner > 0;
}

// The header of an adaptive segment's payload (methods 1 to 6), laid out as
// the head of this file says.
// Byte 2's bits.
constexpr uint8_t kCoupledBit = 1;
constexpr uint8_t kReversedBit = 2;

struct SegmentHeader {
    int Method = kAdaptive;
    int Wasted = 0;
    bool Coupled = false;
    bool Reversed = false; // the samples coded last to first
    CascadeShape Shape;   // its Split as the method says
    int SquaresShift = 0; // stored by method 6 only, else from the width
};

bool IsSquaresMethod(int method) {
    return method == kSquares || method == kSquaresSplit || method == kSquaresWide;
}

// The width of the values the cascade sees.
int EffectiveBits(int bits, int wasted, bool coupled) {
    return bits - wasted + (coupled ? 1 : 0);
}

// False when the cascade has no name and is spelled out.
bool WriteSegmentHeader(const SegmentHeader& h, int bits, std::vector<uint8_t>& payload) {
    const CascadeShape& shape = h.Shape;
    payload.push_back(uint8_t(h.Method));
    payload.push_back(uint8_t(h.Wasted));
    payload.push_back(uint8_t((h.Coupled ? kCoupledBit : 0) | (h.Reversed ? kReversedBit : 0)));
    const bool squares = IsSquaresMethod(h.Method);
    const int effective = EffectiveBits(bits, h.Wasted, h.Coupled);
    for (int index = 0; index < kNamedCascades; ++index) {
        const CascadeShape named = Named(index, effective);
        if ((named.SquaresOwn > 0) == squares && SameCascade(named, shape, squares)) {
            payload.push_back(uint8_t(kNamedBit | index));
            if (h.Method == kSquaresWide)
                payload.push_back(uint8_t(h.SquaresShift));
            return true;
        }
    }
    payload.push_back(uint8_t(shape.Count));
    if (squares) {
        payload.push_back(shape.Fixed);
        payload.push_back(shape.SquaresOwn);
        payload.push_back(shape.SquaresPartner);
        if (h.Method == kSquaresWide)
            payload.push_back(uint8_t(h.SquaresShift));
    } else {
        PutFilter(payload, shape.First);
        PutTaps(payload, shape.PartnerTaps);
        PutFilterTail(payload, shape.First);
    }
    for (int j = 0; j < shape.Count; ++j) {
        PutFilter(payload, shape.Cascade[j]);
        PutFilterTail(payload, shape.Cascade[j]);
    }
    return false;
}

// Reads the header of a payload of methods 1 to 6 for samples of this width
// and channel count: its size, or 0 when no valid segment starts so.
size_t ReadSegmentHeader(const uint8_t* payload, size_t size, int bits, int channels,
                         SegmentHeader* h) {
    const int method = payload[0];
    if (method < kAdaptive || method > kSquaresWide)
        return 0;
    const bool squares = IsSquaresMethod(method);
    const bool wide = method >= kAdaptiveWide;
    if (size < kCommonHeader)
        return 0;
    if (payload[3] & kNamedBit) {
        const int index = payload[3] & ~kNamedBit;
        h->Method = method;
        h->Wasted = payload[1];
        h->Coupled = (payload[2] & kCoupledBit) != 0;
        h->Reversed = (payload[2] & kReversedBit) != 0;
        const size_t header = kCommonHeader + (method == kSquaresWide ? 1 : 0);
        if (index >= kNamedCascades || size < header || h->Wasted >= bits ||
            payload[2] > (kCoupledBit | kReversedBit) || (h->Coupled && channels < 2))
            return 0;
        const int effective = EffectiveBits(bits, h->Wasted, h->Coupled);
        h->Shape = Named(index, effective);
        if ((h->Shape.SquaresOwn > 0) != squares)
            return 0;
        h->Shape.Split = method >= kAdaptiveSplit;
        h->SquaresShift = method == kSquaresWide ? payload[kCommonHeader] : SquaresShift(effective);
        return header;
    }
    const size_t header = squares ? (wide ? kSquaresWideHeader : kSquaresHeader) : kFixedHeader;
    if (size < header)
        return 0;
    h->Method = method;
    h->Wasted = payload[1];
    h->Coupled = (payload[2] & kCoupledBit) != 0;
    h->Reversed = (payload[2] & kReversedBit) != 0;
    CascadeShape& shape = h->Shape;
    shape = CascadeShape();
    shape.Count = payload[3];
    shape.Split = method >= kAdaptiveSplit;
    if (h->Wasted >= bits || payload[2] > (kCoupledBit | kReversedBit) || (h->Coupled && channels < 2) ||
        shape.Count > kMaxCascade || size < header + kFilterHeader * shape.Count)
        return 0;
    const uint8_t* p = payload + kCommonHeader;
    h->SquaresShift = SquaresShift(bits - h->Wasted + (h->Coupled ? 1 : 0));
    if (squares) {
        shape.Fixed = p[0];
        shape.SquaresOwn = p[1];
        shape.SquaresPartner = p[2];
        if (!UsesSquares(shape) || shape.Fixed > 32)
            return 0;
        p += kSquaresStageHeader;
        if (wide)
            h->SquaresShift = *p++;
    } else {
        shape.First = {GetTaps(p), p[4], p[5], p[6]};
        shape.PartnerTaps = GetTaps(p + kTapsBytes);
        p += kFirstFilterHeader;
    }
    for (int j = 0; j < shape.Count; ++j, p += kFilterHeader)
        shape.Cascade[j] = {GetTaps(p), p[2], p[3], p[4]};
    return size_t(p - payload);
}

SegmentPlan Plan(const std::vector<ChannelState*>& channels, const CascadeShape& shape,
                 int squaresShift) {
    const bool squares = UsesSquares(shape);
    return {channels.data(), int(channels.size()), shape, squares,
            squares || shape.Graded ? shape.Fixed : 31u, squaresShift};
}

// What a short segment tries beside its preset's cascade: that one learning
// faster, the least-squares one of the strongest preset (slow, but the
// segment is short), and the preset's without its longest filter; for a
// least-squares one, the default preset's cascade and that learning faster.
std::vector<CascadeShape> QuickerCascades(const CascadeShape& requested, int bits) {
    if (UsesSquares(requested)) {
        CascadeShape plain = CascadeForPreset(kDefaultPreset, bits);
        plain.Split = requested.Split;
        return {plain, Faster(plain)};
    }
    CascadeShape squares = CascadeForPreset(kMaxPreset, bits);
    squares.Split = requested.Split;
    std::vector<CascadeShape> quicker = {Faster(requested), squares};
    if (requested.Count > 1)
        quicker.push_back(Shorter(requested));
    return quicker;
}

// Whether the samples' differences are at least as large as the samples
// themselves (noise, or nearly silence): the plain difference in front of
// the filters then doubles what they see, and 31/32 of the previous sample,
// which leaves the smallest values as they are, does better (on noise of
// the lowest bit a third smaller).
bool NoiseLike(const int32_t* x, uint32_t n, int channels) {
    int64_t values = 0, differences = 0;
    for (int c = 0; c < channels; ++c)
        for (uint32_t t = 1; t < n; ++t) {
            const int64_t v = x[size_t(t) * channels + c];
            const int64_t d = v - x[size_t(t - 1) * channels + c];
            values += v < 0 ? -v : v;
            differences += d < 0 ? -d : d;
        }
    return differences >= values;
}

} // namespace

bool SegmentCoder::Prepare(const CascadeShape& shape, int squaresShift) {
    const bool squares = UsesSquares(shape);
    if (squares ? shape.SquaresOwn > kMaxLeastSquaresTaps ||
                      shape.SquaresPartner > kMaxLeastSquaresTaps || shape.Count > kMaxCascade
                : !ShapeIsValid(shape.First) || shape.PartnerTaps > kMaxFilterTaps ||
                      shape.Count > kMaxMethod1Cascade)
        return false;
    if (shape.Count < 0 || squaresShift > 24)
        return false;
    for (int j = 0; j < shape.Count; ++j)
        if (!ShapeIsValid(shape.Cascade[j]))
            return false;
    for (int c = 0; c < channels_; ++c) {
        ChannelState& ch = *state_[c];
        ch.Last = 0;
        ch.OwnPending = 0;
        ch.OwnPendingLow = 0;
        if (squares) {
            const bool paired = (c ^ 1) < channels_;
            ch.Values.Reset();
            ch.Fine.Reset();
            ch.Squares.Reset(shape.SquaresOwn, paired ? shape.SquaresPartner : 0, (c ^ 1) < c,
                             squaresShift);
        } else {
            ch.Input.Reset(std::max<int>(shape.First.Taps, shape.PartnerTaps),
                           shape.First.InputShift, shape.First.Step);
            ch.Own.Reset(shape.First.Taps);
            ch.Partner.Reset(shape.PartnerTaps);
        }
        for (int j = 0; j < shape.Count; ++j)
            ch.Cascade[j].Reset(shape.Cascade[j]);
        if (shape.Split)
            ch.SplitModel.Reset();
        else
            ch.Model.Reset();
    }
    // Each pair's first stages learn and solve together (see Lead).
    if (squares)
        for (int c = 0; c + 1 < channels_; c += 2)
            state_[c]->Squares.Lead(&state_[c + 1]->Squares);
    return true;
}

void SegmentCoder::Encode(const int32_t* interleaved, uint32_t n, const CascadeShape& asked,
                          std::vector<uint8_t>& payload) {
    CascadeShape requested = asked;
    if (requested.Graded && requested.Fixed == 32 && NoiseLike(interleaved, n, channels_))
        requested.Fixed = 31;
    const size_t count = size_t(n) * channels_;
    if (n > 0 && IsConstant(interleaved, n, channels_)) {
        WriteConstant(interleaved, channels_, payload);
        return;
    }
    const int wasted = WastedBits(interleaved, count, bits_);
    // The least-squares stage relates the channels itself, and sometimes
    // better without the coupling (on music 0.2 % smaller when the better
    // of the two is kept). A long segment tries both on its middle quarter
    // only, without the two longest filters, which learn too slowly to tell
    // in that time (on music 0.02 % larger than coding the whole segment
    // both ways, and the trial takes about a third of the time of a second
    // whole coding); a short one is coded both ways.
    const bool choose = UsesSquares(requested) && channels_ >= 2;
    bool coupled = channels_ >= 2;
    if (choose && n >= kTrialSegment) {
        CascadeShape quick = requested;
        quick.Count = std::max(0, requested.Count - kTrialSkips);
        for (int j = 0; j < quick.Count; ++j)
            quick.Cascade[j] = requested.Cascade[j + requested.Count - quick.Count];
        const uint32_t length = n / 4;
        const int32_t* middle = interleaved + size_t((n - length) / 2) * channels_;
        EncodeWith(middle, length, quick, wasted, true, other_);
        const size_t together = other_.size();
        EncodeWith(middle, length, quick, wasted, false, other_);
        coupled = together <= other_.size();
    }
    EncodeWith(interleaved, n, requested, wasted, coupled, payload);
    const auto consider = [&](const CascadeShape& shape, bool together, bool reversed) {
        EncodeWith(interleaved, n, shape, wasted, together, other_, reversed);
        if (other_.size() < payload.size())
            payload.swap(other_);
    };
    if (choose && n < kTrialSegment)
        consider(requested, false, false);
    // On recordings of more than 16 bits the least-squares stage often does
    // worse than the default preset's cascade at full precision (on the
    // 24-bit strums about 0.2 % larger, and half as fast to decode): a long
    // segment of them is coded with that one too, and the smaller kept.
    // Short ones try it among the quicker cascades below.
    if (UsesSquares(requested) && requested.Split && bits_ - wasted > 16 && n >= kTrialSegment) {
        CascadeShape plain = CascadeForPreset(kDefaultPreset, bits_);
        if (plain.Graded && requested.Graded)
            plain.Fixed = requested.Fixed; // the noise-like twin where it is one
        consider(plain, channels_ >= 2, false);
    }
    // A short segment leaves the filters little time to learn: it is also
    // coded with cascades that learn faster, and the smallest is kept. On
    // the hits and impulse responses under a second, 2.1 % smaller at
    // preset 2, and at preset 5, whose least-squares stage learns slowest,
    // 2.6 %.
    if (n < kTrialSegment) {
        const std::vector<CascadeShape> quicker = QuickerCascades(requested, bits_);
        for (const CascadeShape& shape : quicker)
            consider(shape, channels_ >= 2, false);
        // Each of them also codes the samples last to first. Hits and
        // impulse responses decay: backwards the filters learn on the quiet
        // tail what the loud start needs. On the files under a second 1.4 %
        // smaller at presets 1, 2 and 5; trying only the best of the forward
        // codings backwards gains 0.7 to 1.0 %.
        consider(requested, coupled, true);
        if (choose)
            consider(requested, false, true);
        for (const CascadeShape& shape : quicker)
            consider(shape, channels_ >= 2, true);
    }
    if (payload.size() >= MaxSegmentPayload(channels_, bits_, n)) {
        payload.resize(MaxSegmentPayload(channels_, bits_, n));
        payload[0] = kStored;
        SamplesToBytes(interleaved, count, bits_, payload.data() + 1);
    }
}

void SegmentCoder::EncodeWith(const int32_t* interleaved, uint32_t n,
                              const CascadeShape& requested, int wasted, bool coupled,
                              std::vector<uint8_t>& payload, bool reversed) {
    const size_t count = size_t(n) * channels_;
    planes_.resize(count);
    int32_t* x = planes_.data();
    if (reversed) {
        for (uint32_t t = 0; t < n; ++t)
            for (int c = 0; c < channels_; ++c)
                x[size_t(t) * channels_ + c] =
                    interleaved[size_t(n - 1 - t) * channels_ + c] >> wasted;
    } else {
        for (size_t i = 0; i < count; ++i)
            x[i] = interleaved[i] >> wasted;
    }
    if (coupled) {
        for (uint32_t t = 0; t < n; ++t) {
            int32_t* p = x + size_t(t) * channels_;
            const uint32_t side = uint32_t(p[0]) - uint32_t(p[1]);
            p[0] = int32_t(side);
            p[1] = int32_t(uint32_t(p[1]) + uint32_t(int32_t(side) >> 1));
        }
    }
    CascadeShape shape = requested;
    const bool squares = UsesSquares(shape);
    const int effective = bits_ - wasted + (coupled ? 1 : 0);
    const uint8_t inputShift = uint8_t(std::max(0, effective - 16));
    shape.First.InputShift = inputShift;
    // Samples of more than 16 bits keep the bits below the filters' input
    // shift in their histories too (the wide methods). On 16-bit stereo,
    // whose coupled difference is 17 bits wide, that is 0.4 % smaller but
    // a quarter more work, so it stays with the narrow ones.
    const bool wide = shape.Split && bits_ - wasted > 16;
    // Behind a least-squares stage the residuals are small enough for the
    // filters to take them at full width (clamped; on 24-bit audio wide
    // histories there gain less than 0.01 %).
    for (int j = 0; j < shape.Count; ++j)
        shape.Cascade[j].InputShift = squares ? 0 : inputShift;
    // The wide least-squares stage predicts from the values at full
    // precision, and learns from them shifted down by as much as the
    // segment's level needs rather than its width (on 24-bit recordings 0.2 %
    // smaller).
    const int squaresShift =
        squares && wide ? LevelShift(x, n, channels_, shape.Fixed) : SquaresShift(effective);
    if (!Prepare(shape, squaresShift)) {
        // A shape the decoder would refuse is never written: at the size of
        // the stored samples, the segment is stored.
        payload.assign(MaxSegmentPayload(channels_, bits_, n), 0);
        return;
    }
    const DoublePrecision precision;

    SegmentHeader header;
    header.Method = squares ? (wide ? kSquaresWide : shape.Split ? kSquaresSplit : kSquares)
                            : (wide ? kAdaptiveWide : shape.Split ? kAdaptiveSplit : kAdaptive);
    header.Wasted = wasted;
    header.Coupled = coupled;
    header.Reversed = reversed;
    header.Shape = shape;
    header.SquaresShift = squaresShift;
    payload.clear();
    // A spelled-out header cannot say that a cascade is graded: one outside
    // the named ones is coded as an ungraded one.
    if (!WriteSegmentHeader(header, bits_, payload))
        shape.Graded = false;

    RangeEncoder rc;
    rc.Clear();
    raw_.Clear();
    gSteps.Encode[wide][shape.Graded](Plan(states_, shape, squaresShift), x, n, rc,
                                      shape.Split ? &raw_ : nullptr);
    const std::vector<uint8_t>& coded = rc.Finish();
    if (shape.Split) {
        const uint32_t bytes = uint32_t(coded.size());
        for (size_t i = 0; i < kCodedSizeBytes; ++i)
            payload.push_back(uint8_t(bytes >> (8 * i)));
    }
    payload.insert(payload.end(), coded.begin(), coded.end());
    if (shape.Split) {
        const std::vector<uint8_t>& raw = raw_.Finish();
        payload.insert(payload.end(), raw.begin(), raw.end());
    }
}

bool SegmentCoder::Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* out) {
    const size_t count = size_t(n) * channels_;
    if (size < 1)
        return false;
    if (payload[0] == kStored) {
        if (size != MaxSegmentPayload(channels_, bits_, n))
            return false;
        BytesToSamples(payload + 1, count, bits_, out);
        return true;
    }
    const int method = payload[0];
    if (method == kConstant || method == kConstantVarints) {
        if (method == kConstant) {
            if (size != ConstantPayload(channels_, bits_))
                return false;
            BytesToSamples(payload + 1, size_t(channels_), bits_, out);
        } else if (n == 0 || !ReadConstant(payload, size, channels_, bits_, out)) {
            return false;
        }
        for (size_t i = size_t(channels_); i < count; ++i)
            out[i] = out[i - size_t(channels_)];
        return true;
    }
    SegmentHeader header;
    const size_t headerSize = ReadSegmentHeader(payload, size, bits_, channels_, &header);
    if (headerSize == 0)
        return false;
    const CascadeShape& shape = header.Shape;
    const int squaresShift = header.SquaresShift;
    const int wasted = header.Wasted;
    const bool coupled = header.Coupled;
    const bool split = shape.Split;
    const bool wide = method >= kAdaptiveWide;
    if (!Prepare(shape, squaresShift))
        return false;
    const DoublePrecision precision;

    const uint8_t* p = payload + headerSize;
    size_t coded = size - size_t(p - payload);
    const uint8_t* rawStart = payload + size;
    if (split) {
        if (coded < kCodedSizeBytes)
            return false;
        const uint32_t bytes = uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
        p += kCodedSizeBytes;
        coded -= kCodedSizeBytes;
        if (bytes > coded)
            return false;
        rawStart = p + bytes;
        coded = bytes;
    }
    RangeDecoder rc(p, coded);
    RawReader raw(rawStart, size_t(payload + size - rawStart));
    if (!gSteps.Decode[wide][shape.Graded](Plan(states_, shape, squaresShift), rc,
                                           split ? &raw : nullptr, n, out))
        return false;
    const int64_t half = int64_t(1) << (bits_ - 1);
    for (uint32_t t = 0; t < n; ++t) {
        int32_t* row = out + size_t(t) * channels_;
        if (coupled) {
            const uint32_t side = uint32_t(row[0]);
            const uint32_t right = uint32_t(row[1]) - uint32_t(int32_t(side) >> 1);
            row[0] = int32_t(side + right);
            row[1] = int32_t(right);
        }
        for (int c = 0; c < channels_; ++c) {
            const int64_t v = int64_t(row[c]) * (int64_t(1) << wasted);
            if (v < -half || v >= half)
                return false;
            row[c] = int32_t(v);
        }
    }
    if (header.Reversed)
        for (uint32_t t = 0; t < n / 2; ++t)
            std::swap_ranges(out + size_t(t) * channels_, out + size_t(t + 1) * channels_,
                             out + size_t(n - 1 - t) * channels_);
    return !rc.Bad() && !raw.Bad();
}

} // namespace ofr::detail
