#pragma once
// The state of an adaptive segment's coding, shared by adaptive_codec.cpp and
// the kernel files it compiles once per variant (adaptive_steps.inc and
// adaptive_kernels.inc): each channel's filters, histories and residual
// models, and the plan of one segment. Included by adaptive_codec.cpp only.
//
// What the kernel files call for every sample is OFR_INLINE and keeps to
// plain pointers and its own helpers, not the standard library's: in the
// 32-bit build GCC does not inline a function of the program's own target
// into one of an SSE2 or AVX2 region (kernel_variants.h) unless it must,
// and each std::clamp, vector::data() or History::Push there would stay a
// call.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "adaptive_codec.h"
#include "least_squares.h"
#include "range_coder.h"

namespace ofr::detail {

inline constexpr int kHistoryWindow = 4096; // samples between moves of a history
inline constexpr int kLengthContexts = 64;
inline constexpr int kLengthSymbols = 64; // bit lengths 0-32 in a six-level tree
inline constexpr uint32_t kMeanCap = 1u << 24;

OFR_INLINE int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

OFR_INLINE int BitLength(uint32_t v) {
    return v == 0 ? 0 : 32 - __builtin_clz(v);
}

OFR_INLINE int Direction(uint32_t residual) {
    return int(int32_t(residual) > 0) - int(int32_t(residual) < 0);
}

// A graded cascade's direction of learning for its first further filter
// (the longest): the residual's sign times 0 up to half the running mean of
// the residuals' size (mean16, 16 times that mean, updated here), 1 up to
// 1.5 times the mean, 2 up to 3 times, 3 above, so that the filter moves
// little on what it nearly predicted and more on what it missed. On music
// about 0.4 % smaller than by the sign alone; the later filters graded too (by
// the last residual's level) gain 0.2 % more and the first filter 0.03 %,
// but decoding under Wine took about 10 % longer. Sizes are capped at
// kMeanCap, so that no product overflows.
OFR_INLINE int GradedDirection(uint32_t residual, uint32_t& mean16) {
    const int32_t negative = int32_t(residual) >> 31; // 0 or -1
    const uint32_t size = (residual ^ uint32_t(negative)) - uint32_t(negative);
    const uint32_t capped = size < kMeanCap ? size : kMeanCap;
    // Each difference is negative where the size is above that part of the
    // mean (both below 2^31): no comparisons to flags and back.
    const int32_t s = int32_t(32 * capped);
    const int32_t mean = int32_t(mean16);
    const int level = -(((mean - s) >> 31) + ((3 * mean - s) >> 31) + ((6 * mean - s) >> 31));
    mean16 += capped - (mean16 >> 4);
    return (level ^ negative) - negative;
}

// The prediction from a filter's sum, in the units of its input.
OFR_INLINE uint32_t Scale(uint32_t sum, int shift, int inputShift) {
    const int down = shift - inputShift;
    if (down <= 0)
        return sum << -down;
    return uint32_t(int32_t(sum + (1u << (down - 1))) >> down);
}

// The wide methods keep a filter's history at full precision in two 16-bit
// parts, each summed with the weights on its own: the value shifted down by
// the input shift (clamped) and the LowBits bits below that, so that the
// prediction is (high sum * 2^LowBits + low sum), both wrapping modulo 2^32,
// shifted down by shift - (input shift - LowBits), in 64 bits. The
// directions come from the value at that precision, clamped to
// kWideDirectionLimit so that its product with Step stays within 32 bits.
inline constexpr int kMaxLowBits = 15;
inline constexpr int32_t kWideDirectionLimit = (1 << 23) - 1;

OFR_INLINE int LowBits(int inputShift) {
    return inputShift < kMaxLowBits ? inputShift : kMaxLowBits;
}

// The wide methods' prediction from a filter's two sums.
OFR_INLINE uint32_t ScaleWide(uint32_t high, uint32_t low, int shift, int inputShift) {
    const int lowBits = LowBits(inputShift);
    const int64_t sum = int64_t(int32_t(high)) * (int64_t(1) << lowBits) + int32_t(low);
    const int down = shift - (inputShift - lowBits);
    if (down <= 0)
        return uint32_t(uint64_t(sum) << -down);
    return uint32_t((sum + (int64_t(1) << (down - 1))) >> down);
}

// A filter's input history, with an adaptation direction per value. The
// buffer holds kHistoryWindow values beyond the taps, so that the last taps
// values are always contiguous; the history moves back when it is full.
struct History {
    int16_t* Values = nullptr;
    int16_t* Low = nullptr; // the wide methods' bits below Values
    int16_t* Directions = nullptr;
    size_t Size = 0; // of each of the three
    size_t Keep = 0;
    size_t Pos = 0;
    uint32_t Mean16 = 0; // 16 times the running mean of the values' size
    int InputShift = 0;
    int Step = 0;
    std::vector<int16_t> Storage; // the three, one after the other

