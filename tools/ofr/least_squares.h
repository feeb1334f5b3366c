#pragma once
// A least-squares predictor over a channel's own past and its partner
// channel's (past and, when the partner is coded first, current) values,
// solved from exponentially weighted correlations that the encoder and the
// decoder both build from the samples already coded.
//
// The correlations are exact 64-bit integers: each lag's sum forgets 1/1024
// of itself per sample, rounded, and adds the new product times 2^8 (the
// fraction bits keep the rounding small against the ridge below, and with
// inputs of at most 17 bits every sum stays below 2^52, so it converts to a
// double exactly). Because the
// inputs are a sliding window, the whole correlation matrix at a time is the
// first rows at earlier times, so only 2 (own + partner) + 2 products are
// added per sample and the matrix is assembled from a short history of them
// when the weights are solved, every kSolveInterval samples.
//
// The solution is IEEE double arithmetic in a fixed order (a Cholesky
// factorisation of the matrix plus a ridge: 4 products per tap + its mean
// diagonal / 1024),
// compiled without contraction into fused operations, with the x87 unit set
// to double precision (DoublePrecision) where doubles are computed there.
// The SSE2 and AVX2 variants of the factorisation, the back substitution and
// the prediction, chosen at run time, take each value through the same
// operations in the same order, several values at once, their doubles in
// SSE2 registers rather than on the x87 unit (exactly the same, as below).
// Every value it keeps (factor, solution, weight) of magnitude below 2^-60 is
// taken as zero, so that all products are 0 or above 2^-120 in magnitude and
// no result comes near the subnormal range, the one place where x87 and SSE2
// results could still differ (a sum or difference of such values is a
// multiple of 2^-172, so it is 0 or far above that range too).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ofr::detail {

inline constexpr int kMaxLeastSquaresTaps = 32;
inline constexpr int kSolveInterval = 32;
inline constexpr int kForgetShift = 10;
inline constexpr int kProductShift = 8;
// The correlation blocks' lengths are multiples of this.
inline constexpr int kLagBlock = 4;
// Inputs are clamped to this magnitude (see above).
inline constexpr int32_t kLeastSquaresInputLimit = (1 << 17) - 1;

class LeastSquares {
  public:
    // own and partner taps, at most kMaxLeastSquaresTaps each; partnerFirst
    // when the partner's current value is known before this channel's;
    // predictions are given times 2^outputShift.
    void Reset(int own, int partner, bool partnerFirst, int outputShift);

    // The prediction of the next own value, rounded to an integer, after
    // learning from the last one. o[-1] is the newest own value and q[-1]
    // the partner's value at the same time as o[-1] (q[0] its current
    // value when partnerFirst); both reach back at least taps + kLagBlock
    // values, zeros before the first.
    int32_t Predict(const int32_t* o, const int32_t* q);

    // The same, learning from o and q but predicting from fineO and fineQ,
    // the same values before they were shifted down (by outputShift) and
    // clamped: the prediction keeps the precision they have. The wide
    // method's.
    int32_t Predict(const int32_t* o, const int32_t* q, const int32_t* fineO,
                    const int32_t* fineQ);

    // Makes this stage, whose channel is coded first at each time, learn and
    // solve for later too, its partner's stage of the same taps, Reset
    // already, whose Predict follows each of this one's, and sum the own
    // values' part of later's prediction: later then only adds the partner's
    // part. The two solutions and the two sums are worked out side by side,
    // each a chain of latencies that leaves the processor room for the
    // other. Reset undoes it.
    void Lead(LeastSquares* later);

  private:
    void Learn(const int32_t* o, const int32_t* q);
    void Update(const int32_t* o, const int32_t* q);
    bool Due() const { return (time_ - depth_) % kSolveInterval == 0; }
    int32_t Apply(const int32_t* o, const int32_t* q, double scale);
    // The matrix at the last value and its ridge; false when there are no taps.
    bool Assemble(double* ridge);
    int Stride() const { return own_ + partner_ + 4; }
    void Solve();
    void SolveWith(LeastSquares& later);
    const int64_t* Snapshot(uint32_t time) const {
        return history_.data() + size_t(time % depth_) * width_;
    }

    int own_ = 0;
    int partner_ = 0;
    int delta_ = 1; // 0 when the partner's current value is an input
    // Each snapshot holds, at one time t, for lags l: own x own A_l (0..own),
    // partner x own Y_l (q_t o_{t-l}, 1..own), own x partner X_l (o_t q_{t-l},
    // 0..partner), partner x partner B_l (0..partner-1), each block from its
    // furthest lag. The blocks over the same values come in pairs of one
    // length, a multiple of kLagBlock, ownLags_ and partnerLags_: the lags
    // past those above (and Y_0, the same as X_0) are worked out but unused.
    int ownLags_ = 0, partnerLags_ = 0;
    int aAt_ = 0, bAt_ = 0, xAt_ = 0, yAt_ = 0;
    size_t width_ = 0;
    uint32_t depth_ = 0;
    uint32_t time_ = 0;
    uint32_t row_ = 0; // the snapshot of time_ - 2, the newest before Predict
    std::vector<int64_t> history_;
    double scale_ = 1;
    std::vector<double> weights_;
    std::vector<double> matrix_;
    LeastSquares* later_ = nullptr;
    bool learned_ = false; // by the stage that leads this one, for this time
    bool led_ = false;     // ownSum_ holds the own values' part of the prediction
    double ownSum_ = 0;
};

enum class Kernels; // kernel_variants.h
// Which variant of the correlation update runs (see UseKernels).
void UseLeastSquaresKernels(Kernels k);

// Sets the x87 unit to double precision while it lives, where doubles are
// computed on it; elsewhere it does nothing.
class DoublePrecision {
  public:
    DoublePrecision();
    ~DoublePrecision();
    DoublePrecision(const DoublePrecision&) = delete;
    DoublePrecision& operator=(const DoublePrecision&) = delete;

  private:
    unsigned short saved_ = 0;
};

} // namespace ofr::detail
