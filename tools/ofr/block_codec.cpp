// The payload of a block, a stream of bits, most significant first (bits.h),
// the last byte padded with zeros; each field's width is a constant below:
//
//   split depth   kSplitDepthBits, at most kMaxSplitDepth: how often the
//                 block may have been halved
//   the block     when halving is still allowed (depth below the split depth,
//                 at least 2 * kMinSplitBlock samples) first kSplitFlagBits:
//                 1 when two blocks of half the length follow, the second
//                 taking the odd sample, each read again from "the block"
//                 one level deeper; else, for two channels, kStereoModeBits:
//                 0 left and right, 1 left and side, 2 side and right, 3 mid
//                 and side (mid = (left + right) >> 1, side = left - right,
//                 one bit wider, the mid's lost bit being the side's lowest),
//                 then those two channels; for other counts each channel
//   a channel     kChannelTypeBits: 0 constant, 1 verbatim, 2 fixed
//                 predictor, 3 linear predictor; kWastedBits: low bits zero
//                 in every sample, removed before coding; then, the samples
//                 being w bits wide less those (two's complement):
//                 constant: one sample; verbatim: every sample;
//                 fixed: kFixedOrderBits, the order (at most 4: the
//                 differences of that order), that many first samples, the
//                 residual;
//                 linear: kLpcOrderBits order - 1, kLpcPrecisionBits
//                 precision - 1, kLpcShiftBits shift, order coefficients of
//                 precision bits, order first samples, the residual; the
//                 prediction is the sum of coefficient j times the sample j + 1
//                 back, shifted down by shift
//   the residual  kPartitionOrderBits, the order p (at most 8): 2^p equal
//                 partitions, the first without the first samples; each
//                 kRiceParameterBits k and its values zigzagged (2v, or
//                 -2v - 1 below zero): below kEscape, each as its value >> k
//                 in unary (that many zeros, then a one) and its low k bits;
//                 kEscape, then kEscapeWidthBits w and each value in w bits
//
// The decoder reads all of it (version-1 streams used every part); the
// encoder writes fixed predictors only, whole blocks, the stereo mode chosen
// by an estimate: the fast subset that preset 0 runs.
#include "block_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ofr::detail {

