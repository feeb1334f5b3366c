#include "least_squares.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
#endif

#include "adaptive_codec.h"

namespace ofr::detail {

namespace {

// Values this small are taken as zero (see the header).
constexpr double kNegligible = 0x1p-60;

inline double Clean(double v) {
    return std::fabs(v) < kNegligible ? 0.0 : v;
}

// int32_t(std::clamp(std::floor(v), -2^30, 2^30)), and the smallest int32_t
// for not a number, without the change of rounding mode that floor and the
// conversion cost on the x87. Adding 1.5 * 2^52 and storing as a double
// leaves one of the two integers next to v in the low 32 bits (whichever
// the precision and the rounding, for |v| < 2^30); floor takes the lower.
inline int32_t RoundedDown(double v) {
    constexpr double kLimit = 1 << 30;
    if (!(v > -kLimit))
        return v <= -kLimit ? -(1 << 30) : INT32_MIN;
    if (v >= kLimit)
        return 1 << 30;
    const double shifted = v + 0x1.8p52;
    uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    const int32_t nearby = int32_t(uint32_t(bits));
    return double(nearby) > v ? nearby - 1 : nearby;
}

inline int64_t Forget(int64_t c, int64_t product) {
    return c - ((c + (1 << (kForgetShift - 1))) >> kForgetShift) + product * (1 << kProductShift);
}

namespace plain {
#pragma GCC push_options
#pragma GCC optimize("no-tree-vectorize")
#include "least_squares_kernels.inc"
#pragma GCC pop_options
} // namespace plain
#if defined(__i386__) || defined(__x86_64__)
#define OFR_SQUARES_X86 1
#pragma GCC push_options
#pragma GCC target("sse2")
namespace sse2 {
#define OFR_SQUARES_SSE2 1
#include "least_squares_kernels.inc"
#undef OFR_SQUARES_SSE2
} // namespace sse2
#pragma GCC pop_options
#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#define OFR_SQUARES_AVX2 1
#include "least_squares_kernels.inc"
#undef OFR_SQUARES_AVX2
} // namespace avx2
#pragma GCC pop_options
#endif

using LearnKernel = void (*)(int64_t*, const int64_t*, const int32_t*, int32_t, int);

LearnKernel BestLearn() {
#ifdef OFR_SQUARES_X86
    if (__builtin_cpu_supports("avx2"))
        return avx2::Learn;
    if (__builtin_cpu_supports("sse2"))
        return sse2::Learn;
#endif
    return plain::Learn;
}

LearnKernel gLearn = BestLearn();

} // namespace

void UseLeastSquaresKernels(Kernels k) {
    switch (k) {
    case Kernels::Plain:
        gLearn = plain::Learn;
        break;
#ifdef OFR_SQUARES_X86
    case Kernels::Sse2:
        gLearn = sse2::Learn;
        break;
    case Kernels::Avx2:
        gLearn = avx2::Learn;
        break;
#endif
    default:
        gLearn = BestLearn();
        break;
    }
}

void LeastSquares::Reset(int own, int partner, bool partnerFirst, int outputShift) {
    scale_ = double(1 << outputShift);
    own_ = own;
    partner_ = partner;
    delta_ = partnerFirst ? 0 : 1;
    aAt_ = 0;
    bAt_ = aAt_ + own + 1;
    xAt_ = bAt_ + partner;
    yAt_ = xAt_ + partner + 1;
    width_ = size_t(yAt_ + own);
    depth_ = uint32_t(std::max(own, partner) + 2);
    time_ = depth_;
    row_ = (time_ - 2) % depth_;
    history_.assign(width_ * depth_, 0);
    weights_.assign(size_t(own + partner), 0.0);
    matrix_.assign(weights_.size() * weights_.size(), 0.0);
    scratch_.assign(weights_.size() * 2, 0.0);
}

int32_t LeastSquares::Predict(const int32_t* o, const int32_t* q) {
    // Learn from the last values: the sums at time t - 1 from those at t - 2.
    // Each block holds its lags from the furthest to the nearest, so that
    // the values they multiply are in the order of time.
    {
        const int64_t* prev = history_.data() + size_t(row_) * width_;
        row_ = row_ + 1 == depth_ ? 0 : row_ + 1;
        int64_t* cur = history_.data() + size_t(row_) * width_;
        const int32_t on = o[-1];
        const int32_t qn = q[-1];
        gLearn(cur + aAt_, prev + aAt_, o - 1 - own_, on, own_ + 1);
        gLearn(cur + bAt_, prev + bAt_, q - partner_, qn, partner_);
        gLearn(cur + xAt_, prev + xAt_, q - 1 - partner_, on, partner_ + 1);
        gLearn(cur + yAt_, prev + yAt_, o - 1 - own_, qn, own_);
    }
    if ((time_ - depth_) % kSolveInterval == 0)
        Solve();
    ++time_;
    double y = 0;
    for (int i = 0; i < own_; ++i)
        y += weights_[size_t(i)] * double(o[-1 - i]);
    for (int j = 0; j < partner_; ++j)
        y += weights_[size_t(own_ + j)] * double(q[-delta_ - j]);
    return RoundedDown(y * scale_ + 0.5);
}

