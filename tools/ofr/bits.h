#pragma once
// Bit-level writing and reading, most significant bit first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ofr::detail {

// How many low bits are zero in every one of the values, if fewer than
// `bits`: those bits are stored once, not per sample. Values all zero have
// none (they are coded as constant).
template <typename Sample>
int WastedBits(const Sample* values, size_t count, int bits) {
    uint64_t all = 0;
    for (size_t i = 0; i < count; ++i)
        all |= uint64_t(values[i]);
    const int wasted = all == 0 ? 0 : __builtin_ctzll(all);
    return wasted < bits ? wasted : 0;
}

class BitWriter {
  public:
    void Clear() {
        bytes_.clear();
        acc_ = 0;
        pending_ = 0;
    }
    // n at most 32.
    void Put(uint32_t value, int n) {
        if (n == 0)
            return;
        acc_ = (acc_ << n) | (n == 32 ? value : value & ((1u << n) - 1));
        pending_ += n;
        while (pending_ >= 8) {
            pending_ -= 8;
            bytes_.push_back(uint8_t(acc_ >> pending_));
        }
    }
    // n at most 64.
    void PutLong(uint64_t value, int n) {
        if (n > 32) {
            Put(uint32_t(value >> 32), n - 32);
            n = 32;
        }
        Put(uint32_t(value), n);
    }
    void PutSigned(int64_t value, int n) { PutLong(uint64_t(value), n); }
    // q zero bits, then a one.
    void PutUnary(uint64_t q) {
        while (q >= 32) {
            Put(0, 32);
            q -= 32;
        }
        Put(1, int(q) + 1);
    }
    void Append(const BitWriter& other) {
        for (uint8_t b : other.bytes_)
            Put(b, 8);
        Put(uint32_t(other.acc_), other.pending_);
    }
    uint64_t Bits() const { return uint64_t(bytes_.size()) * 8 + pending_; }
    // Pads the last byte with zeros and returns the bytes.
    const std::vector<uint8_t>& Finish() {
        if (pending_)
            Put(0, 8 - pending_);
        return bytes_;
    }

  private:
    std::vector<uint8_t> bytes_;
    uint64_t acc_ = 0;
    int pending_ = 0;
};

// Reads a byte range that it treats as hostile: reading past its end sets
// Bad() and yields zeros, it never reads outside the range.
class BitReader {
  public:
    BitReader(const uint8_t* data, size_t size)
        : p_(data), end_(data + size), left_(uint64_t(size) * 8) {}

    bool Bad() const { return bad_; }

    // n at most 32.
    uint32_t Get(int n) {
        if (n == 0)
            return 0;
        if (uint64_t(n) > left_) {
            bad_ = true;
            left_ = 0;
            return 0;
        }
        if (avail_ < n)
            Refill();
        const uint32_t v = uint32_t(cache_ >> (64 - n));
        cache_ <<= n;
        avail_ -= n;
        left_ -= n;
        return v;
    }
    uint64_t GetLong(int n) {
        uint64_t hi = 0;
        if (n > 32) {
            hi = uint64_t(Get(n - 32)) << 32;
            n = 32;
        }
        return hi | Get(n);
    }
    // A two's complement value of n bits, n from 1 to 64.
    int64_t GetSigned(int n) {
        const uint64_t v = GetLong(n);
        if (n == 64)
            return int64_t(v);
        const uint64_t sign = uint64_t(1) << (n - 1);
        return int64_t((v ^ sign) - sign);
    }
    // Counts zero bits up to the next one bit; more than limit zeros is an error.
    uint64_t GetUnary(uint64_t limit) {
        uint64_t q = 0;
        for (;;) {
            if (avail_ == 0)
                Refill();
            const int usable = int(avail_ < int(left_) ? avail_ : int(left_));
            if (usable == 0) {
                bad_ = true;
                return 0;
            }
            const uint64_t window = cache_ & (usable == 64 ? ~0ull : ~(~0ull >> usable));
            if (window == 0) {
                q += usable;
                cache_ <<= (usable == 64 ? 0 : usable);
                if (usable == 64)
                    cache_ = 0;
                avail_ -= usable;
                left_ -= usable;
                if (q > limit) {
                    bad_ = true;
                    return 0;
                }
                continue;
            }
            const int zeros = __builtin_clzll(window);
            q += zeros;
            cache_ = zeros + 1 == 64 ? 0 : cache_ << (zeros + 1);
            avail_ -= zeros + 1;
            left_ -= zeros + 1;
            if (q > limit) {
                bad_ = true;
                return 0;
            }
            return q;
        }
    }

  private:
    void Refill() {
        while (avail_ <= 56 && p_ < end_) {
            cache_ |= uint64_t(*p_++) << (56 - avail_);
            avail_ += 8;
        }
    }

    const uint8_t* p_;
    const uint8_t* end_;
    uint64_t left_; // bits not yet consumed
    uint64_t cache_ = 0;
    int avail_ = 0; // valid bits at the top of cache_
    bool bad_ = false;
};

} // namespace ofr::detail
