// Pseudo-Voigt profile with the axial-divergence asymmetry of Finger, Cox & Jephcoat,
// J. Appl. Cryst. 27 (1994) 892: the symmetric profile integrated, with the geometric weight
// of the sample and detector lengths, over the angles that axial divergence adds below the
// peak (above it beyond 90 degrees), by Gauss-Legendre quadrature in u = sqrt of the distance
// from the peak (which takes away the weight's 1/sqrt singularity there), split where the
// weight changes form, with as many points as the range holds peak widths.
//
// The window routine evaluates one peak at many points with vector kernels compiled once per
// x86-64 instruction set and chosen at run time: each lane is one point and runs the same
// operations in the same order as the one-point routine (the quadrature angles one after the
// other, the sums in double), so that every lane gives the bits of the one-point routine. The
// file is compiled without contraction so that no multiplication and addition are fused.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "library/peak_shapes/profile_axial.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "hwy/highway.h"
#include "library/peak_shapes/profile_functions.hpp"

#ifndef LIBRARY_PEAK_SHAPES_PROFILE_AXIAL_SHARED
#define LIBRARY_PEAK_SHAPES_PROFILE_AXIAL_SHARED
namespace LTMD_Profile_Functions::Axial_Vector {

// The points of a window go to the kernels in chunks of this many; the six sums of a chunk's
// points (value, 2theta0, H, eta, P, Q) lie in one array of 6 x Chunk doubles.
inline constexpr int Chunk = 64;

// The single-precision exponential of the C library (x/ln2 = k/32 + r/32, 2^(k/32) from a
// table of 32 entries, 2^(r/32) by a cubic, in double, rounded once to single), written with
// the same operations so that its vector form gives the library's bits: with fused
// multiply-adds where the target has them (the library takes that form on such processors),
// separate multiplications and additions elsewhere. The window routine checks it against
// std::exp once per run and calls std::exp lane by lane if any sample differs.
inline constexpr double exp_inv_ln2_n = 0x1.71547652b82fep+5;  // 32 / ln 2
inline constexpr double exp_shift = 0x1.8p+52;               // rounds to an integer when added
inline constexpr double exp_c0 = 0x1.c6af84b912394p-20;
inline constexpr double exp_c1 = 0x1.ebfce50fac4f3p-13;
inline constexpr double exp_c2 = 0x1.62e42ff0c52d6p-6;
// Inputs in [exp_low, exp_high) take the formula's path in the library (no special case).
inline constexpr float exp_low = -0x1.9d1d9ep6f;
inline constexpr float exp_high = 88.0f;
inline constexpr std::array<double, 32> exp_powers = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0};
// The bits of 2^(i/32) less i << 47: adding k << 47 (k = 32 e + i) gives the bits of
// 2^(i/32) 2^e.
inline constexpr std::array<std::uint64_t, 32> exp_table = [] {
    std::array<std::uint64_t, 32> t{};
    for (std::size_t i = 0; i < 32; ++i) t[i] = std::bit_cast<std::uint64_t>(exp_powers[i]) - (std::uint64_t(i) << 47);
    return t;
}();

}  // namespace LTMD_Profile_Functions::Axial_Vector
#endif