// The weights from the sums up to the last value, time T: the normal
// equations R w = b with, for own lags i <= j and partner lags i <= j,
//   R_own[i][j]     = A_{j-i}(T-1-i)      b_own[i]     = A_{i+1}(T)
//   R_partner[i][j] = B_{j-i}(T-d-i)      b_partner[j] = X_{d+j}(T)
//   R_cross[i][j]   = X_{d+j-1-i}(T-1-i) or, where that lag is negative,
//                     Y_{1+i-d-j}(T-d-j)
// (d is 0 when the partner's current value is an input, else 1).
void LeastSquares::Solve() {
    const int n = own_ + partner_;
    if (n == 0)
        return;
    const uint32_t t = time_ - 1;
    // at[k]: the sums at time t - k, each block from its furthest lag.
    const int64_t* at[kMaxLeastSquaresTaps + 2];
    for (uint32_t k = 0; k < depth_; ++k)
        at[k] = Snapshot(t - k);
    const int aLast = aAt_ + own_;        // A_l at aLast - l
    const int bLast = bAt_ + partner_ - 1; // B_l at bLast - l
    const int xLast = xAt_ + partner_;    // X_l at xLast - l
    const int yLast = yAt_ + own_;        // Y_l at yLast - l (l >= 1)
    double* m = matrix_.data();
    double* b = scratch_.data();
    double* z = scratch_.data() + n;
    for (int r = 0; r < own_; ++r) {
        double* row = m + r * n;
        for (int c = 0; c <= r; ++c)
            row[c] = double(at[1 + c][aLast - (r - c)]);
    }
    for (int j = 0; j < partner_; ++j) {
        double* row = m + (own_ + j) * n;
        for (int i = 0; i < own_; ++i) {
            const int lag = delta_ + j - 1 - i;
            row[i] = double(lag >= 0 ? at[1 + i][xLast - lag] : at[delta_ + j][yLast + lag]);
        }
        for (int i = 0; i <= j; ++i)
            row[own_ + i] = double(at[delta_ + i][bLast - (j - i)]);
    }
    for (int i = 0; i < own_; ++i)
        b[i] = double(at[0][aLast - (i + 1)]);
    for (int j = 0; j < partner_; ++j)
        b[own_ + j] = double(at[0][xLast - (delta_ + j)]);

    double trace = 0;
    for (int i = 0; i < n; ++i)
        trace += m[i * n + i];
    // Each sum's rounding errors add up to at most 1024 / 2^8 of a product:
    // a ridge of 4n products outweighs them all, so the matrix stays
    // positive definite.
    const double ridge = double(4 * n * (1 << kProductShift)) + trace / double(n) / 1024.0;
    // Cholesky, in place in the lower triangle, column by column: each
    // entry subtracts its products in the order of k as in the plain row by
    // row form, but the entries of a column do not wait for one another, so
    // four of them are worked on at once.
    for (int j = 0; j < n; ++j) {
        const double* rj = m + j * n;
        double d = m[j * n + j] + ridge;
        for (int k = 0; k < j; ++k)
            d -= rj[k] * rj[k];
        if (!(d > 0))
            return; // keeps the weights it had
        d = Clean(std::sqrt(d));
        m[j * n + j] = d;
        int i = j + 1;
        for (; i + 4 <= n; i += 4) {
            double* r0 = m + i * n;
            double* r1 = r0 + n;
            double* r2 = r1 + n;
            double* r3 = r2 + n;
            double s0 = r0[j], s1 = r1[j], s2 = r2[j], s3 = r3[j];
            for (int k = 0; k < j; ++k) {
                const double v = rj[k];
                s0 -= r0[k] * v;
                s1 -= r1[k] * v;
                s2 -= r2[k] * v;
                s3 -= r3[k] * v;
            }
            r0[j] = Clean(s0 / d);
            r1[j] = Clean(s1 / d);
            r2[j] = Clean(s2 / d);
            r3[j] = Clean(s3 / d);
        }
        for (; i < n; ++i) {
            double* ri = m + i * n;
            double s = ri[j];
            for (int k = 0; k < j; ++k)
                s -= ri[k] * rj[k];
            ri[j] = Clean(s / d);
        }
    }
    for (int i = 0; i < n; ++i) {
        double sum = b[i];
        for (int k = 0; k < i; ++k)
            sum -= m[i * n + k] * z[k];
        z[i] = Clean(sum / m[i * n + i]);
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = z[i];
        for (int k = i + 1; k < n; ++k)
            sum -= m[k * n + i] * weights_[size_t(k)];
        weights_[size_t(i)] = Clean(sum / m[i * n + i]);
    }
}

#if defined(__i386__) && !defined(__SSE2_MATH__)
DoublePrecision::DoublePrecision() {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    const unsigned short word = uint16_t((saved_ & ~0x300u) | 0x200u);
    __asm__ volatile("fldcw %0" : : "m"(word));
}
DoublePrecision::~DoublePrecision() {
    __asm__ volatile("fldcw %0" : : "m"(saved_));
}
#else
DoublePrecision::DoublePrecision() = default;
DoublePrecision::~DoublePrecision() = default;
#endif

} // namespace ofr::detail
