#include "least_squares.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "kernel_variants.h"
#ifdef OFR_X86_KERNELS
#include <immintrin.h>
#endif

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

// GCC leaves the factorisation's parts out of line in the 32-bit build, where
// the calls cost it dearly; inlined by force in the 64-bit one, they come out
// slower there.
#if defined(__i386__)
#define OFR_SQUARES_INLINE __attribute__((always_inline)) inline
#else
#define OFR_SQUARES_INLINE inline
#endif

#define OFR_KERNEL_FILE "least_squares_kernels.inc"
#include "kernel_variants.inc"
#undef OFR_KERNEL_FILE

struct SquaresKernels {
    void (*Learn)(int64_t*, const int64_t*, int, const int32_t*, int32_t, int32_t, int);
    bool (*Factor)(double*, int, int, double);
    void (*Substitute)(const double*, int, int, double*);
    int32_t (*Apply)(const double*, const int32_t*, int, const int32_t*, int, int, double, double);
    void (*Sum)(const double*, const int32_t*, int, double*);
    void (*FactorPair)(double*, double*, int, int, double, double, bool*);
    void (*SubstitutePair)(const double*, const double*, int, int, double*, double*);
    void (*Convert)(const int64_t*, int, double*);
};

#define OFR_SQUARES_KERNELS(v)                                                                     \
    {v::Learn, v::Factor,     v::Substitute,     v::Apply,                                        \
     v::Sum,   v::FactorPair, v::SubstitutePair, v::Convert}
constexpr SquaresKernels kPlain = OFR_SQUARES_KERNELS(plain);
#ifdef OFR_X86_KERNELS
constexpr SquaresKernels kSse2 = OFR_SQUARES_KERNELS(sse2);
constexpr SquaresKernels kAvx2 = OFR_SQUARES_KERNELS(avx2);
#else
constexpr SquaresKernels kSse2 = kPlain; // elsewhere the plain loops stand in for them
constexpr SquaresKernels kAvx2 = kPlain;
#endif

SquaresKernels Choose(Kernels k) {
    return ChooseKernels(k, kPlain, kSse2, kAvx2);
}

SquaresKernels gSquares = Choose(Kernels::Best);

} // namespace

void UseLeastSquaresKernels(Kernels k) {
    gSquares = Choose(k);
}

void LeastSquares::Reset(int own, int partner, bool partnerFirst, int outputShift) {
    scale_ = double(1 << outputShift);
    own_ = own;
    partner_ = partner;
    delta_ = partnerFirst ? 0 : 1;
    ownLags_ = (own + kLagBlock) / kLagBlock * kLagBlock;
    partnerLags_ = (partner + kLagBlock) / kLagBlock * kLagBlock;
    aAt_ = 0;
    yAt_ = aAt_ + ownLags_;
    xAt_ = yAt_ + ownLags_;
    bAt_ = xAt_ + partnerLags_;
    width_ = size_t(bAt_ + partnerLags_);
    depth_ = uint32_t(std::max(own, partner) + 2);
    time_ = depth_;
    row_ = (time_ - 2) % depth_;
    later_ = nullptr;
    learned_ = false;
    led_ = false;
    history_.assign(width_ * depth_, 0);
    weights_.assign(size_t(own + partner), 0.0);
    matrix_.assign((weights_.size() + 4) * weights_.size(), 0.0);
}

int32_t LeastSquares::Predict(const int32_t* o, const int32_t* q) {
    Learn(o, q);
    return Apply(o, q, scale_);
}

int32_t LeastSquares::Predict(const int32_t* o, const int32_t* q, const int32_t* fineO,
                              const int32_t* fineQ) {
    Learn(o, q);
    return Apply(fineO, fineQ, 1.0);
}

int32_t LeastSquares::Apply(const int32_t* o, const int32_t* q, double scale) {
    if (led_) {
        // The own values' part was worked out with the leader's prediction.
        led_ = false;
        return gSquares.Apply(weights_.data() + own_, nullptr, 0, q, partner_, delta_, scale,
                              ownSum_);
    }
    const int32_t prediction =
        gSquares.Apply(weights_.data(), o, own_, q, partner_, delta_, scale, 0.0);
    if (later_ != nullptr) {
        // The partner's own values are q, and its partner's current value is
        // not known yet.
        gSquares.Sum(later_->weights_.data(), q, later_->own_, &later_->ownSum_);
        later_->led_ = true;
    }
    return prediction;
}

void LeastSquares::Lead(LeastSquares* later) {
    later_ = later;
}

void LeastSquares::Learn(const int32_t* o, const int32_t* q) {
    if (learned_) {
        learned_ = false;
        return;
    }
    Update(o, q);
    if (later_ == nullptr) {
        if (Due())
            Solve();
        ++time_;
        return;
    }
    // The partner's values up to the same time: its own are q, its
    // partner's o.
    LeastSquares& later = *later_;
    later.Update(q, o);
    later.learned_ = true;
    const bool due = Due();
    const bool laterDue = later.Due();
    if (due && laterDue) {
        SolveWith(later);
    } else {
        if (due)
            Solve();
        if (laterDue)
            later.Solve();
    }
    ++time_;
    ++later.time_;
}