    void Reset(int keep, int inputShift, int step) {
        Keep = size_t(keep);
        Size = Keep + kHistoryWindow;
        Storage.assign(3 * Size, 0);
        Values = Storage.data();
        Low = Values + Size;
        Directions = Low + Size;
        Pos = Keep;
        Mean16 = 0;
        InputShift = inputShift;
        Step = step;
    }
    OFR_INLINE const int16_t* Last(int taps) const { return Values + Pos - taps; }
    OFR_INLINE const int16_t* LastLow(int taps) const { return Low + Pos - taps; }
    OFR_INLINE const int16_t* LastDirections(int taps) const { return Directions + Pos - taps; }

    // The history moves back when full, before the next value is stored
    // (Store): the last taps values, and the next one's place, are then
    // Values[Pos - taps] to Values[Pos].
    OFR_INLINE void MakeRoom() {
        if (Pos == Size) {
            std::memmove(Values, Values + Pos - Keep, Keep * sizeof(int16_t));
            std::memmove(Directions, Directions + Pos - Keep, Keep * sizeof(int16_t));
            Pos = Keep;
        }
    }
    OFR_INLINE void MakeRoomWide() {
        if (Pos == Size)
            std::memmove(Low, Low + Pos - Keep, Keep * sizeof(int16_t));
        MakeRoom();
    }

    // Keeps x, after MakeRoom; returns the value kept.
    OFR_INLINE int32_t Store(uint32_t x) {
        const int32_t s = Clamp(int32_t(x) >> InputShift, -32767, 32767);
        const int32_t mean = int32_t(Mean16 >> 4);
        const int32_t limit = 4 * Step;
        const int32_t d = Clamp(s * Step / (mean + 1), -limit, limit);
        Values[Pos] = int16_t(s);
        Directions[Pos] = int16_t(d);
        ++Pos;
        Mean16 += uint32_t(s < 0 ? -s : s) - (Mean16 >> 4);
        return s;
    }

    // The same in the wide methods, after MakeRoomWide; the low part kept in
    // *low.
    OFR_INLINE int32_t StoreWide(uint32_t x, int32_t* low) {
        const int lowBits = LowBits(InputShift);
        const int32_t fine = int32_t(x) >> (InputShift - lowBits);
        const int32_t s = Clamp(int32_t(x) >> InputShift, -32767, 32767);
        const int32_t v = Clamp(fine, -kWideDirectionLimit, kWideDirectionLimit);
        const int32_t mean = int32_t(Mean16 >> 4);
        const int32_t limit = 4 * Step;
        const int32_t d = Clamp(v * Step / (mean + 1), -limit, limit);
        *low = int16_t(fine & ((1 << lowBits) - 1));
        Values[Pos] = int16_t(s);
        Low[Pos] = int16_t(*low);
        Directions[Pos] = int16_t(d);
        ++Pos;
        Mean16 += uint32_t(v < 0 ? -v : v) - (Mean16 >> 4);
        return s;
    }
};

// Weights, zero at first, and where they are kept.
struct WeightArray {
    int16_t* Data = nullptr;
    std::vector<int16_t> Storage;

    void Reset(int taps) {
        Storage.assign(size_t(taps), 0);
        Data = Storage.data();
    }
};

// One filter of the cascade. Its prediction for the next sample is computed
// as soon as the current one is known, in the same pass as the adaptation
// (Learn, in adaptive_steps.inc).
struct Filter {
    FilterShape Shape;
    WeightArray Weights;
    History Input;
    uint32_t Pending = 0;
    uint32_t PendingLow = 0; // the wide methods' sum over the low parts
    uint32_t ResidualMean16 = 0; // the first further filter's, in a graded cascade

    void Reset(const FilterShape& shape) {
        Shape = shape;
        ResidualMean16 = 0;
        Weights.Reset(shape.Taps);
        Input.Reset(shape.Taps + 1, shape.InputShift, shape.Step);
        Pending = 0;
        PendingLow = 0;
    }
    OFR_INLINE uint32_t Prediction() const { return Scale(Pending, Shape.Shift, Shape.InputShift); }
    OFR_INLINE uint32_t PredictionWide() const {
        return ScaleWide(Pending, PendingLow, Shape.Shift, Shape.InputShift);
    }
};

// The recent residuals' mean size, which chooses the residual coders'
// models: the context is its bit length and the bit below the leading one.
struct RecentMean {
    uint32_t Mean16 = 0; // 16 times the running mean