namespace {

enum ChannelType { kConstant = 0, kVerbatim = 1, kFixed = 2, kLpc = 3 };

constexpr int kEscape = 31; // the Rice parameter that means "raw values follow"
constexpr int kMaxRiceParameter = 30;
constexpr int kResidualBits = 40; // every zigzagged residual is below 2^40
constexpr int kMaxFixedOrder = 4;
constexpr int kMaxPartitionOrder = 8;
constexpr int kSplitDepthBits = 2;
constexpr int kSplitFlagBits = 1;
constexpr int kStereoModeBits = 2;
constexpr int kChannelTypeBits = 2;
constexpr int kWastedBits = 6;
constexpr int kFixedOrderBits = 3;
constexpr int kLpcOrderBits = 5;
constexpr int kLpcPrecisionBits = 4;
constexpr int kLpcShiftBits = 5;
constexpr int kPartitionOrderBits = 4;
constexpr int kRiceParameterBits = 5;
constexpr int kEscapeWidthBits = 6;
constexpr int kChannelHeaderBits = kChannelTypeBits + kWastedBits;
// The encoder tries partition orders up to this; the format allows more.
constexpr int kEncoderPartitionOrder = 4;

inline uint64_t Zigzag(int64_t v) {
    return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}
inline int64_t Unzigzag(uint64_t u) {
    return int64_t(u >> 1) ^ -int64_t(u & 1);
}

inline int BitsFor(uint64_t v) {
    return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

inline bool InRange(int64_t v, int bits) {
    const int64_t half = int64_t(1) << (bits - 1);
    return v >= -half && v < half;
}

// The choice of Rice parameters for one residual: a partition order and one
// parameter (or an escape width) per partition.
struct RicePlan {
    int Order = 0;
    uint8_t Params[1 << kMaxPartitionOrder];
    uint8_t EscapeBits[1 << kMaxPartitionOrder];
    uint64_t Bits = ~0ull;
};

// Estimated cost of one partition, and the parameter that gives it.
uint64_t PartitionCost(uint64_t count, uint64_t sum, uint64_t max, uint8_t* param,
                       uint8_t* escapeBits) {
    const int width = BitsFor(max);
    uint64_t best = kRiceParameterBits + kEscapeWidthBits + count * width;
    *param = kEscape;
    *escapeBits = uint8_t(width);
    if (count == 0)
        return best;
    int k0 = 0;
    if (sum > count)
        k0 = BitsFor(sum / count) - 1;
    for (int k = std::max(0, k0 - 1); k <= std::min(kMaxRiceParameter, k0 + 1); ++k) {
        const uint64_t cost = kRiceParameterBits + count * (k + 1) + (sum >> k);
        if (cost < best) {
            best = cost;
            *param = uint8_t(k);
        }
    }
    return best;
}

// Finds the cheapest partition order for the residual e[warm..n).
void PlanRice(const int64_t* e, uint32_t n, int warm, int maxOrder, RicePlan& plan) {
    int top = 0;
    while (top < maxOrder && top < kMaxPartitionOrder && n % (2u << top) == 0 &&
           (n >> (top + 1)) > uint32_t(warm))
        ++top;
    uint64_t sums[1 << kMaxPartitionOrder];
    uint64_t maxes[1 << kMaxPartitionOrder];
    uint32_t counts[1 << kMaxPartitionOrder];
    const uint32_t parts = 1u << top;
    const uint32_t size = n >> top;
    for (uint32_t p = 0; p < parts; ++p) {
        const uint32_t begin = p == 0 ? uint32_t(warm) : p * size;
        const uint32_t end = (p + 1) * size;
        uint64_t s = 0, m = 0;
        for (uint32_t i = begin; i < end; ++i) {
            const uint64_t u = Zigzag(e[i]);
            s += u;
            m = std::max(m, u);
        }
        sums[p] = s;
        maxes[p] = m;
        counts[p] = end - begin;
    }
    plan.Bits = ~0ull;
    RicePlan trial;
    for (int order = top;; --order) {
        const uint32_t count = 1u << order;
        uint64_t bits = kPartitionOrderBits;
        for (uint32_t p = 0; p < count; ++p)
            bits +=
                PartitionCost(counts[p], sums[p], maxes[p], &trial.Params[p], &trial.EscapeBits[p]);
        if (bits < plan.Bits) {
            plan.Bits = bits;
            plan.Order = order;
            std::memcpy(plan.Params, trial.Params, count);
            std::memcpy(plan.EscapeBits, trial.EscapeBits, count);
        }
        if (order == 0)
            break;
        for (uint32_t p = 0; p < count / 2; ++p) {
            sums[p] = sums[2 * p] + sums[2 * p + 1];
            maxes[p] = std::max(maxes[2 * p], maxes[2 * p + 1]);
            counts[p] = counts[2 * p] + counts[2 * p + 1];
        }
    }
}

void WriteResidual(const int64_t* e, uint32_t n, int warm, const RicePlan& plan, BitWriter& out) {
    out.Put(plan.Order, kPartitionOrderBits);
    const uint32_t parts = 1u << plan.Order;
    const uint32_t size = n >> plan.Order;
    for (uint32_t p = 0; p < parts; ++p) {
        const uint32_t begin = p == 0 ? uint32_t(warm) : p * size;
        const uint32_t end = (p + 1) * size;
        const int k = plan.Params[p];
        out.Put(k, kRiceParameterBits);
        if (k == kEscape) {
            const int w = plan.EscapeBits[p];
            out.Put(w, kEscapeWidthBits);
            for (uint32_t i = begin; i < end; ++i)
                out.PutLong(Zigzag(e[i]), w);
        } else {
            for (uint32_t i = begin; i < end; ++i) {
                const uint64_t u = Zigzag(e[i]);
                out.PutUnary(u >> k);
                out.Put(uint32_t(u) & ((1u << k) - 1), k);
            }
        }
    }
}

bool ReadResidual(BitReader& in, uint32_t n, int warm, int64_t* e) {
    const int order = int(in.Get(kPartitionOrderBits));
    if (order > kMaxPartitionOrder || n % (1u << order) != 0 || (n >> order) < uint32_t(warm))
        return false;
    const uint32_t parts = 1u << order;
    const uint32_t size = n >> order;
    for (uint32_t p = 0; p < parts; ++p) {
        const uint32_t begin = p == 0 ? uint32_t(warm) : p * size;
        const uint32_t end = (p + 1) * size;
        const int k = int(in.Get(kRiceParameterBits));
        if (k == kEscape) {
            const int w = int(in.Get(kEscapeWidthBits));
            if (w > kResidualBits)
                return false;
            for (uint32_t i = begin; i < end; ++i)
                e[i] = Unzigzag(in.GetLong(w));
        } else {
            if (k > kMaxRiceParameter)
                return false;
            const uint64_t limit = (uint64_t(1) << (kResidualBits - k)) - 1;
            for (uint32_t i = begin; i < end; ++i) {
                const uint64_t q = in.GetUnary(limit);
                e[i] = Unzigzag((q << k) | in.Get(k));
            }
        }
        if (in.Bad())
            return false;
    }
    return true;
}

// Residual of fixed polynomial predictors; false when a value is too large.
bool FixedResidual(const int64_t* x, uint32_t n, int order, int64_t* e) {
    for (uint32_t i = order; i < n; ++i) {
        int64_t v;
        switch (order) {
        case 0:
            v = x[i];
            break;
        case 1:
            v = x[i] - x[i - 1];
            break;
        case 2:
            v = x[i] - 2 * x[i - 1] + x[i - 2];
            break;
        case 3:
            v = x[i] - 3 * x[i - 1] + 3 * x[i - 2] - x[i - 3];
            break;
        default:
            v = x[i] - 4 * x[i - 1] + 6 * x[i - 2] - 4 * x[i - 3] + x[i - 4];
            break;
        }
        e[i] = v;
    }
    return true;
}

bool FixedRestore(int64_t* x, uint32_t n, int order, const int64_t* e, int sbits) {
    for (uint32_t i = order; i < n; ++i) {
        int64_t v;
        switch (order) {
        case 0:
            v = e[i];
            break;
        case 1:
            v = e[i] + x[i - 1];
            break;
        case 2:
            v = e[i] + 2 * x[i - 1] - x[i - 2];
            break;
        case 3:
            v = e[i] + 3 * x[i - 1] - 3 * x[i - 2] + x[i - 3];
            break;
        default:
            v = e[i] + 4 * x[i - 1] - 6 * x[i - 2] + 4 * x[i - 3] - x[i - 4];
            break;
        }
        if (!InRange(v, sbits))
            return false;
        x[i] = v;
    }
    return true;
}

bool LpcRestore(int64_t* x, uint32_t n, int order, const int32_t* q, int shift, const int64_t* e,
                int sbits) {
    for (uint32_t i = order; i < n; ++i) {
        int64_t sum = 0;
        const int64_t* h = x + i - 1;
        for (int j = 0; j < order; ++j)
            sum += q[j] * h[-j];
        const int64_t v = e[i] + (sum >> shift);
        if (!InRange(v, sbits))
            return false;
        x[i] = v;
    }
    return true;
}

} // namespace

size_t MaxBlockPayload(int channels, int bits, uint32_t samples) {
    const uint64_t perChannel = kChannelHeaderBits + uint64_t(samples) * (bits + 1);
    return size_t((channels * perChannel + kSplitDepthBits + 7) / 8 + 16);
}

BlockCoder::BlockCoder(int channels, int bits, uint32_t maxSamples)
    : channels_(channels), bits_(bits) {
    planes_.assign(channels + 2, std::vector<int64_t>(maxSamples));
    work_.resize(maxSamples);
    residual_.resize(maxSamples);
    bestResidual_.resize(maxSamples);
}

struct BlockCoder::Candidate {
    int Type = kVerbatim;
    int Order = 0;
    RicePlan Plan;
    uint64_t Bits = ~0ull;
};

// Picks the cheapest description of one channel and writes it.
void BlockCoder::EncodeChannel(const int64_t* input, uint32_t n, int sbits, BitWriter& out) {
    const int wasted = WastedBits(input, n, sbits);
    int64_t* x = work_.data();
    for (uint32_t i = 0; i < n; ++i)
        x[i] = input[i] >> wasted;
    const int sb = sbits - wasted;

    bool constant = true;
    for (uint32_t i = 1; i < n && constant; ++i)
        constant = x[i] == x[0];
    if (constant) {
        out.Put(kConstant, kChannelTypeBits);
        out.Put(wasted, kWastedBits);
        out.PutSigned(n ? x[0] : 0, sb);
        return;
    }

    Candidate best;
    best.Bits = kChannelHeaderBits + uint64_t(n) * sb;
    Candidate trial;
    for (int order = 0; order <= kMaxFixedOrder && uint32_t(order) < n; ++order) {
        FixedResidual(x, n, order, residual_.data());
        trial.Type = kFixed;
        trial.Order = order;
        PlanRice(residual_.data(), n, order, kEncoderPartitionOrder, trial.Plan);
        trial.Bits = kChannelHeaderBits + kFixedOrderBits + uint64_t(order) * sb + trial.Plan.Bits;
        if (trial.Bits < best.Bits) {
            best = trial;
            std::swap(residual_, bestResidual_);
        }
    }

    out.Put(best.Type, kChannelTypeBits);
    out.Put(wasted, kWastedBits);
    if (best.Type == kVerbatim) {
        for (uint32_t i = 0; i < n; ++i)
            out.PutSigned(x[i], sb);
        return;
    }
    out.Put(best.Order, kFixedOrderBits);
    for (int i = 0; i < best.Order; ++i)
        out.PutSigned(x[i], sb);
    WriteResidual(bestResidual_.data(), n, best.Order, best.Plan, out);
}

bool BlockCoder::DecodeChannel(BitReader& in, uint32_t n, int sbits, int64_t* x) {
    const int type = int(in.Get(kChannelTypeBits));
    const int wasted = int(in.Get(kWastedBits));
    if (wasted >= sbits)
        return false;
    const int sb = sbits - wasted;
    int order = 0;
    int precision = 0, shift = 0;
    int32_t coefs[kMaxLpcOrder];
    switch (type) {
    case kConstant: {
        const int64_t v = in.GetSigned(sb);
        for (uint32_t i = 0; i < n; ++i)
            x[i] = v;
        break;
    }
    case kVerbatim:
        for (uint32_t i = 0; i < n; ++i)
            x[i] = in.GetSigned(sb);
        break;
    case kFixed:
        order = int(in.Get(kFixedOrderBits));
        if (order > kMaxFixedOrder)
            return false;
        break;
    default:
        order = int(in.Get(kLpcOrderBits)) + 1;
        precision = int(in.Get(kLpcPrecisionBits)) + 1;
        shift = int(in.Get(kLpcShiftBits));
        for (int j = 0; j < order; ++j)
            coefs[j] = int32_t(in.GetSigned(precision));
        break;
    }
    if (type == kFixed || type == kLpc) {
        if (uint32_t(order) > n)
            return false;
        for (int i = 0; i < order; ++i)
            x[i] = in.GetSigned(sb);
        if (in.Bad() || !ReadResidual(in, n, order, residual_.data()))
            return false;
        const bool ok = type == kFixed
                            ? FixedRestore(x, n, order, residual_.data(), sb)
                            : LpcRestore(x, n, order, coefs, shift, residual_.data(), sb);
        if (!ok)
            return false;
    }
    if (in.Bad())
        return false;
    if (wasted)
        for (uint32_t i = 0; i < n; ++i)
            x[i] = int64_t(uint64_t(x[i]) << wasted);
    return true;
}

// A block is coded whole or, where an encoder found it cheaper, as two
// halves, each again whole or halved, down to the payload's split depth. A
// transient then costs its short block only. This encoder never halves: it
// writes depth 0.
bool BlockCoder::CanSplit(uint32_t n, int depth) const {
    return depth < splitDepth_ && n >= 2 * kMinSplitBlock;
}

void BlockCoder::Encode(const int32_t* interleaved, uint32_t n, std::vector<uint8_t>& payload) {
    for (int c = 0; c < channels_; ++c) {
        int64_t* p = planes_[c].data();
        for (uint32_t i = 0; i < n; ++i)
            p[i] = interleaved[size_t(i) * channels_ + c];
    }
    if (channels_ == 2) {
        const int64_t* l = planes_[0].data();
        const int64_t* r = planes_[1].data();
        int64_t* mid = planes_[2].data();
        int64_t* side = planes_[3].data();
        for (uint32_t i = 0; i < n; ++i) {
            mid[i] = (l[i] + r[i]) >> 1;
            side[i] = l[i] - r[i];
        }
    }
    BitWriter& out = blockOut_;
    out.Clear();
    out.Put(0, kSplitDepthBits);
    EncodeChannels(n, out);
    const std::vector<uint8_t>& bytes = out.Finish();
    payload.assign(bytes.begin(), bytes.end());
}

void BlockCoder::EncodeChannels(uint32_t n, BitWriter& out) {
    if (channels_ != 2) {
        for (int c = 0; c < channels_; ++c)
            EncodeChannel(planes_[c].data(), n, bits_, out);
        return;
    }
    // Modes: left/right, left/side, side/right, mid/side. The pair is chosen
    // by an estimate of each channel's cost, and only it is coded.
    const int widths[4] = {bits_, bits_, bits_, bits_ + 1};
    const int pairs[4][2] = {{0, 1}, {0, 3}, {3, 1}, {2, 3}};
    double cost[4];
    for (int k = 0; k < 4; ++k) {
        const int64_t* x = planes_[k].data();
        uint64_t sum = 0;
        for (uint32_t i = 2; i < n; ++i) {
            const int64_t e = x[i] - 2 * x[i - 1] + x[i - 2];
            sum += uint64_t(e < 0 ? -e : e);
        }
        cost[k] = n * std::log2(1.0 + double(sum) / n);
    }
    int mode = 0;
    for (int m = 1; m < 4; ++m)
        if (cost[pairs[m][0]] + cost[pairs[m][1]] < cost[pairs[mode][0]] + cost[pairs[mode][1]])
            mode = m;
    out.Put(mode, kStereoModeBits);
    for (int k : pairs[mode])
        EncodeChannel(planes_[k].data(), n, widths[k], out);
}

bool BlockCoder::Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* interleaved) {
    BitReader in(payload, size);
    splitDepth_ = int(in.Get(kSplitDepthBits));
    if (splitDepth_ > kMaxSplitDepth || !DecodePart(in, 0, n, 0) || in.Bad())
        return false;
    for (int c = 0; c < channels_; ++c) {
        const int64_t* x = planes_[c].data();
        for (uint32_t i = 0; i < n; ++i)
            interleaved[size_t(i) * channels_ + c] = int32_t(x[i]);
    }
    return true;
}

