#include "least_squares.h"

#include <algorithm>
#include <cmath>

namespace ofr::detail {

namespace {

// Values this small are taken as zero (see the header).
constexpr double kNegligible = 0x1p-60;

inline double Clean(double v) {
    return std::fabs(v) < kNegligible ? 0.0 : v;
}

inline int64_t Forget(int64_t c, int64_t product) {
    return c - ((c + (1 << (kForgetShift - 1))) >> kForgetShift) + product * (1 << kProductShift);
}

} // namespace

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
    history_.assign(width_ * depth_, 0);
    weights_.assign(size_t(own + partner), 0.0);
    matrix_.assign(weights_.size() * weights_.size(), 0.0);
    scratch_.assign(weights_.size() * 2, 0.0);
}

int32_t LeastSquares::Predict(const int32_t* o, const int32_t* q) {
    // Learn from the last values: the sums at time t - 1 from those at t - 2.
    {
        const int64_t* prev = Snapshot(time_ - 2);
        int64_t* cur = history_.data() + size_t((time_ - 1) % depth_) * width_;
        const int64_t on = o[-1];
        const int64_t qn = q[-1];
        for (int l = 0; l <= own_; ++l)
            cur[aAt_ + l] = Forget(prev[aAt_ + l], on * o[-1 - l]);
        for (int l = 0; l < partner_; ++l)
            cur[bAt_ + l] = Forget(prev[bAt_ + l], qn * q[-1 - l]);
        for (int l = 0; l <= partner_; ++l)
            cur[xAt_ + l] = Forget(prev[xAt_ + l], on * q[-1 - l]);
        for (int l = 1; l <= own_; ++l)
            cur[yAt_ + l - 1] = Forget(prev[yAt_ + l - 1], qn * o[-1 - l]);
    }
    if ((time_ - depth_) % kSolveInterval == 0)
        Solve();
    ++time_;
    double y = 0;
    for (int i = 0; i < own_; ++i)
        y += weights_[size_t(i)] * double(o[-1 - i]);
    for (int j = 0; j < partner_; ++j)
        y += weights_[size_t(own_ + j)] * double(q[-delta_ - j]);
    const double limit = 1 << 30;
    return int32_t(std::clamp(std::floor(y * scale_ + 0.5), -limit, limit));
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
    // at[k]: the sums at time t - k.
    const int64_t* at[kMaxLeastSquaresTaps + 2];
    for (uint32_t k = 0; k < depth_; ++k)
        at[k] = Snapshot(t - k);
    double* m = matrix_.data();
    double* b = scratch_.data();
    double* z = scratch_.data() + n;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c <= r; ++c) {
            int64_t v;
            if (r < own_) {
                v = at[1 + c][aAt_ + r - c];
            } else if (c >= own_) {
                const int i = c - own_, j = r - own_;
                v = at[delta_ + i][bAt_ + j - i];
            } else {
                const int i = c, j = r - own_;
                const int lag = delta_ + j - 1 - i;
                v = lag >= 0 ? at[1 + i][xAt_ + lag] : at[delta_ + j][yAt_ - lag - 1];
            }
            m[r * n + c] = double(v);
        }
    }
    for (int i = 0; i < own_; ++i)
        b[i] = double(at[0][aAt_ + i + 1]);
    for (int j = 0; j < partner_; ++j)
        b[own_ + j] = double(at[0][xAt_ + delta_ + j]);

    double trace = 0;
    for (int i = 0; i < n; ++i)
        trace += m[i * n + i];
    // Each sum's rounding errors add up to at most 1024 / 2^8 of a product:
    // a ridge of 4n products outweighs them all, so the matrix stays
    // positive definite.
    const double ridge = double(4 * n * (1 << kProductShift)) + trace / double(n) / 1024.0;
    // Cholesky, in place in the lower triangle.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            double sum = m[i * n + j] + (i == j ? ridge : 0.0);
            for (int k = 0; k < j; ++k)
                sum -= m[i * n + k] * m[j * n + k];
            if (i == j) {
                if (!(sum > 0))
                    return; // keeps the weights it had
                m[i * n + i] = Clean(std::sqrt(sum));
            } else {
                m[i * n + j] = Clean(sum / m[j * n + j]);
            }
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