    OFR_INLINE int Context() const {
        const int b = BitLength(Mean16);
        const int next = b >= 2 ? int(Mean16 >> (b - 2)) & 1 : 0;
        const int context = 2 * b + next;
        return context < kLengthContexts - 1 ? context : kLengthContexts - 1;
    }
    OFR_INLINE void Update(uint32_t size) {
        Mean16 += (size < kMeanCap ? size : kMeanCap) - (Mean16 >> 4);
    }
};

// The residual coder's models for one channel, in methods 1 and 2.
struct ResidualModel : RecentMean {
    Probability Length[kLengthContexts][kLengthSymbols];
    Probability Top[33][3];

    void Reset() {
        Mean16 = 0;
        std::fill(&Length[0][0], &Length[0][0] + kLengthContexts * kLengthSymbols,
                  kProbabilityHalf);
        std::fill(&Top[0][0], &Top[0][0] + 33 * 3, kProbabilityHalf);
    }

    OFR_INLINE void Encode(RangeEncoder& rc, uint32_t r) {
        const uint32_t size = int32_t(r) < 0 ? 0u - r : r;
        const int length = BitLength(size);
        Probability* tree = Length[Context()];
        for (int node = 1, i = 5; i >= 0; --i) {
            const int bit = (length >> i) & 1;
            rc.Bit(tree[node], bit);
            node = 2 * node + bit;
        }
        if (length >= 2) {
            const int first = (size >> (length - 2)) & 1;
            rc.Bit(Top[length][0], first);
            if (length >= 3) {
                rc.Bit(Top[length][1 + first], (size >> (length - 3)) & 1);
                int left = length - 3;
                for (; left > 16; left -= 16)
                    rc.Raw((size >> (left - 16)) & 0xFFFF, 16);
                rc.Raw(size & ((1u << left) - 1), left);
            }
        }
        if (size)
            rc.Raw(int32_t(r) < 0, 1);
        Update(size);
    }

    // False when the bit length is impossible.
    OFR_INLINE bool Decode(RangeDecoder& rc, uint32_t* r) {
        Probability* tree = Length[Context()];
        int node = 1;
        for (int i = 0; i < 6; ++i)
            node = 2 * node + rc.Bit(tree[node]);
        const int length = node - kLengthSymbols;
        if (length > 32)
            return false;
        uint32_t size = length ? 1 : 0;
        if (length >= 2) {
            const int first = rc.Bit(Top[length][0]);
            size = (size << 1) | uint32_t(first);
            if (length >= 3) {
                size = (size << 1) | uint32_t(rc.Bit(Top[length][1 + first]));
                int left = length - 3;
                for (; left > 16; left -= 16)
                    size = (size << 16) | rc.Raw(16);
                size = (size << left) | rc.Raw(left);
            }
        }
        *r = size && rc.Raw(1) ? 0u - size : size;
        Update(size);
        return true;
    }
};

// The residual coder of the split methods: the bit length is coded as steps
// from the length the recent residuals' mean suggests, each step with a model
// of its own (about 2.5 decisions where the six-level tree takes six), and
// the bits below the top two and the sign go to the raw stream.
inline constexpr int kSplitSteps = 12; // steps with models of their own; further share the last

struct SplitResidualModel : RecentMean {
    Probability Above[kLengthContexts];
    Probability Up[kLengthContexts][kSplitSteps];
    Probability Down[kLengthContexts][kSplitSteps];
    Probability Top[33][3];

    void Reset() {
        Mean16 = 0;
        std::fill(&Above[0], &Above[0] + kLengthContexts, kProbabilityHalf);
        std::fill(&Up[0][0], &Up[0][0] + kLengthContexts * kSplitSteps, kProbabilityHalf);
        std::fill(&Down[0][0], &Down[0][0] + kLengthContexts * kSplitSteps, kProbabilityHalf);
        std::fill(&Top[0][0], &Top[0][0] + 33 * 3, kProbabilityHalf);
    }
    // The length a context expects: that of the mean.
    OFR_INLINE static int Expected(int context) { return context < 8 ? 0 : (context >> 1) - 4; }