HWY_BEFORE_NAMESPACE();
namespace LTMD_Profile_Functions {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
namespace AV = Axial_Vector;
using DF = hn::ScalableTag<float>;
using VF = hn::Vec<DF>;
// The double lanes of a float vector: its two halves promoted (its one lane without vectors).
#if HWY_TARGET == HWY_SCALAR
using DD = hn::Rebind<double, DF>;
constexpr int halves = 1;
#else
using DH = hn::Half<DF>;
using DD = hn::Rebind<double, DH>;
constexpr int halves = 2;
#endif
using VD = hn::Vec<DD>;

HWY_INLINE VD Promote_Half(VF v, int half) {
#if HWY_TARGET == HWY_SCALAR
    (void)half;
    return hn::PromoteTo(DD(), v);
#else
    return half == 0 ? hn::PromoteTo(DD(), hn::LowerHalf(DH(), v)) : hn::PromoteTo(DD(), hn::UpperHalf(DH(), v));
#endif
}
using C = Profile_Kernels::Cw_Constants<float>;

// exp of the single-precision values promoted to x (in [exp_low, exp_high)), as the library
// computes it, before the rounding to single.
HWY_INLINE VD Exp_Double(DD dd, VD x) {
    const hn::RebindToUnsigned<DD> du;
    const hn::RebindToSigned<DD> di;
    const VD inv_ln2_n = hn::Set(dd, AV::exp_inv_ln2_n), shift = hn::Set(dd, AV::exp_shift);
#if HWY_NATIVE_FMA
    const VD kd_shifted = hn::MulAdd(inv_ln2_n, x, shift);
    const VD kd = hn::Sub(kd_shifted, shift);
    const VD r = hn::MulSub(inv_ln2_n, x, kd);
#else
    const VD z = hn::Mul(inv_ln2_n, x);
    const VD kd_shifted = hn::Add(z, shift);
    const VD kd = hn::Sub(kd_shifted, shift);
    const VD r = hn::Sub(z, kd);
#endif
    const auto ki = hn::BitCast(du, kd_shifted);
    const auto index = hn::BitCast(di, hn::And(ki, hn::Set(du, 31)));
    const auto t = hn::Add(hn::GatherIndex(du, AV::exp_table.data(), index), hn::ShiftLeft<47>(ki));
    const VD s = hn::BitCast(dd, t);
#if HWY_NATIVE_FMA
    const VD z2 = hn::MulAdd(r, hn::Set(dd, AV::exp_c0), hn::Set(dd, AV::exp_c1));
    const VD r2 = hn::Mul(r, r);
    const VD y0 = hn::MulAdd(r, hn::Set(dd, AV::exp_c2), hn::Set(dd, 1.0));
    const VD y = hn::MulAdd(z2, r2, y0);
#else
    const VD z2 = hn::Add(hn::Mul(hn::Set(dd, AV::exp_c0), r), hn::Set(dd, AV::exp_c1));
    const VD y0 = hn::Add(hn::Mul(hn::Set(dd, AV::exp_c2), r), hn::Set(dd, 1.0));
    const VD r2 = hn::Mul(r, r);
    const VD y = hn::Add(hn::Mul(z2, r2), y0);
#endif
    return hn::Mul(y, s);
}

// std::exp of every lane: by the vector form when it may be used and every lane lies on the
// formula's path, lane by lane otherwise.
HWY_INLINE VF Exp(DF d, VF x, bool vector_exp) {
    if (vector_exp && hn::AllTrue(d, hn::And(hn::Ge(x, hn::Set(d, AV::exp_low)), hn::Lt(x, hn::Set(d, AV::exp_high))))) {
        const DD dd;
#if HWY_TARGET == HWY_SCALAR
        return hn::DemoteTo(d, Exp_Double(dd, Promote_Half(x, 0)));
#else
        const DH dh;
        const VD lo = Exp_Double(dd, Promote_Half(x, 0));
        const VD hi = Exp_Double(dd, Promote_Half(x, 1));
        return hn::Combine(d, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
#endif
    }
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(float);
    HWY_ALIGN float lanes[max_lanes];
    hn::Store(x, d, lanes);
    for (std::size_t j = 0; j < hn::Lanes(d); ++j) lanes[j] = std::exp(lanes[j]);
    return hn::Load(d, lanes);
}

// A peak's constants of the quadrature terms, in every lane.
struct Term_Constants {
    VF H, HH, ge, eta, two_over_pi_H, sixteen_over_pi_H, six_widths;
    bool positive_width;
};

// For H > 0: the largest float not above (6 + 2^-22) H. The quotient |dl| / H rounds to a
// float above 6 exactly when it exceeds 6 + 2^-22 (the midpoint between 6 and the next float;
// at the tie it rounds to 6, the even one), that is when |dl| exceeds that product (exact in
// double: 25 bits times 24), and a float exceeds a number exactly when it exceeds the largest
// float not above it. So |dl| > six_widths is the cut-off test |dl| / H > 6 without the
// division, with the same outcome for every dl, infinities and NaN included.
HWY_INLINE float Six_Widths(float H) {
    const double limit = (6.0 + 0x1p-22) * double(H);
    const float f = float(limit);
    return double(f) > limit ? std::nextafter(f, -HUGE_VALF) : f;
}

HWY_INLINE Term_Constants Term_Constants_Of(DF d, float eta, float H) {
    // (2/pi) H and (16/pi) H: the products the one-point loop forms first
    const bool positive_width = H > 0.0f;
    return {hn::Set(d, H),
            hn::Set(d, H * H),
            hn::Set(d, 1.0f - eta),
            hn::Set(d, eta),
            hn::Set(d, C::two_over_pi * H),
            hn::Set(d, C::sixteen_over_pi * H),
            hn::Set(d, positive_width ? Six_Widths(H) : 0.0f),
            positive_width};
}

// The lanes within six widths of the peak: !(|dl| / H > 6), by the comparison with six_widths
// when H > 0 (the division otherwise).
HWY_INLINE hn::Mask<DF> Within_Six_Widths(DF d, VF dl, const Term_Constants& c) {
    if (c.positive_width) return hn::Not(hn::Gt(hn::Abs(dl), c.six_widths));
    return hn::Not(hn::Gt(hn::Div(hn::Abs(dl), c.H), hn::Set(d, 6.0f)));
}

// The terms of the quadrature angles at distances dl (pseudo-Voigt and, with Derivatives, its
// 2theta0, H and eta derivatives), each formed as the one-point loop forms it.
struct Quadrature_Terms {
    VF pv, dx, dh, de;
};
template <bool Derivatives = true>
HWY_INLINE Quadrature_Terms Terms_At(DF d, VF dl, const Term_Constants& c, bool vector_exp) {
    const VF zero = hn::Zero(d), one = hn::Set(d, 1.0f);
    // the Gaussian is 0 beyond six widths (keep is 1 or 0, as in the one-point loop); with
    // every lane beyond, its terms are the +0 that the loop gives them (H > 0)
    const auto inside = Within_Six_Widths(d, dl, c);
    VF g = zero, gh = zero, gx = zero;
    if (!c.positive_width || !hn::AllFalse(d, inside)) {
        const VF a = hn::Div(hn::Mul(hn::Set(d, C::sqrt_ln2_2), dl), c.H);
        const VF r = hn::Mul(a, a);
        const VF keep = hn::IfThenElseZero(inside, one);
        const VF ex = hn::IfThenElseZero(inside, Exp(d, hn::IfThenElseZero(inside, hn::Neg(r)), vector_exp));
        g = hn::Mul(hn::Div(hn::Mul(ex, hn::Set(d, C::gauss_norm)), c.H), keep);
        if constexpr (Derivatives) {
            gh = hn::Mul(hn::Div(hn::Mul(hn::Sub(hn::Mul(hn::Set(d, 2.0f), r), one), g), c.H), keep);
            gx = hn::Add(hn::Mul(hn::Div(hn::Mul(hn::Mul(hn::Set(d, C::eight_ln2), dl), g), c.HH), keep), zero);
        }
    }
    const VF d2 = hn::Mul(hn::Mul(hn::Set(d, 4.0f), dl), dl);
    const VF b = hn::Add(d2, c.HH);
    const VF l = hn::Div(c.two_over_pi_H, b);
    if constexpr (!Derivatives) return {hn::Add(hn::Mul(c.ge, g), hn::Mul(c.eta, l)), g, g, g};
    const VF b2 = hn::Mul(b, b);
    const VF lx = hn::Div(hn::Mul(c.sixteen_over_pi_H, dl), b2);
    const VF lh = hn::Div(hn::Mul(hn::Set(d, C::two_over_pi), hn::Sub(d2, c.HH)), b2);
    return {hn::Add(hn::Mul(c.ge, g), hn::Mul(c.eta, l)), hn::Add(hn::Mul(c.ge, gx), hn::Mul(c.eta, lx)),
            hn::Add(hn::Mul(c.ge, gh), hn::Mul(c.eta, lh)), hn::Sub(l, g)};
}

// The sums of `count` (at most Chunk) points of a peak, from_peak[j] the j-th point's
// distance from the peak: each lane the one-point routine's quadrature loop. The nodes run in
// the outer loop and the chunk's vectors of points in the inner one, the sums of each point
// kept in sums (6 x Chunk doubles, in the core's first cache) rather than in registers: the
// node's offset and weights are read once for all the points, and no register holds a sum
// across the node's terms. Each sum still takes the nodes' terms in their order. Without
// Derivatives only the value's sum is formed (the first Chunk entries of sums).
template <bool Derivatives>
HWY_INLINE void Axial_Window_Sums(const Axial_Geometry<float>& G, float eta, float H, const float* from_peak,
                                  int count, bool vector_exp, double* sums) {
    const DF d;
    const DD dd;
    const std::size_t N = hn::Lanes(d), half_lanes = hn::Lanes(dd), chunk = AV::Chunk;
    const Term_Constants c = Term_Constants_Of(d, eta, H);
    // the points in whole vectors, the last one padded with the last point (Chunk is a
    // multiple of every vector's length)
    const std::size_t n = std::size_t(count), padded = (n + N - 1) / N * N;
    HWY_ALIGN float points[AV::Chunk];
    for (std::size_t j = 0; j < padded; ++j) points[j] = from_peak[std::min(j, n - 1)];
    constexpr std::size_t kinds = Derivatives ? 6 : 1;
    for (std::size_t k = 0; k < kinds; ++k) std::fill_n(sums + k * chunk, padded, 0.0);
    const auto add = [&](double* s, VD weight, VD term) { hn::StoreU(hn::Add(hn::LoadU(dd, s), hn::Mul(weight, term)), dd, s); };
    for (int m = 0; m < G.nodes; ++m) {
        const VF offset = hn::Set(d, G.offset[std::size_t(m)]);
        const VD A = hn::Set(dd, double(G.weight[std::size_t(m)]));
        const VD AP = hn::Set(dd, double(G.weight_P[std::size_t(m)]));
        const VD AQ = hn::Set(dd, double(G.weight_Q[std::size_t(m)]));
        for (std::size_t start = 0; start < padded; start += N) {
            const Quadrature_Terms t = Terms_At<Derivatives>(d, hn::Sub(hn::Load(d, points + start), offset), c, vector_exp);
            for (int half = 0; half < halves; ++half) {
                double* s = sums + start + std::size_t(half) * half_lanes;
                const VD pv = Promote_Half(t.pv, half);
                add(s, A, pv);
                if constexpr (Derivatives) {
                    add(s + chunk, A, Promote_Half(t.dx, half));
                    add(s + 2 * chunk, A, Promote_Half(t.dh, half));
                    add(s + 3 * chunk, A, Promote_Half(t.de, half));
                    add(s + 4 * chunk, AP, pv);
                    add(s + 5 * chunk, AQ, pv);
                }
            }
        }
    }
}

void Axial_Window_Sums_Impl(const Axial_Geometry<float>& G, float eta, float H, const float* from_peak, int count,
                            bool vector_exp, double* sums) {
    Axial_Window_Sums<true>(G, eta, H, from_peak, count, vector_exp, sums);
}
void Axial_Window_Values_Impl(const Axial_Geometry<float>& G, float eta, float H, const float* from_peak, int count,
                              bool vector_exp, double* sums) {
    Axial_Window_Sums<false>(G, eta, H, from_peak, count, vector_exp, sums);
}

// The terms of the quadrature angles start .. start + size - 1 of one point at from_peak
// from the peak, several angles at once.
void Axial_Point_Terms_Impl(const Axial_Geometry<float>& G, float eta, float H, float from_peak, int start, int size,
                            bool vector_exp, float* pv, float* dx, float* dh, float* de) {
    const DF d;
    const std::size_t N = hn::Lanes(d);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(float);
    const Term_Constants c = Term_Constants_Of(d, eta, H);
    const VF point = hn::Set(d, from_peak);
    const float* offset = G.offset.data() + start;
    for (std::size_t m = 0; m < std::size_t(size); m += N) {
        const std::size_t lanes = std::min(N, std::size_t(size) - m);
        HWY_ALIGN float off[max_lanes];
        for (std::size_t j = 0; j < N; ++j) off[j] = offset[m + std::min(j, lanes - 1)];
        const Quadrature_Terms t = Terms_At(d, hn::Sub(point, hn::Load(d, off)), c, vector_exp);
        HWY_ALIGN float res[4][max_lanes];
        hn::Store(t.pv, d, res[0]);
        hn::Store(t.dx, d, res[1]);
        hn::Store(t.dh, d, res[2]);
        hn::Store(t.de, d, res[3]);
        if (lanes == N) {
            std::memcpy(pv + m, res[0], N * sizeof(float));
            std::memcpy(dx + m, res[1], N * sizeof(float));
            std::memcpy(dh + m, res[2], N * sizeof(float));
            std::memcpy(de + m, res[3], N * sizeof(float));
        } else {
            for (std::size_t j = 0; j < lanes; ++j) {
                pv[m + j] = res[0][j];
                dx[m + j] = res[1][j];
                dh[m + j] = res[2][j];
                de[m + j] = res[3][j];
            }
        }
    }
}

// The plain pseudo-Voigt of the points at dl from the peak with the one-point kernels'
// operations: its value and, with Derivatives, its 2theta0, H and eta derivatives.
struct Pseudo_Voigt_Terms {
    VF value, dx, dh, de;
};
template <bool Derivatives>
HWY_INLINE Pseudo_Voigt_Terms Pseudo_Voigt_At(DF d, VF dl, const Term_Constants& c, bool vector_exp) {
    // beyond six widths the Gaussian and its derivatives are 0
    const auto inside = Within_Six_Widths(d, dl, c);
    VF g = hn::Zero(d), gh = g, gx = g;
    if (!hn::AllFalse(d, inside)) {
        const VF a = hn::Div(hn::Mul(hn::Set(d, C::sqrt_ln2_2), dl), c.H);
        const VF r = hn::Mul(a, a);
        const VF ex = Exp(d, hn::IfThenElseZero(inside, hn::Neg(r)), vector_exp);
        g = hn::IfThenElseZero(inside, hn::Div(hn::Mul(ex, hn::Set(d, C::gauss_norm)), c.H));
        if constexpr (Derivatives) {
            gh = hn::IfThenElseZero(inside, hn::Div(hn::Mul(hn::Sub(hn::Mul(hn::Set(d, 2.0f), r), hn::Set(d, 1.0f)), g), c.H));
            gx = hn::IfThenElseZero(inside, hn::Div(hn::Mul(hn::Mul(hn::Set(d, C::eight_ln2), dl), g), c.HH));
        }
    }
    const VF d2 = hn::Mul(hn::Mul(hn::Set(d, 4.0f), dl), dl);
    const VF b = hn::Add(d2, c.HH);
    const VF l = hn::Div(c.two_over_pi_H, b);
    Pseudo_Voigt_Terms t{hn::Add(hn::Mul(c.ge, g), hn::Mul(c.eta, l)), g, g, g};
    if constexpr (Derivatives) {
        const VF b2 = hn::Mul(b, b);
        const VF lx = hn::Div(hn::Mul(c.sixteen_over_pi_H, dl), b2);
        const VF lh = hn::Div(hn::Mul(hn::Set(d, C::two_over_pi), hn::Sub(d2, c.HH)), b2);
        t.dx = hn::Add(hn::Mul(c.ge, gx), hn::Mul(c.eta, lx));
        t.dh = hn::Add(hn::Mul(c.ge, gh), hn::Mul(c.eta, lh));
        t.de = hn::Sub(l, g);
    }
    return t;
}

// The plain pseudo-Voigt of the `count` points two_theta[j] (their distances from the peak
// formed here, as the one-point routine forms them) into the window's outputs: whole vectors
// loaded and stored in place, the last points through a vector padded with the last of them.
// Without Derivatives only the values are written.
template <bool Derivatives>
HWY_INLINE void Pseudo_Voigt_Window(float eta, float H, float two_theta0, const float* two_theta, int count,
                                    bool vector_exp, const Axial_Window_Outputs<float>& out) {
    const DF d;
    const std::size_t N = hn::Lanes(d), n = std::size_t(count);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(float);
    const Term_Constants c = Term_Constants_Of(d, eta, H);
    const VF peak = hn::Set(d, two_theta0), zero = hn::Zero(d);
    float* const to[6] = {out.value, out.d_two_theta0, out.d_H, out.d_eta, out.d_a1, out.d_a2};
    constexpr int outputs = Derivatives ? 6 : 1;
    std::size_t start = 0;
    for (; start + N <= n; start += N) {
        const Pseudo_Voigt_Terms t = Pseudo_Voigt_At<Derivatives>(d, hn::Sub(hn::LoadU(d, two_theta + start), peak), c, vector_exp);
        const VF v[6] = {t.value, t.dx, t.dh, t.de, zero, zero};
        for (int k = 0; k < outputs; ++k) hn::StoreU(v[k], d, to[k] + start);
    }
    if (start == n) return;
    const std::size_t size = n - start;
    HWY_ALIGN float in[max_lanes];
    for (std::size_t j = 0; j < N; ++j) in[j] = two_theta[start + std::min(j, size - 1)];
    const Pseudo_Voigt_Terms t = Pseudo_Voigt_At<Derivatives>(d, hn::Sub(hn::Load(d, in), peak), c, vector_exp);
    const VF v[6] = {t.value, t.dx, t.dh, t.de, zero, zero};
    HWY_ALIGN float res[max_lanes];
    for (int k = 0; k < outputs; ++k) {
        hn::Store(v[k], d, res);
        std::memcpy(to[k] + start, res, size * sizeof(float));
    }
}

// The plain pseudo-Voigt's window: every output, or the values alone.
void Pseudo_Voigt_Window_Impl(float eta, float H, float two_theta0, const float* two_theta, int count,
                              bool vector_exp, const Axial_Window_Outputs<float>& out) {
    Pseudo_Voigt_Window<true>(eta, H, two_theta0, two_theta, count, vector_exp, out);
}
void Pseudo_Voigt_Values_Impl(float eta, float H, float two_theta0, const float* two_theta, int count,
                              bool vector_exp, float* value) {
    Pseudo_Voigt_Window<false>(eta, H, two_theta0, two_theta, count, vector_exp,
                               {nullptr, nullptr, nullptr, nullptr, nullptr, value});
}

// True when the vector exponential gives std::exp's bits on a spread of samples over the
// range the kernels use and on the inputs where the two forms of the formula differ (so that
// the form that does not match the library's is refused).
bool Vector_Exp_Matches_Impl() {
    const DF d;
    const std::size_t N = hn::Lanes(d);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(float);
    constexpr int samples = 1 << 15;
    constexpr std::array<float, 2> forms_differ = {-0x1.f8cbb2p+5f, 0x1.04845ep+5f};
    HWY_ALIGN float x[max_lanes], y[max_lanes];
    for (int i = 0; i < samples + int(forms_differ.size()); i += int(N)) {
        for (std::size_t j = 0; j < N; ++j) {
            const int k = i + int(j);
            x[j] = k < samples ? AV::exp_low * float(k) / float(samples)
                               : forms_differ[std::size_t(std::min(k - samples, int(forms_differ.size()) - 1))];
        }
        hn::Store(Exp(d, hn::Load(d, x), true), d, y);
        for (std::size_t j = 0; j < N; ++j)
            if (std::bit_cast<std::uint32_t>(y[j]) != std::bit_cast<std::uint32_t>(std::exp(x[j]))) return false;
    }
    return true;
}

}  // namespace HWY_NAMESPACE
}  // namespace LTMD_Profile_Functions
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace LTMD_Profile_Functions {

namespace {

HWY_EXPORT(Axial_Window_Sums_Impl);
HWY_EXPORT(Axial_Window_Values_Impl);
HWY_EXPORT(Axial_Point_Terms_Impl);
HWY_EXPORT(Pseudo_Voigt_Window_Impl);
HWY_EXPORT(Pseudo_Voigt_Values_Impl);
HWY_EXPORT(Vector_Exp_Matches_Impl);

// Whether the kernels may use their vector exponential: checked once per run.
bool vector_exp_usable() {
    static const bool usable = HWY_DYNAMIC_DISPATCH(Vector_Exp_Matches_Impl)();
    return usable;
}

constexpr double to_radians = 0.017453292519943295;
constexpr double to_degrees = 57.29577951308232;

template <class T> struct Axial_Precision;
template <> struct Axial_Precision<float> {
    static constexpr float half_pi = 1.5707964f;
    static Axial_Geometry_Cache<float>& cache() { return Axial_Geometry_Single; }
};
template <> struct Axial_Precision<double> {
    static constexpr double half_pi = 1.5707963267948966;
    static Axial_Geometry_Cache<double>& cache() { return Axial_Geometry_Double; }
};

// Integral of F(phi) / cos(phi) with F = |c| / sqrt(cos^2 phi - c^2), c = cos 2theta0: the
// arcsine terms of the normalisation. Radians.
template <class T> T weight_integral(T phi, T two_theta0) {
    if (std::abs(phi - two_theta0) < T(1.0e-5)) return Axial_Precision<T>::half_pi;
    const T s = std::sin(two_theta0);
    const T sp = std::sin(phi);
    const T s2 = s * s;
    const T first = std::clamp((sp - s2) / std::abs(s * (sp - T(1))), T(-1), T(1));
    const T second = std::clamp(-(s2 + sp) / std::abs(s * (sp + T(1))), T(-1), T(1));
    return T(0.5) * (std::asin(first) - std::asin(second));
}

// Lambda(phi) = ln|1 + sin phi| - ln|sin phi - 1|, twice the integral of 1/cos phi.
template <class T> T log_integral(T phi) {
    const T sp = std::sin(phi);
    return std::log(std::abs(T(1) + sp)) - std::log(std::abs(sp - T(1)));
}

// The Gauss-Legendre rule (index into the tables) of a piece whose extent, in units of the
// peak width, is `widths`; with the range of widths H over which that rule stays the one
// chosen, as multiples of the extent: H in [extent * low, extent * high).
struct Piece_Rule {
    int rule = 0;
    double low = 0.0, high = HUGE_VAL;
};
Piece_Rule rule_for(double extent, double H) {
    const double need = Axial_Points_Per_Width * extent / H;
    Piece_Rule r;
    r.rule = Legendre_Rule_Count - 1;
    for (int i = 0; i < Legendre_Rule_Count; ++i)
        if (need <= Legendre_Rule_Sizes[i]) {
            r.rule = i;
            break;
        }
    // need <= n_k for H >= c extent / n_k; need > n_(k-1) for H < c extent / n_(k-1)
    r.low = r.rule == Legendre_Rule_Count - 1 && need > Legendre_Rule_Sizes[r.rule]
                ? 0.0
                : Axial_Points_Per_Width / Legendre_Rule_Sizes[r.rule];
    r.high = r.rule == 0 ? HUGE_VAL : Axial_Points_Per_Width / Legendre_Rule_Sizes[r.rule - 1];
    return r;
}

// The limiting angles of a peak: P and Q from the two axial parameters, the inflection angle
// where the weight changes form and the smallest angle reached (largest beyond 90 degrees).
struct Axial_Limits {
    double t0, c, P, Q;
    double phi_infl, cos_phi_infl, phi_min;
    bool infl_at_peak;
    double phi_min_deg, phi_infl_deg;
};

Axial_Limits axial_limits(double a1, double a2, double two_theta0, bool sum_difference) {
    Axial_Limits L{};
    const double t0 = two_theta0 * to_radians;
    const double c = std::cos(t0);
    L.t0 = t0;
    L.c = c;
    double P, Q;
    if (sum_difference || a2 < 1.0e-6) {
        P = (a1 + a2) / 2.0;
        Q = (a1 - a2) / 2.0;
    } else {
        P = a2;
        Q = a1;
    }
    L.P = P;
    L.Q = Q;
    // Inflection angle, where the weight changes form; collapses onto 2theta0 for a
    // degenerate geometry (its cosine is kept from before the collapse).
    double phi_infl = t0;
    bool infl_at_peak = true;
    const double t1 = std::sqrt(1.0 + (Q - P) * (Q - P)) * c;
    if (std::abs(t1) <= 1.0 && std::abs(c) < std::abs(t1)) {
        phi_infl = std::acos(t1);
        infl_at_peak = false;
    }
    L.cos_phi_infl = std::cos(phi_infl);
    if (std::abs(Q) <= 1.0e-6 || std::abs(P) <= 1.0e-6 || std::abs(Q - P) < 1.0e-5) {
        phi_infl = t0;
        infl_at_peak = true;
    }
    // Smallest angle reached (largest beyond 90 degrees).
    double phi_min;
    const double t2 = std::sqrt(1.0 + (P + Q) * (P + Q)) * c;
    if (std::abs(t2) <= 1.0)
        phi_min = std::acos(t2);
    else
        phi_min = t2 > 0.0 ? 0.0 : 3.141592653589793;
    L.phi_infl = phi_infl;
    L.phi_min = phi_min;
    L.infl_at_peak = infl_at_peak;
    L.phi_min_deg = phi_min * to_degrees;
    L.phi_infl_deg = infl_at_peak ? two_theta0 : phi_infl * to_degrees;
    return L;
}

// Normalisation: g = (1/2P) times the integral of the weight over [phi_min, 2theta0], and
// the P and Q derivatives of the normalised weight's integral.
void axial_normalisation(const Axial_Limits& L, double& g, double& eP, double& eQ) {
    const double P = L.P, Q = L.Q, t0 = L.t0, phi_min = L.phi_min, phi_infl = L.phi_infl;
    const double half_pi = 1.5707963267948966;
    const double J = 0.5 / P;
    const double d_min = weight_integral(phi_min, t0);
    if (std::abs(Q - P) < 1.0e-5) {
        g = (half_pi - d_min) - 0.5 * J * (log_integral(t0) - log_integral(phi_min));
        eQ = J * (half_pi - d_min);
        eP = eQ - 2.0 * J * g;
    } else {
        const double d_infl = weight_integral(phi_infl, t0);
        g = (P + Q) * J * (d_infl - d_min) - 0.5 * J * (log_integral(phi_infl) - log_integral(phi_min)) +
            (std::min(P, Q) / P) * (half_pi - d_infl);
        const double e1 = J * (d_infl - d_min);
        const double e2 = J * (3.141592653589793 - d_min - d_infl);
        if (Q > P) {
            eQ = e1;
            eP = e2 - 2.0 * J * g;
        } else {
            eQ = e2;
            eP = e1 - 2.0 * J * g;
        }
    }
    if (g <= 1.0e-6) g = 1.0;
}

// The pieces in u, delta = 2theta0 + R u^2 (R = phi_min - 2theta0, degrees): the weight
// 2 min(P, Q) F r near the peak (u below u_infl), ((P + Q) F - 1) r beyond. Each piece's
// extent for the rule is its largest step in delta per unit of u times its length in u.
template <class T>
void quadrature_weights(Axial_Geometry<T>& G, const Axial_Limits& L, double two_theta0, double H) {
    const double t0 = L.t0, c = L.c, P = L.P, Q = L.Q;
    const double R = L.phi_min_deg - two_theta0;
    const double u_infl = L.infl_at_peak ? 0.0 : std::sqrt(std::clamp((L.phi_infl_deg - two_theta0) / R, 0.0, 1.0));
    const double bounds[3] = {0.0, u_infl, 1.0};
    const bool inner_piece[2] = {true, false};
    const double abs_c = std::abs(c), two_min_pq = 2.0 * std::min(P, Q);
    double sum = 0.0, sum_P = 0.0, sum_Q = 0.0, h_low = 0.0, h_high = HUGE_VAL;
    int m = 0;
    G.piece_size = {0, 0};
    for (int piece = 0; piece < 2; ++piece) {
        const double lo = bounds[piece], hi = bounds[piece + 1];
        if (!(hi > lo) || R == 0.0) continue;
        const double extent = 2.0 * std::abs(R) * hi * (hi - lo);
        const Piece_Rule rule = rule_for(extent, H);
        h_low = std::max(h_low, rule.low * extent);
        h_high = std::min(h_high, rule.high * extent);
        const int n = Legendre_Rule_Sizes[rule.rule];
        G.piece_size[piece] = n;
        const double* nodes = Legendre_Nodes_Double.data() + Legendre_Rule_Offsets[rule.rule];
        const double* weights = Legendre_Weights_Double.data() + Legendre_Rule_Offsets[rule.rule];
        const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
        for (int j = 0; j < n / 2; ++j) {
            for (int side = 0; side < 2; ++side, ++m) {
                const double u = side == 0 ? mid + half * nodes[j] : mid - half * nodes[j];
                const double offset = R * u * u;  // delta - 2theta0, degrees
                const double e = offset * to_radians;
                double cd = std::cos(t0 + e);
                if (std::abs(cd) < 1.0e-15) cd = 1.0e-15;
                const double r = std::abs(1.0 / cd);
                // cos^2(delta) - c^2 without the cancellation near the peak
                const double root = -2.0 * std::sin(t0 + 0.5 * e) * std::sin(0.5 * e) * (cd + c);
                const double F = root > 0.0 ? abs_c / std::sqrt(root) : 0.0;
                const double du = weights[j] * half * 2.0 * std::abs(R) * u;  // d(delta) of the node
                double A, AP, AQ;
                if (inner_piece[piece]) {
                    A = two_min_pq * F * r;
                    AP = P < Q ? 2.0 * F * r : 0.0;
                    AQ = Q < P ? 2.0 * F * r : 0.0;
                } else {
                    A = ((P + Q) * F - 1.0) * r;
                    AP = AQ = F * r;
                }
                G.offset[m] = T(offset);
                G.weight[m] = T(A * du);
                G.weight_P[m] = T(AP * du);
                G.weight_Q[m] = T(AQ * du);
                sum += A * du;
                sum_P += AP * du;
                sum_Q += AQ * du;
            }
        }
    }
    G.nodes = m;
    G.H_low = T(h_low);
    G.H_high = T(h_high);
    G.weight_sum = sum;
    G.weight_sum_P = sum_P;
    G.weight_sum_Q = sum_Q;
}

// The peak geometry: limiting angles, normalisation, the rules of the two pieces and the
// weights of every quadrature angle, all independent of the point. It is computed once per
// peak, so it is computed in double for both precisions.
template <class T>
void build_geometry(Axial_Geometry<T>& G, T a1_in, T a2_in, T two_theta0_in, T H_in, bool sum_difference) {
    if (!Profile_Tables_Ready) Init_Profile_Constant_Tables();
    G.valid = true;
    G.key_two_theta0 = two_theta0_in;
    G.key_a1 = a1_in;
    G.key_a2 = a2_in;
    const double two_theta0 = two_theta0_in;
    const Axial_Limits L = axial_limits(a1_in, a2_in, two_theta0, sum_difference);
    double g, eP, eQ;
    axial_normalisation(L, g, eP, eQ);

    G.P = T(L.P);
    G.Q = T(L.Q);
    G.P_plus_Q = T(L.P + L.Q);
    G.cos_two_theta0 = T(L.c);
    G.cos_phi_infl = T(L.cos_phi_infl);
    G.phi_min = T(L.phi_min_deg);
    G.phi_infl = T(L.phi_infl_deg);
    G.g = T(g);
    G.e_P = T(eP);
    G.e_Q = T(eQ);
    quadrature_weights(G, L, two_theta0, double(H_in));
}

template <class T>
bool same_peak(const typename Axial_Geometry_Cache<T>::Key& G, T a1, T a2, T two_theta0, T H) {
    return G.valid && !(std::abs(two_theta0 - G.two_theta0) > T(1.0e-6) || std::abs(a1 - G.a1) > T(1.0e-6) ||
                        std::abs(a2 - G.a2) > T(1.0e-6)) &&
           G.H_low <= H && H < G.H_high;
}

// The cached geometry of the peak (the last call's first, then the others from the newest
// back), or a new one in place of the oldest entry.
template <class T>
const Axial_Geometry<T>& geometry_of(Axial_Geometry_Cache<T>& cache, T a1, T a2, T two_theta0, T H,
                                     bool sum_difference) {
    if (cache.last >= 0 && same_peak<T>(cache.keys[std::size_t(cache.last)], a1, a2, two_theta0, H))
        return cache.entries[std::size_t(cache.last)];
    for (int age = 1; age <= Axial_Geometry_Capacity; ++age) {
        const int e = (cache.next - age + Axial_Geometry_Capacity) % Axial_Geometry_Capacity;
        if (!cache.keys[std::size_t(e)].valid) break;
        if (same_peak<T>(cache.keys[std::size_t(e)], a1, a2, two_theta0, H)) {
            cache.last = e;
            return cache.entries[std::size_t(e)];
        }
    }
    const int e = cache.next;
    cache.next = (cache.next + 1) % Axial_Geometry_Capacity;
    cache.last = e;
    Axial_Geometry<T>& G = cache.entries[std::size_t(e)];
    build_geometry(G, a1, a2, two_theta0, H, sum_difference);
    cache.keys[std::size_t(e)] = {G.valid, G.key_two_theta0, G.key_a1, G.key_a2, G.H_low, G.H_high};
    return G;
}

// The arguments of one profile point, and where its value and derivatives go.
template <class T>
struct Axial_Point {
    T eta, H, a1, a2, two_theta, two_theta0;
    bool sum_difference;
};
template <class T>
struct Axial_Outputs {
    T& d_two_theta0;
    T& d_H;
    T& d_eta;
    T& d_a1;
    T& d_a2;
    T& value;
};

// The value and derivatives of a point from its quadrature sums (value, 2theta0, H, eta, P,
// Q): value = S1/S0 with S0 the sum of the weights; the P and Q derivatives of both sums.
template <class T>
void finish_sums(const Axial_Geometry<T>& G, const Axial_Point<T>& point, const std::array<double, 6>& sums,
                 Axial_Outputs<T>& out) {
    const auto [s1, sx, sh, se, sp, sq] = sums;
    const double s0 = G.weight_sum;
    const double v = s1 / s0;
    out.value = T(v);
    out.d_two_theta0 = T(sx / s0);
    out.d_H = T(sh / s0);
    out.d_eta = T(se / s0);
    const double dP = (sp - v * G.weight_sum_P) / s0;
    const double dQ = (sq - v * G.weight_sum_Q) / s0;
    if (point.sum_difference || point.a2 < T(1.0e-6)) {
        out.d_a1 = T((dP + dQ) / 2.0);
        out.d_a2 = T((dP - dQ) / 2.0);
    } else {
        out.d_a1 = T(dQ);
        out.d_a2 = T(dP);
    }
}

// The quadrature sums of one point: the value and its derivatives. The pseudo-Voigt of every
// quadrature angle is computed in blocks: the element-wise arithmetic (the divisions above
// all) runs over whole blocks, the exponentials one by one; each term is the one the profile
// kernels give (same operations in the same order, in the precision T). The sums run in
// double: the asymmetry derivatives are differences of nearly equal sums.
template <class T>
void axial_sums(const Axial_Geometry<T>& G, const Axial_Point<T>& point, Axial_Outputs<T>& out) {
    using C = Profile_Kernels::Cw_Constants<T>;
    const T eta = point.eta, H = point.H, two_theta = point.two_theta, two_theta0 = point.two_theta0;
    constexpr int Block = 200;
    // The point's distance from the peak, then from each angle: the offsets of the angles are
    // small, so they keep their digits in single precision.
    const T from_peak = two_theta - two_theta0;
    const T ge = T(1) - eta, HH = H * H;
    double s1 = 0, sx = 0, sh = 0, se = 0, sp = 0, sq = 0;
    const int count = G.nodes;
    for (int start = 0; start < count; start += Block) {
        const int size = std::min(Block, count - start);
        const T* offset = G.offset.data() + start;
        T pv[Block], dx[Block], dh[Block], de[Block];
        if constexpr (std::is_same_v<T, float>) {
            HWY_DYNAMIC_DISPATCH(Axial_Point_Terms_Impl)(G, eta, H, from_peak, start, size, vector_exp_usable(), pv, dx,
                                                         dh, de);
        } else {
        T dl[Block], r[Block], ex[Block], keep[Block];
        for (int m = 0; m < size; ++m) {
            dl[m] = from_peak - offset[m];
            const T a = C::sqrt_ln2_2 * dl[m] / H;
            r[m] = a * a;
        }
        // the Gaussian is 0 beyond six widths
        for (int m = 0; m < size; ++m) {
            const bool inside = !(std::abs(dl[m]) / H > T(6));
            keep[m] = inside ? T(1) : T(0);
            ex[m] = inside ? std::exp(-r[m]) : T(0);
        }
        // keep is 1 or 0: beyond six widths the exponential is 0, so the Gaussian terms are
        // +0 there as the kernel gives them (the + 0 turns the -0 of a negative offset into +0).
        for (int m = 0; m < size; ++m) {
            const T g = ex[m] * C::gauss_norm / H * keep[m];
            const T gh = (T(2) * r[m] - T(1)) * g / H * keep[m];
            const T gx = C::eight_ln2 * dl[m] * g / HH * keep[m] + T(0);
            const T d2 = T(4) * dl[m] * dl[m];
            const T b = d2 + HH;
            const T b2 = b * b;
            const T l = C::two_over_pi * H / b;
            const T lx = C::sixteen_over_pi * H * dl[m] / b2;
            const T lh = C::two_over_pi * (d2 - HH) / b2;
            pv[m] = ge * g + eta * l;
            dx[m] = ge * gx + eta * lx;
            dh[m] = ge * gh + eta * lh;
            de[m] = l - g;
        }
        }
        const T* A = G.weight.data() + start;
        const T* AP = G.weight_P.data() + start;
        const T* AQ = G.weight_Q.data() + start;
        for (int m = 0; m < size; ++m) {
            s1 += double(A[m]) * double(pv[m]);
            sx += double(A[m]) * double(dx[m]);
            sh += double(A[m]) * double(dh[m]);
            se += double(A[m]) * double(de[m]);
            sp += double(AP[m]) * double(pv[m]);
            sq += double(AQ[m]) * double(pv[m]);
        }
    }
    finish_sums(G, point, {s1, sx, sh, se, sp, sq}, out);
}

// The geometry of an asymmetric peak, or none when the plain pseudo-Voigt applies (no
// asymmetric range: 2theta0 at 90 degrees).
template <class T> const Axial_Geometry<T>* asymmetric_geometry(const Axial_Point<T>& p) {
    const Axial_Geometry<T>& G = geometry_of(Axial_Precision<T>::cache(), p.a1, p.a2, p.two_theta0, p.H, p.sum_difference);
    return G.nodes > 0 && std::abs(G.weight_sum) > 1.0e-300 ? &G : nullptr;
}

template <class T>
void axial_profile(const Axial_Point<T>& p, bool use_asymmetry, Axial_Outputs<T> out) {
    if (use_asymmetry) {
        if (const Axial_Geometry<T>* G = asymmetric_geometry(p)) {
            axial_sums(*G, p, out);
            return;
        }
    }
    Profile_Kernels::pseudo_voigt(p.two_theta - p.two_theta0, p.eta, p.H, out.d_two_theta0, out.d_H, out.d_eta,
                                  out.value);
    out.d_a1 = out.d_a2 = T(0);
}


void window_profile(const Axial_Point<float>& p, const float* two_theta, int count,
                    const Axial_Window_Outputs<float>& out, bool use_asymmetry) {
    if (count <= 0) return;
    const bool vector_exp = vector_exp_usable();
    const Axial_Geometry<float>* G = use_asymmetry ? asymmetric_geometry(p) : nullptr;
    if (G == nullptr) {
        HWY_DYNAMIC_DISPATCH(Pseudo_Voigt_Window_Impl)(p.eta, p.H, p.two_theta0, two_theta, count, vector_exp, out);
        return;
    }
    float from_peak[Axial_Vector::Chunk];
    double sums[6 * Axial_Vector::Chunk];
    for (int start = 0; start < count; start += Axial_Vector::Chunk) {
        const int size = std::min(Axial_Vector::Chunk, count - start);
        for (int j = 0; j < size; ++j) from_peak[j] = two_theta[start + j] - p.two_theta0;
        HWY_DYNAMIC_DISPATCH(Axial_Window_Sums_Impl)(*G, p.eta, p.H, from_peak, size, vector_exp, sums);
        for (int j = 0; j < size; ++j) {
            const int i = start + j;
            Axial_Outputs<float> o{out.d_two_theta0[i], out.d_H[i], out.d_eta[i], out.d_a1[i], out.d_a2[i], out.value[i]};
            const auto at = [&](int k) { return sums[std::size_t(k * Axial_Vector::Chunk + j)]; };
            finish_sums(*G, p, {at(0), at(1), at(2), at(3), at(4), at(5)}, o);
        }
    }
}

// The values alone of the window (value = S1/S0 as finish_sums forms it).
void window_values(const Axial_Point<float>& p, const float* two_theta, int count, float* value, bool use_asymmetry) {
    if (count <= 0) return;
    const bool vector_exp = vector_exp_usable();
    const Axial_Geometry<float>* G = use_asymmetry ? asymmetric_geometry(p) : nullptr;
    if (G == nullptr) {
        HWY_DYNAMIC_DISPATCH(Pseudo_Voigt_Values_Impl)(p.eta, p.H, p.two_theta0, two_theta, count, vector_exp, value);
        return;
    }
    float from_peak[Axial_Vector::Chunk];
    double sums[Axial_Vector::Chunk];
    for (int start = 0; start < count; start += Axial_Vector::Chunk) {
        const int size = std::min(Axial_Vector::Chunk, count - start);
        for (int j = 0; j < size; ++j) from_peak[j] = two_theta[start + j] - p.two_theta0;
        HWY_DYNAMIC_DISPATCH(Axial_Window_Values_Impl)(*G, p.eta, p.H, from_peak, size, vector_exp, sums);
        for (int j = 0; j < size; ++j) value[start + j] = float(sums[j] / G->weight_sum);
    }
}

}  // namespace

template <class T> Axial_Geometry_Cache<T>& Thread_Axial_Geometry_Cache() {
    thread_local const std::unique_ptr<Axial_Geometry_Cache<T>> cache = std::make_unique_for_overwrite<Axial_Geometry_Cache<T>>();
    return *cache;
}
template Axial_Geometry_Cache<float>& Thread_Axial_Geometry_Cache<float>();
template Axial_Geometry_Cache<double>& Thread_Axial_Geometry_Cache<double>();

const Axial_Geometry<float>& Last_Axial_Geometry_Single() {
    static const Axial_Geometry<float> none{};
    const auto& c = Axial_Geometry_Single;
    return c.last >= 0 ? c.entries[std::size_t(c.last)] : none;
}
const Axial_Geometry<double>& Last_Axial_Geometry_Double() {
    static const Axial_Geometry<double> none{};
    const auto& c = Axial_Geometry_Double;
    return c.last >= 0 ? c.entries[std::size_t(c.last)] : none;
}
void Clear_Axial_Geometries() {
    for (auto& g : Axial_Geometry_Single.entries) g.valid = false;
    for (auto& g : Axial_Geometry_Double.entries) g.valid = false;
    for (auto& k : Axial_Geometry_Single.keys) k.valid = false;
    for (auto& k : Axial_Geometry_Double.keys) k.valid = false;
    Axial_Geometry_Single.last = Axial_Geometry_Double.last = -1;
    Axial_Geometry_Single.next = Axial_Geometry_Double.next = 0;
}

float Axial_Weight_Integral(float phi, float two_theta0) { return weight_integral(phi, two_theta0); }
double Axial_Weight_Integral(double phi, double two_theta0) { return weight_integral(phi, two_theta0); }
float Axial_Log_Integral(float phi) { return 0.25f * log_integral(phi); }
double Axial_Log_Integral(double phi) { return 0.25 * log_integral(phi); }

void Axial_Divergence_Profile(float eta, float H, float a1, float a2, float two_theta, float two_theta0,
                              float& d_two_theta0, float& d_H, float& d_eta, float& d_a1, float& d_a2, float& value,
                              bool use_asymmetry, bool sum_difference) {
    axial_profile<float>({eta, H, a1, a2, two_theta, two_theta0, sum_difference}, use_asymmetry,
                         {d_two_theta0, d_H, d_eta, d_a1, d_a2, value});
}
void Axial_Divergence_Profile(double eta, double H, double a1, double a2, double two_theta, double two_theta0,
                              double& d_two_theta0, double& d_H, double& d_eta, double& d_a1, double& d_a2,
                              double& value, bool use_asymmetry, bool sum_difference) {
    axial_profile<double>({eta, H, a1, a2, two_theta, two_theta0, sum_difference}, use_asymmetry,
                          {d_two_theta0, d_H, d_eta, d_a1, d_a2, value});
}

void Axial_Divergence_Profile_Window(float eta, float H, float a1, float a2, float two_theta0, const float* two_theta,
                                     int count, const Axial_Window_Outputs<float>& out, bool use_asymmetry,
                                     bool sum_difference) {
    window_profile({eta, H, a1, a2, 0.0f, two_theta0, sum_difference}, two_theta, count, out, use_asymmetry);
}
void Axial_Divergence_Profile_Window_Values(float eta, float H, float a1, float a2, float two_theta0,
                                            const float* two_theta, int count, float* value, bool use_asymmetry,
                                            bool sum_difference) {
    window_values({eta, H, a1, a2, 0.0f, two_theta0, sum_difference}, two_theta, count, value, use_asymmetry);
}
void Axial_Divergence_Profile_Window(double eta, double H, double a1, double a2, double two_theta0,
                                     const double* two_theta, int count, const Axial_Window_Outputs<double>& out,
                                     bool use_asymmetry, bool sum_difference) {
    for (int i = 0; i < count; ++i)
        Axial_Divergence_Profile(eta, H, a1, a2, two_theta[i], two_theta0, out.d_two_theta0[i], out.d_H[i],
                                 out.d_eta[i], out.d_a1[i], out.d_a2[i], out.value[i], use_asymmetry, sum_difference);
}

}  // namespace LTMD_Profile_Functions
#endif  // HWY_ONCE