void LeastSquares::Update(const int32_t* o, const int32_t* q) {
    // Learn from the last values: the sums at time t - 1 from those at t - 2.
    // Each block holds its lags from the furthest to the nearest, so that
    // the values they multiply are in the order of time.
    {
        const int64_t* prev = history_.data() + size_t(row_) * width_;
        row_ = row_ + 1 == depth_ ? 0 : row_ + 1;
        int64_t* cur = history_.data() + size_t(row_) * width_;
        const int32_t on = o[-1];
        const int32_t qn = q[-1];
        gSquares.Learn(cur + aAt_, prev + aAt_, yAt_ - aAt_, o - ownLags_, on, qn, ownLags_);
        gSquares.Learn(cur + xAt_, prev + xAt_, bAt_ - xAt_, q - partnerLags_, on, qn,
                       partnerLags_);
    }
}

// The weights from the sums up to the last value, time T: the normal
// equations R w = b with, for own lags i <= j and partner lags i <= j,
//   R_own[i][j]     = A_{j-i}(T-1-i)      b_own[i]     = A_{i+1}(T)
//   R_partner[i][j] = B_{j-i}(T-d-i)      b_partner[j] = X_{d+j}(T)
//   R_cross[i][j]   = X_{d+j-1-i}(T-1-i) or, where that lag is negative,
//                     Y_{1+i-d-j}(T-d-j)
// (d is 0 when the partner's current value is an input, else 1).
bool LeastSquares::Assemble(double* ridge) {
    const int n = own_ + partner_;
    if (n == 0)
        return false;
    const uint32_t t = time_ - 1;
    // at[k]: the sums at time t - k, each block from its furthest lag.
    const int64_t* at[kMaxLeastSquaresTaps + 2];
    for (uint32_t k = 0; k < depth_; ++k)
        at[k] = Snapshot(t - k);
    const int aLast = aAt_ + ownLags_ - 1;     // A_l at aLast - l
    const int bLast = bAt_ + partnerLags_ - 1; // B_l at bLast - l
    const int xLast = xAt_ + partnerLags_ - 1; // X_l at xLast - l
    const int yLast = yAt_ + ownLags_ - 1;     // Y_l at yLast - l
    // By columns (see Factor): the matrix's lower triangle, b in row n.
    const int stride = Stride();
    double* m = matrix_.data();
    // The runs of a column from one snapshot, from its furthest lag down, go
    // through Convert.
    for (int c = 0; c < own_; ++c) {
        double* column = m + c * stride;
        gSquares.Convert(at[1 + c] + aLast, own_ - c, column + c);
        // Lags below 0 (Y) for the first partner rows, X from the first row
        // whose lag is 0.
        const int first = std::min(std::max(c + 1 - delta_, 0), partner_);
        for (int j = 0; j < first; ++j)
            column[own_ + j] = double(at[delta_ + j][yLast + (delta_ + j - 1 - c)]);
        if (first < partner_)
            gSquares.Convert(at[1 + c] + xLast - (delta_ + first - 1 - c), partner_ - first,
                             column + own_ + first);
        column[n] = double(at[0][aLast - (c + 1)]);
    }
    for (int i = 0; i < partner_; ++i) {
        double* column = m + (own_ + i) * stride;
        gSquares.Convert(at[delta_ + i] + bLast, partner_ - i, column + own_ + i);
        column[n] = double(at[0][xLast - (delta_ + i)]);
    }

    double trace = 0;
    for (int i = 0; i < n; ++i)
        trace += m[i * stride + i];
    // Each sum's rounding errors add up to at most 1024 / 2^8 of a product:
    // a ridge of 4n products outweighs them all, so the matrix stays
    // positive definite.
    *ridge = double(4 * n * (1 << kProductShift)) + trace / double(n) / 1024.0;
    return true;
}

// A matrix that is not positive definite keeps the weights it had.
void LeastSquares::Solve() {
    double ridge;
    if (!Assemble(&ridge))
        return;
    const int n = own_ + partner_;
    if (gSquares.Factor(matrix_.data(), n, Stride(), ridge))
        gSquares.Substitute(matrix_.data(), n, Stride(), weights_.data());
}

void LeastSquares::SolveWith(LeastSquares& later) {
    const int n = own_ + partner_;
    double ridge, laterRidge;
    if (n != later.own_ + later.partner_ || !Assemble(&ridge) || !later.Assemble(&laterRidge)) {
        Solve();
        later.Solve();
        return;
    }
    bool ok[2];
    gSquares.FactorPair(matrix_.data(), later.matrix_.data(), n, Stride(), ridge, laterRidge, ok);
    if (ok[0] && ok[1])
        gSquares.SubstitutePair(matrix_.data(), later.matrix_.data(), n, Stride(),
                                weights_.data(), later.weights_.data());
    else if (ok[0])
        gSquares.Substitute(matrix_.data(), n, Stride(), weights_.data());
    else if (ok[1])
        gSquares.Substitute(later.matrix_.data(), n, Stride(), later.weights_.data());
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