bool BlockCoder::DecodePart(BitReader& in, uint32_t from, uint32_t n, int depth) {
    if (CanSplit(n, depth) && in.Get(kSplitFlagBits))
        return DecodePart(in, from, n / 2, depth + 1) &&
               DecodePart(in, from + n / 2, n - n / 2, depth + 1);
    if (channels_ != 2) {
        for (int c = 0; c < channels_; ++c)
            if (!DecodeChannel(in, n, bits_, planes_[c].data() + from))
                return false;
        return !in.Bad();
    }
    const int mode = int(in.Get(kStereoModeBits));
    const int first = mode == 2 ? bits_ + 1 : bits_;
    const int second = mode == 1 || mode == 3 ? bits_ + 1 : bits_;
    int64_t* a = planes_[0].data() + from;
    int64_t* b = planes_[1].data() + from;
    if (!DecodeChannel(in, n, first, a) || !DecodeChannel(in, n, second, b))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        int64_t l = a[i], r = b[i];
        switch (mode) {
        case 1:
            r = a[i] - b[i];
            break;
        case 2:
            l = a[i] + b[i];
            break;
        case 3: {
            const int64_t m = int64_t(uint64_t(a[i]) << 1) | (b[i] & 1);
            l = (m + b[i]) >> 1;
            r = (m - b[i]) >> 1;
            break;
        }
        default:
            break;
        }
        if (!InRange(l, bits_) || !InRange(r, bits_))
            return false;
        a[i] = l;
        b[i] = r;
    }
    return !in.Bad();
}

} // namespace ofr::detail
