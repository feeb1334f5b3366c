#pragma once
// Binary range coding with adaptive probabilities: each decision is coded in
// as many bits as its model says it is worth. Integers only, so every build
// and processor codes the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ofr::detail {

inline constexpr int kProbabilityBits = 15;
inline constexpr uint16_t kProbabilityOne = 1 << kProbabilityBits;
inline constexpr uint16_t kProbabilityHalf = kProbabilityOne / 2;
// How fast a model follows what it sees: it moves 1/64 of the way each time
// (1/16 and 1/32 gave 0.5 to 1 % more on music, 1/128 0.2 %).
inline constexpr int kAdaptShift = 6;
inline constexpr uint32_t kRangeTop = 1u << 24;

// A model of one binary decision: the probability of a zero.
using Probability = uint16_t;

// The coders' steps, inlined into the kernels' loops whatever the compiler
// would make of their size or target (adaptive_state.h): called a few times
// for every sample, a call costs more than the step.
#define OFR_INLINE [[gnu::always_inline]] inline

class RangeEncoder {
  public:
    void Clear() {
        bytes_.clear();
        low_ = 0;
        range_ = 0xFFFFFFFFu;
        cache_ = 0;
        cacheSize_ = 1;
    }
    OFR_INLINE void Bit(Probability& p, int bit) {
        const uint32_t bound = (range_ >> kProbabilityBits) * p;
        if (bit == 0) {
            range_ = bound;
            p = uint16_t(p + ((kProbabilityOne - p) >> kAdaptShift));
        } else {
            low_ += bound;
            range_ -= bound;
            p = uint16_t(p - (p >> kAdaptShift));
        }
        while (range_ < kRangeTop) {
            range_ <<= 8;
            ShiftLow();
        }
    }
    // n equally likely bits, most significant first; n at most 16.
    OFR_INLINE void Raw(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            range_ >>= 1;
            if ((value >> i) & 1)
                low_ += range_;
            while (range_ < kRangeTop) {
                range_ <<= 8;
                ShiftLow();
            }
        }
    }
    const std::vector<uint8_t>& Finish() {
        for (int i = 0; i < 5; ++i)
            ShiftLow();
        return bytes_;
    }
    size_t Size() const { return bytes_.size() + cacheSize_ + 4; }

  private:
    void ShiftLow() {
        if (uint32_t(low_) < 0xFF000000u || (low_ >> 32) != 0) {
            const uint8_t carry = uint8_t(low_ >> 32);
            uint8_t pending = cache_;
            do {
                bytes_.push_back(uint8_t(pending + carry));
                pending = 0xFF;
            } while (--cacheSize_ != 0);
            cache_ = uint8_t(low_ >> 24);
        }
        ++cacheSize_;
        low_ = (low_ & 0x00FFFFFFu) << 8;
    }

    std::vector<uint8_t> bytes_;
    uint64_t low_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
    uint8_t cache_ = 0;
    uint64_t cacheSize_ = 1;
};

// Reads what RangeEncoder wrote from a range it treats as hostile: past its
// end it reads zeros, and Bad() tells when more was read than the encoder
// can have written.
class RangeDecoder {
  public:
    RangeDecoder(const uint8_t* data, size_t size) : p_(data), end_(data + size) {
        for (int i = 0; i < 5; ++i)
            code_ = (code_ << 8) | Next();
    }
    OFR_INLINE bool Bad() const { return over_ > 4; }

    // Without branches on the bit, which the processor could not foresee: a
    // mask of ones where it is a one selects each result.
    OFR_INLINE int Bit(Probability& p) {
        const uint32_t bound = (range_ >> kProbabilityBits) * p;
        const uint32_t bit = code_ >= bound;
        const uint32_t one = 0u - bit;
        code_ -= bound & one;
        range_ = bound ^ ((bound ^ (range_ - bound)) & one);
        const uint32_t up = uint32_t(kProbabilityOne - p) >> kAdaptShift;
        const uint32_t down = uint32_t(p) >> kAdaptShift;
        p = uint16_t(p + (up & ~one) - (down & one));
        while (range_ < kRangeTop) {
            range_ <<= 8;
            code_ = (code_ << 8) | Next();
        }
        return int(bit);
    }
    OFR_INLINE uint32_t Raw(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) {
            range_ >>= 1;
            const uint32_t bit = code_ >= range_;
            if (bit)
                code_ -= range_;
            value = (value << 1) | bit;
            while (range_ < kRangeTop) {
                range_ <<= 8;
                code_ = (code_ << 8) | Next();
            }
        }
        return value;
    }

  private:
    OFR_INLINE uint32_t Next() {
        if (p_ < end_)
            return *p_++;
        ++over_;
        return 0;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    uint32_t code_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
    uint32_t over_ = 0;
};

// Bits beside the range coder, in a stream of their own: the bits of a
// residual that are as good as random cost no coding at all this way. Least
// significant bit first.
class RawWriter {
  public:
    void Clear() {
        bytes_.clear();
        acc_ = 0;
        fill_ = 0;
    }
    // value below 2^n, n at most 24.
    OFR_INLINE void Put(uint32_t value, int n) {
        acc_ |= value << fill_;
        fill_ += n;
        while (fill_ >= 8) {
            bytes_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Pads the last byte with zeros.
    const std::vector<uint8_t>& Finish() {
        if (fill_ > 0)
            bytes_.push_back(uint8_t(acc_));
        acc_ = 0;
        fill_ = 0;
        return bytes_;
    }

  private:
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0;
    int fill_ = 0;
};

// Reads what RawWriter wrote; past the end it reads zeros and Bad() tells.
class RawReader {
  public:
    RawReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    OFR_INLINE bool Bad() const { return over_; }

    // n at most 24.
    OFR_INLINE uint32_t Get(int n) {
        while (have_ < n) {
            if (p_ < end_)
                acc_ |= uint32_t(*p_++) << have_;
            else
                over_ = true;
            have_ += 8;
        }
        const uint32_t value = acc_ & ((1u << n) - 1);
        acc_ >>= n;
        have_ -= n;
        return value;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
    uint32_t acc_ = 0;
    int have_ = 0;
    bool over_ = false;
};

} // namespace ofr::detail