    OFR_INLINE void Encode(RangeEncoder& rc, RawWriter& raw, uint32_t r) {
        const uint32_t size = int32_t(r) < 0 ? 0u - r : r;
        const int length = BitLength(size);
        const int context = Context();
        const int expected = Expected(context);
        if (length >= expected) {
            rc.Bit(Above[context], 0);
            Probability* up = Up[context];
            for (int k = expected, step = 0; k < 32; ++k, step += step < kSplitSteps - 1) {
                rc.Bit(up[step], length > k);
                if (length == k)
                    break;
            }
        } else {
            rc.Bit(Above[context], 1);
            Probability* down = Down[context];
            for (int k = expected - 1, step = 0; k > 0; --k, step += step < kSplitSteps - 1) {
                rc.Bit(down[step], length < k);
                if (length == k)
                    break;
            }
        }
        if (length >= 2) {
            const int first = (size >> (length - 2)) & 1;
            rc.Bit(Top[length][0], first);
            if (length >= 3)
                rc.Bit(Top[length][1 + first], (size >> (length - 3)) & 1);
        }
        // The bits below the top three, and the sign.
        if (size) {
            const int rest = length > 3 ? length - 3 : 0;
            const uint32_t bits = size & ((1u << rest) - 1);
            if (rest > 16) {
                raw.Put(bits >> 16, rest - 16);
                raw.Put(((bits & 0xFFFF) << 1) | (int32_t(r) < 0), 17);
            } else {
                raw.Put((bits << 1) | (int32_t(r) < 0), rest + 1);
            }
        }
        Update(size);
    }

    // False when the length is impossible.
    OFR_INLINE bool Decode(RangeDecoder& rc, RawReader& raw, uint32_t* r) {
        const int context = Context();
        const int expected = Expected(context);
        int length;
        if (rc.Bit(Above[context]) == 0) {
            Probability* up = Up[context];
            length = expected;
            for (int step = 0; length < 32 && rc.Bit(up[step]); step += step < kSplitSteps - 1)
                ++length;
        } else {
            Probability* down = Down[context];
            length = expected - 1;
            for (int step = 0; length > 0 && rc.Bit(down[step]); step += step < kSplitSteps - 1)
                --length;
            if (length < 0)
                return false;
        }
        uint32_t size = length ? 1 : 0;
        if (length >= 2) {
            const int first = rc.Bit(Top[length][0]);
            size = (size << 1) | uint32_t(first);
            if (length >= 3)
                size = (size << 1) | uint32_t(rc.Bit(Top[length][1 + first]));
        }
        if (size) {
            const int rest = length > 3 ? length - 3 : 0;
            uint32_t bits;
            if (rest > 16) {
                const uint32_t high = raw.Get(rest - 16);
                bits = (high << 17) | raw.Get(17);
            } else {
                bits = raw.Get(rest + 1);
            }
            size = (size << rest) | (bits >> 1);
            *r = bits & 1 ? 0u - size : size;
        } else {
            *r = 0;
        }
        Update(size);
        return true;
    }
};

// The values a least-squares stage sees, oldest first; the last
// kSquaresKeep are always contiguous, zeros before the first.
inline constexpr size_t kSquaresKeep = kMaxLeastSquaresTaps + kLagBlock + 2;

struct Sequence {
    int32_t* Values = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    std::vector<int32_t> Storage;

    void Reset() {
        Size = kSquaresKeep + kHistoryWindow;
        Storage.assign(Size, 0);
        Values = Storage.data();
        Pos = kSquaresKeep;
    }
    OFR_INLINE const int32_t* Now() const { return Values + Pos; }
    OFR_INLINE void Push(int32_t v) {
        if (Pos == Size) {
            std::memmove(Values, Values + Pos - kSquaresKeep, kSquaresKeep * sizeof(int32_t));
            Pos = kSquaresKeep;
        }
        Values[Pos++] = v;
    }
};

struct ChannelState {
    uint32_t Last = 0; // the previous sample, for the fixed filter
    History Input;     // the fixed filter's output, which the first filter and the partner see
    WeightArray Own;
    WeightArray Partner;
    uint32_t OwnPending = 0;    // the own taps' part of the first filter's next sum
    uint32_t OwnPendingLow = 0; // the same over the low parts, in the wide methods
    Sequence Values;            // the same for a least-squares stage, shifted down and clamped
    Sequence Fine;              // the same at full precision, for the wide method's predictions
    LeastSquares Squares;
    Filter Cascade[kMaxCascade];
    ResidualModel Model;
    SplitResidualModel SplitModel;
};

// A wide filter's two sums (History).
struct WideSums {
    uint32_t High;
    uint32_t Low;
};

// What the steps of one segment need: its channels and shape.
struct SegmentPlan {
    ChannelState* const* Channels;
    int Count;
    CascadeShape Shape;
    bool Squares;
    uint32_t Fixed;
    int SquaresShift;
};

} // namespace ofr::detail
