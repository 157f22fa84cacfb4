// Window kernel of the time-of-flight back-to-back exponentials convoluted with a Gaussian:
// one peak at many points, with vector kernels compiled once per x86-64 instruction set and
// chosen at run time. Each lane is one point and runs the operations of the single-precision
// one-point routine (Tof_BackToBack_Gauss, profile_tof.cpp) in the same order, in double, so
// that every lane gives its bits. The file is compiled without contraction so that no
// multiplication and addition are fused.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "library/peak_shapes/profile_tof_window.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "hwy/highway.h"
#include "library/peak_shapes/profile_functions.hpp"
#include "library/peak_shapes/profile_internal.hpp"

#ifndef LIBRARY_PEAK_SHAPES_PROFILE_TOF_WINDOW_SHARED
#define LIBRARY_PEAK_SHAPES_PROFILE_TOF_WINDOW_SHARED
namespace LTMD_Profile_Functions::Tof_Vector {

// The double-precision exponential of the C library: x/ln2 = k/128 + r/128 with r in
// [-1/2, 1/2], 2^(k/128) = scale (1 + tail) from a table of 128 pairs, exp(r ln2/128) - 1 by a
// polynomial of degree 5, exp(x) = scale + scale tmp. Written with the same operations (fused
// where the target has fused multiply-adds: the library takes that form on such processors,
// separate operations elsewhere) so that its vector form gives the library's bits; the kernel
// checks it against std::exp once per run and instruction set and calls std::exp lane by lane
// if any sample differs.
inline constexpr double exp_inv_ln2_n = 0x1.71547652b82fep+7;  // 128 / ln 2
inline constexpr double exp_neg_ln2_hi_n = -0x1.62e42fefa0000p-8;
inline constexpr double exp_neg_ln2_lo_n = -0x1.cf79abc9e3b3ap-47;
inline constexpr double exp_shift = 0x1.8p+52;  // rounds to an integer when added
inline constexpr double exp_c2 = 0x1.ffffffffffdbdp-2;
inline constexpr double exp_c3 = 0x1.555555555543cp-3;
inline constexpr double exp_c4 = 0x1.55555cf172b91p-5;
inline constexpr double exp_c5 = 0x1.1111167a4d017p-7;
// Inputs whose exponent field lies in [exp_low_top, exp_high_top) (2^-54 <= |x| < 512) take
// the formula's path in the library; below exp_zero (-inf included) its result is +0 (the
// smallest subnormal is e^-744.44); the others are computed by std::exp.
inline constexpr std::uint64_t exp_low_top = 0x3c9, exp_high_top = 0x408;
inline constexpr double exp_zero = -746.0;

// For i = 0 .. 127: scale the double nearest 2^(i/128) and tail the double nearest
// (2^(i/128) - scale) / scale.
struct Exp_Power {
    double tail, scale;
};
inline constexpr std::array<Exp_Power, 128> exp_powers = {{
    {0x0.0p+0, 0x1.0000000000000p+0}, {0x1.b3b4f1a88bf6ep-54, 0x1.0163da9fb3335p+0},
    {-0x1.160139cd8dc5dp-56, 0x1.02c9a3e778061p+0}, {-0x1.05e7a108766d1p-54, 0x1.04315e86e7f85p+0},
    {0x1.cd2523567f613p-55, 0x1.059b0d3158574p+0}, {-0x1.bce8023f98efap-55, 0x1.0706b29ddf6dep+0},
    {0x1.0f74e61e6c861p-57, 0x1.0874518759bc8p+0}, {0x1.0a3e45b33d399p-54, 0x1.09e3ecac6f383p+0},
    {0x1.79aa65d837b6dp-54, 0x1.0b5586cf9890fp+0}, {0x1.eb51a92fdeffcp-55, 0x1.0cc922b7247f7p+0},
    {0x1.ebe3d702f9cd1p-60, 0x1.0e3ec32d3d1a2p+0}, {-0x1.a033489906e0bp-57, 0x1.0fb66affed31bp+0},
    {-0x1.556522a2fbd0ep-54, 0x1.11301d0125b51p+0}, {-0x1.080ef8c4eea55p-58, 0x1.12abdc06c31ccp+0},
    {-0x1.1c923b9d5f416p-54, 0x1.1429aaea92de0p+0}, {0x1.0d3e3e95c55afp-55, 0x1.15a98c8a58e51p+0},
    {-0x1.01b15eaa59348p-55, 0x1.172b83c7d517bp+0}, {-0x1.f1ff055de323dp-55, 0x1.18af9388c8deap+0},
    {0x1.b898c3f1353bfp-55, 0x1.1a35beb6fcb75p+0}, {-0x1.6d99c7611eb26p-54, 0x1.1bbe084045cd4p+0},
    {0x1.aecf73e3a2f60p-54, 0x1.1d4873168b9aap+0}, {-0x1.fe782cb86389dp-55, 0x1.1ed5022fcd91dp+0},
    {0x1.a6f4144a6c38dp-55, 0x1.2063b88628cd6p+0}, {0x1.07a05b0e4047dp-55, 0x1.21f49917ddc96p+0},
    {0x1.68efde3a8a894p-54, 0x1.2387a6e756238p+0}, {0x1.75e18f274487dp-55, 0x1.251ce4fb2a63fp+0},
    {0x1.0472b981fe7f2p-55, 0x1.26b4565e27cddp+0}, {-0x1.6b87b3f71085ep-54, 0x1.284dfe1f56381p+0},
    {0x1.2f7e16d09ab31p-55, 0x1.29e9df51fdee1p+0}, {-0x1.d219b1a6fbffap-60, 0x1.2b87fd0dad990p+0},
    {0x1.b3782720c0ab4p-55, 0x1.2d285a6e4030bp+0}, {0x1.e149289cecb8fp-57, 0x1.2ecafa93e2f56p+0},
    {0x1.34d754db0abb6p-55, 0x1.306fe0a31b715p+0}, {0x1.64201e2ac744cp-55, 0x1.32170fc4cd831p+0},
    {0x1.fdd395dd3f84ap-55, 0x1.33c08b26416ffp+0}, {-0x1.6a3803b8e5b04p-55, 0x1.356c55f929ff1p+0},
    {-0x1.24aedcc4b5068p-54, 0x1.371a7373aa9cbp+0}, {-0x1.907f81b512d8ep-54, 0x1.38cae6d05d866p+0},
    {-0x1.1d1e83e9436d2p-56, 0x1.3a7db34e59ff7p+0}, {-0x1.91919b3ce1b15p-54, 0x1.3c32dc313a8e5p+0},
    {0x1.59f48a72a4c6dp-55, 0x1.3dea64c123422p+0}, {-0x1.312607a28698ap-54, 0x1.3fa4504ac801cp+0},
    {-0x1.8a78f4817895bp-58, 0x1.4160a21f72e2ap+0}, {-0x1.c2c9b67499a1bp-56, 0x1.431f5d950a897p+0},
    {0x1.363ed60c2ac11p-59, 0x1.44e086061892dp+0}, {0x1.666093b0664efp-54, 0x1.46a41ed1d0057p+0},
    {0x1.ecce1daa10379p-57, 0x1.486a2b5c13cd0p+0}, {0x1.3ff8e3f0f1230p-54, 0x1.4a32af0d7d3dep+0},
    {0x1.690cebb7aafb0p-56, 0x1.4bfdad5362a27p+0}, {0x1.31dbdeb54e077p-54, 0x1.4dcb299fddd0dp+0},
    {-0x1.f94340071a38ep-55, 0x1.4f9b2769d2ca7p+0}, {-0x1.7deccdc93a349p-55, 0x1.516daa2cf6642p+0},
    {-0x1.8dec6bd0f385fp-56, 0x1.5342b569d4f82p+0}, {-0x1.61246ec7b5cf6p-55, 0x1.551a4ca5d920fp+0},
    {0x1.3350518fdd78ep-54, 0x1.56f4736b527dap+0}, {0x1.b98b72f8a9b05p-56, 0x1.58d12d497c7fdp+0},
    {0x1.063e1e21c5409p-54, 0x1.5ab07dd485429p+0}, {0x1.4c7855019c6eap-60, 0x1.5c9268a5946b7p+0},
    {0x1.432e62b64c035p-54, 0x1.5e76f15ad2148p+0}, {-0x1.ce44a6199769fp-55, 0x1.605e1b976dc09p+0},
    {-0x1.c33c53bef4da8p-55, 0x1.6247eb03a5585p+0}, {-0x1.45378892be9aep-55, 0x1.6434634ccc320p+0},
    {-0x1.3cedd78565858p-54, 0x1.6623882552225p+0}, {0x1.710aa807e1964p-58, 0x1.68155d44ca973p+0},
    {-0x1.3b3efbf5e2228p-54, 0x1.6a09e667f3bcdp+0}, {-0x1.a12ad8734b982p-57, 0x1.6c012750bdabfp+0},
    {-0x1.367efb86da9eep-57, 0x1.6dfb23c651a2fp+0}, {-0x1.0dc3d54e08851p-55, 0x1.6ff7df9519484p+0},
    {-0x1.81f647e5a3ecfp-56, 0x1.71f75e8ec5f74p+0}, {-0x1.6ee4ac08b7db0p-55, 0x1.73f9a48a58174p+0},
    {-0x1.619321e55e68ap-55, 0x1.75feb564267c9p+0}, {0x1.09ccb5e09d4d3p-54, 0x1.780694fde5d3fp+0},
    {-0x1.b32dcb94da51dp-56, 0x1.7a11473eb0187p+0}, {0x1.4ecfd5467c06bp-54, 0x1.7c1ed0130c132p+0},
    {0x1.5ebe1abd66c55p-57, 0x1.7e2f336cf4e62p+0}, {-0x1.8a1c52fb3cf42p-55, 0x1.80427543e1a12p+0},
    {-0x1.369b6f13b3734p-54, 0x1.82589994cce13p+0}, {-0x1.05e843a19ff1ep-55, 0x1.8471a4623c7adp+0},
    {-0x1.4d450d872576ep-54, 0x1.868d99b4492edp+0}, {0x1.0ad675b0e8a00p-54, 0x1.88ac7d98a6699p+0},
    {0x1.db72fc1f0eab4p-55, 0x1.8ace5422aa0dbp+0}, {-0x1.5b6609cc5e7ffp-57, 0x1.8cf3216b5448cp+0},
    {0x1.bf68359f35f44p-56, 0x1.8f1ae99157736p+0}, {-0x1.3091fa71e3d83p-54, 0x1.9145b0b91ffc6p+0},
    {-0x1.da9b88b6c1e29p-58, 0x1.93737b0cdc5e5p+0}, {-0x1.c23f97c90b959p-57, 0x1.95a44cbc8520fp+0},
    {-0x1.2434322f4f9aap-54, 0x1.97d829fde4e50p+0}, {-0x1.5ca6cd7668e4bp-55, 0x1.9a0f170ca07bap+0},
    {0x1.1affc2b91ce27p-56, 0x1.9c49182a3f090p+0}, {0x1.dd235e10a73bbp-57, 0x1.9e86319e32323p+0},
    {-0x1.7c50422622263p-55, 0x1.a0c667b5de565p+0}, {0x1.b1c86e3e231d5p-55, 0x1.a309bec4a2d33p+0},
    {-0x1.1bbd1d3bcbb15p-54, 0x1.a5503b23e255dp+0}, {0x1.0cc319cee31d2p-54, 0x1.a799e1330b358p+0},
    {0x1.469846e735ab3p-55, 0x1.a9e6b5579fdbfp+0}, {-0x1.2dfcd978e9db4p-55, 0x1.ac36bbfd3f37ap+0},
    {0x1.c1a7792cb3387p-55, 0x1.ae89f995ad3adp+0}, {-0x1.07b8f4ad1d9fap-54, 0x1.b0e07298db666p+0},
    {-0x1.5c3d956dcaebap-58, 0x1.b33a2b84f15fbp+0}, {-0x1.0a40e3da6f640p-54, 0x1.b59728de5593ap+0},
    {-0x1.8d6f438ad9334p-57, 0x1.b7f76f2fb5e47p+0}, {-0x1.1eee26b588a35p-54, 0x1.ba5b030a1064ap+0},
    {0x1.4ffd70a5fddcdp-56, 0x1.bcc1e904bc1d2p+0}, {-0x1.1bdfbfa9298acp-54, 0x1.bf2c25bd71e09p+0},
    {0x1.36eae30af0cb3p-56, 0x1.c199bdd85529cp+0}, {0x1.ee3325c9ffd94p-55, 0x1.c40ab5fffd07ap+0},
    {0x1.4e08fd10959acp-55, 0x1.c67f12e57d14bp+0}, {0x1.3cdaf384e1a67p-57, 0x1.c8f6d9406e7b5p+0},
    {0x1.76b2c6c921968p-57, 0x1.cb720dcef9069p+0}, {-0x1.08a1883ccb5d2p-55, 0x1.cdf0b555dc3fap+0},
    {-0x1.fad5d3ffffa6fp-55, 0x1.d072d4a07897cp+0}, {-0x1.00dae3875a949p-54, 0x1.d2f87080d89f2p+0},
    {0x1.4a385a63d07a7p-56, 0x1.d5818dcfba487p+0}, {-0x1.2919e2040220fp-55, 0x1.d80e316c98398p+0},
    {0x1.e5a50d5c192acp-55, 0x1.da9e603db3285p+0}, {0x1.43a59ac016b4bp-55, 0x1.dd321f301b460p+0},
    {-0x1.2d52107b43e1fp-55, 0x1.dfc97337b9b5fp+0}, {-0x1.92ab93b470dc9p-55, 0x1.e264614f5a129p+0},
    {0x1.4b604603a88d3p-56, 0x1.e502ee78b3ff6p+0}, {0x1.3c5ec519d7271p-55, 0x1.e7a51fbc74c83p+0},
    {-0x1.ff7128fd391f0p-55, 0x1.ea4afa2a490dap+0}, {-0x1.dae98e223747dp-55, 0x1.ecf482d8e67f1p+0},
    {0x1.ec3bc41aa2008p-55, 0x1.efa1bee615a27p+0}, {0x1.42b94c3a9eb32p-55, 0x1.f252b376bba97p+0},
    {0x1.a64a931d185eep-55, 0x1.f50765b6e4540p+0}, {-0x1.e37bae43be3edp-55, 0x1.f7bfdad9cbe14p+0},
    {0x1.7893b4d91cd9dp-56, 0x1.fa7c1819e90d8p+0}, {0x1.305c14160cc89p-58, 0x1.fd3c22b8f71f1p+0}
}};
// Entry 2i the bits of tail, entry 2i + 1 the bits of scale less i << 45: adding k << 45
// (k = 128 e + i) gives the bits of 2^(i/128) 2^e.
inline constexpr std::array<std::uint64_t, 256> exp_table = [] {
    std::array<std::uint64_t, 256> t{};
    for (std::size_t i = 0; i < 128; ++i) {
        t[2 * i] = std::bit_cast<std::uint64_t>(exp_powers[i].tail);
        t[2 * i + 1] = std::bit_cast<std::uint64_t>(exp_powers[i].scale) - (std::uint64_t(i) << 45);
    }
    return t;
}();

}  // namespace LTMD_Profile_Functions::Tof_Vector
#endif

HWY_BEFORE_NAMESPACE();
namespace LTMD_Profile_Functions {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
namespace TV = Tof_Vector;
namespace PI = Profile_Internal;
using DD = hn::ScalableTag<double>;
using VD = hn::Vec<DD>;
using DF = hn::Rebind<float, DD>;  // as many floats as a vector has doubles

// exp(x) of the lanes on the library's formula path.
HWY_INLINE VD Exp_Formula(DD dd, VD x) {
    const hn::RebindToUnsigned<DD> du;
    const hn::RebindToSigned<DD> di;
    const VD shift = hn::Set(dd, TV::exp_shift);
#if HWY_NATIVE_FMA
    const VD kd_shifted = hn::MulAdd(hn::Set(dd, TV::exp_inv_ln2_n), x, shift);
#else
    const VD kd_shifted = hn::Add(hn::Mul(hn::Set(dd, TV::exp_inv_ln2_n), x), shift);
#endif
    const auto ki = hn::BitCast(du, kd_shifted);
    const VD kd = hn::Sub(kd_shifted, shift);
    const VD hi = hn::Set(dd, TV::exp_neg_ln2_hi_n), lo = hn::Set(dd, TV::exp_neg_ln2_lo_n);
#if HWY_NATIVE_FMA
    const VD r = hn::MulAdd(kd, lo, hn::MulAdd(kd, hi, x));
#else
    const VD r = hn::Add(hn::Add(x, hn::Mul(kd, hi)), hn::Mul(kd, lo));
#endif
    const auto index = hn::BitCast(di, hn::ShiftLeft<1>(hn::And(ki, hn::Set(du, 127))));
    const VD tail = hn::BitCast(dd, hn::GatherIndex(du, TV::exp_table.data(), index));
    const auto sbits = hn::Add(hn::GatherIndex(du, TV::exp_table.data() + 1, index), hn::ShiftLeft<45>(ki));
    const VD scale = hn::BitCast(dd, sbits);
    const VD r2 = hn::Mul(r, r);
    const VD c2 = hn::Set(dd, TV::exp_c2), c3 = hn::Set(dd, TV::exp_c3);
    const VD c4 = hn::Set(dd, TV::exp_c4), c5 = hn::Set(dd, TV::exp_c5);
#if HWY_NATIVE_FMA
    const VD tmp = hn::MulAdd(hn::Mul(r2, r2), hn::MulAdd(r, c5, c4), hn::MulAdd(r2, hn::MulAdd(r, c3, c2), hn::Add(tail, r)));
    return hn::MulAdd(scale, tmp, scale);
#else
    const VD tmp = hn::Add(hn::Add(hn::Add(tail, r), hn::Mul(r2, hn::Add(c2, hn::Mul(r, c3)))),
                           hn::Mul(hn::Mul(r2, r2), hn::Add(c4, hn::Mul(r, c5))));
    return hn::Add(scale, hn::Mul(scale, tmp));
#endif
}

// std::exp of every lane: by the vector form where it may be used and the lane lies on the
// formula's path or below exp_zero, by std::exp elsewhere.
HWY_INLINE VD Exp(DD dd, VD x, bool vector_exp) {
    const hn::RebindToSigned<DD> di;
    const auto top = hn::And(hn::ShiftRight<52>(hn::BitCast(di, x)), hn::Set(di, 0x7ff));
    const auto formula = hn::And(hn::Gt(top, hn::Set(di, std::int64_t(TV::exp_low_top) - 1)),
                                 hn::Lt(top, hn::Set(di, std::int64_t(TV::exp_high_top))));
    const auto zero = hn::Lt(x, hn::Set(dd, TV::exp_zero));
    if (vector_exp && hn::AllTrue(di, hn::Or(formula, hn::RebindMask(di, zero))))
        return hn::IfThenZeroElse(zero, Exp_Formula(dd, x));
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double in[max_lanes], out[max_lanes];
    HWY_ALIGN std::int64_t on_formula[max_lanes];
    hn::Store(x, dd, in);
    if (vector_exp) {
        hn::Store(Exp_Formula(dd, x), dd, out);
        hn::Store(hn::VecFromMask(di, formula), di, on_formula);
    }
    for (std::size_t j = 0; j < hn::Lanes(dd); ++j)
        if (!vector_exp || on_formula[j] == 0) out[j] = std::exp(in[j]);
    return hn::Load(dd, out);
}

// True when the vector exponential gives std::exp's bits on a spread of samples over the
// range the kernel uses (the Gaussian factor's exponent down to -512 and far below, the erfc
// exponent near -1, the rates' exponents of either sign, -inf).
bool Vector_Exp_Matches(DD dd) {
    const std::size_t N = hn::Lanes(dd);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(double);
    constexpr int samples = 1 << 15;
    HWY_ALIGN double x[max_lanes], y[max_lanes];
    for (int i = 0; i < 4 * samples + 1; i += int(N)) {
        for (std::size_t j = 0; j < N; ++j) {
            const int k = std::min(i + int(j), 4 * samples), part = k / samples;
            const double f = double(k % samples) / samples;
            x[j] = part == 0   ? -511.0 * f
                   : part == 1 ? -1.3 + 0.3 * f
                   : part == 2 ? 60.0 * (f - 0.5) + 0x1p-40
                   : part == 3 ? TV::exp_zero - 3000.0 * f - 0x1p-40
                               : -HUGE_VAL;
        }
        hn::Store(Exp(dd, hn::Load(dd, x), true), dd, y);
        for (std::size_t j = 0; j < N; ++j)
            if (std::bit_cast<std::uint64_t>(y[j]) != std::bit_cast<std::uint64_t>(std::exp(x[j]))) return false;
    }
    return true;
}

// The peak's constants of the one-point routine, in every lane.
struct Peak_Constants {
    VD alpha, beta, alpha_s2, beta_s2, s, ss, N, alpha_alpha, beta_beta, two_N, N_s, cHN, two_over_s3;
};

// exp(u) erfc(y) as the single-precision one-point routine forms it from exp_q = exp(-delta^2/s^2):
// the Numerical Recipes erfc, with erfc(y) = 2 - erfc(-y) below 0.
HWY_INLINE VD Erfc_Product(DD dd, VD u, VD y, VD exp_q, bool vector_exp) {
    const VD one = hn::Set(dd, 1.0);
    const auto positive = hn::Ge(y, hn::Zero(dd));
    const VD half_y = hn::Mul(hn::Set(dd, 0.5), y);
    const VD t = hn::Div(one, hn::IfThenElse(positive, hn::Add(one, half_y), hn::Sub(one, half_y)));
    VD e = hn::Add(hn::Set(dd, -0.82215223), hn::Mul(t, hn::Set(dd, 0.17087277)));
    for (double c : {1.48851587, -1.13520398, 0.27886807, -0.18628806, 0.09678418, 0.37409196, 1.00002368,
                     -1.26551223})
        e = hn::Add(hn::Set(dd, c), hn::Mul(t, e));
    const VD tail = hn::Mul(hn::Mul(t, exp_q), Exp(dd, e, vector_exp));
    if (hn::AllTrue(dd, positive)) return tail;
    // the lanes above 0 take exp(-1), which stays on the formula's path, and keep their tail
    const VD eu = Exp(dd, hn::IfThenElse(positive, hn::Set(dd, -1.0), u), vector_exp);
    return hn::IfThenElse(positive, tail, hn::Sub(hn::Mul(hn::Set(dd, 2.0), eu), tail));
}

// The profile of `count` points of one peak at delta[j] from it, and with `out` its derivatives
// with respect to alpha, beta, delta and H (the one without the Lorentzian part: eta's is 0);
// without `out`, the values alone into `values`.
HWY_INLINE void Tof_Gauss_Window_Run(const float* delta, int count, float alpha_in, float beta_in, float H_in,
                                     const Tof_Window_Outputs* out, float* values) {
    static const bool vector_exp = Vector_Exp_Matches(DD());
    const DD dd;
    const DF df;
    const std::size_t N = hn::Lanes(dd);
    constexpr std::size_t max_lanes = HWY_MAX_BYTES / sizeof(double);
    constexpr double c = PI::fwhm_to_variance;
    const double alpha = alpha_in, beta = beta_in, H = H_in;
    const double s2 = c * H * H;
    const double s = std::sqrt(2.0 * s2);
    const double n = alpha * beta / (2.0 * (alpha + beta));
    const Peak_Constants k{hn::Set(dd, alpha),          hn::Set(dd, beta),         hn::Set(dd, alpha * s2),
                           hn::Set(dd, beta * s2),      hn::Set(dd, s),            hn::Set(dd, s * s),
                           hn::Set(dd, n),              hn::Set(dd, alpha * alpha), hn::Set(dd, beta * beta),
                           hn::Set(dd, 2.0 * n),        hn::Set(dd, n * s),        hn::Set(dd, c * H * n),
                           hn::Set(dd, 2.0 / (s * s * s))};
    const VD two = hn::Set(dd, 2.0);
    const VD D_factor = hn::Set(dd, -PI::nr_two_over_sqrt_pi);
    for (std::size_t start = 0; start < std::size_t(count); start += N) {
        HWY_ALIGN float in[max_lanes];
        const std::size_t size = std::min(N, std::size_t(count) - start);
        for (std::size_t j = 0; j < N; ++j) in[j] = delta[start + std::min(j, size - 1)];
        const VD dl = hn::PromoteTo(dd, hn::Load(df, in));
        const VD u1 = hn::Div(hn::Mul(k.alpha, hn::Add(k.alpha_s2, hn::Mul(two, dl))), two);
        const VD y1 = hn::Div(hn::Add(k.alpha_s2, dl), k.s);
        const VD u2 = hn::Div(hn::Mul(k.beta, hn::Sub(k.beta_s2, hn::Mul(two, dl))), two);
        const VD y2 = hn::Div(hn::Sub(k.beta_s2, dl), k.s);
        const VD exp_q = Exp(dd, hn::Div(hn::Mul(hn::Neg(dl), dl), k.ss), vector_exp);
        const VD G1 = Erfc_Product(dd, u1, y1, exp_q, vector_exp), G2 = Erfc_Product(dd, u2, y2, exp_q, vector_exp);
        const VD PG = hn::Mul(k.N, hn::Add(G1, G2));
        if (!out) {
            HWY_ALIGN float pg[max_lanes];
            hn::Store(hn::DemoteTo(df, PG), df, pg);
            for (std::size_t j = 0; j < size; ++j) values[start + j] = pg[j];
            continue;
        }
        // the derivatives where the profile exceeds 1e-30, 0 elsewhere
        const auto m = hn::Gt(PG, hn::Set(dd, 1.0e-30));
        const VD D = hn::Mul(D_factor, exp_q);
        const VD half_D = hn::Div(D, two);
        const VD gd = hn::Mul(k.N, hn::Sub(hn::Mul(k.alpha, G1), hn::Mul(k.beta, G2)));
        const VD ga = hn::Add(hn::Div(hn::Mul(k.two_N, PG), k.alpha_alpha), hn::Mul(k.N_s, hn::Add(hn::Mul(y1, G1), half_D)));
        const VD gb = hn::Add(hn::Div(hn::Mul(k.two_N, PG), k.beta_beta), hn::Mul(k.N_s, hn::Add(hn::Mul(y2, G2), half_D)));
        const VD sum_h = hn::Add(hn::Add(hn::Add(hn::Mul(k.alpha_alpha, G1), hn::Mul(k.beta_beta, G2)),
                                         hn::Mul(hn::Mul(D, k.two_over_s3), hn::Sub(k.alpha_s2, dl))),
                                 hn::Mul(hn::Mul(D, k.two_over_s3), hn::Add(k.beta_s2, dl)));
        const VD gh = hn::Mul(k.cHN, sum_h);
        HWY_ALIGN float res[5][max_lanes];
        hn::Store(hn::DemoteTo(df, PG), df, res[0]);
        hn::Store(hn::DemoteTo(df, hn::IfThenElseZero(m, ga)), df, res[1]);
        hn::Store(hn::DemoteTo(df, hn::IfThenElseZero(m, gb)), df, res[2]);
        hn::Store(hn::DemoteTo(df, hn::IfThenElseZero(m, gd)), df, res[3]);
        hn::Store(hn::DemoteTo(df, hn::IfThenElseZero(m, gh)), df, res[4]);
        for (std::size_t j = 0; j < size; ++j) {
            out->value[start + j] = res[0][j];
            out->d_alpha[start + j] = res[1][j];
            out->d_beta[start + j] = res[2][j];
            out->d_delta[start + j] = res[3][j];
            out->d_H[start + j] = res[4][j];
            out->d_eta[start + j] = 0.0f;
        }
    }
}

void Tof_Gauss_Window_Impl(const float* delta, int count, float alpha, float beta, float H,
                           const Tof_Window_Outputs& out) {
    Tof_Gauss_Window_Run(delta, count, alpha, beta, H, &out, nullptr);
}
void Tof_Gauss_Window_Values_Impl(const float* delta, int count, float alpha, float beta, float H, float* value) {
    Tof_Gauss_Window_Run(delta, count, alpha, beta, H, nullptr, value);
}

// Whether this instruction set's kernel uses its vector exponential.
bool Tof_Vector_Exp_Impl() { return Vector_Exp_Matches(DD()); }

}  // namespace HWY_NAMESPACE
}  // namespace LTMD_Profile_Functions
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace LTMD_Profile_Functions {

namespace {
HWY_EXPORT(Tof_Gauss_Window_Impl);
HWY_EXPORT(Tof_Gauss_Window_Values_Impl);
HWY_EXPORT(Tof_Vector_Exp_Impl);

// The one-point routine's Lorentzian part switched on while the object lives, the caller's
// switch given back after.
class Lorentzian_On {
public:
    Lorentzian_On() : was_(Tof_Lorentzian_Active) { Tof_Lorentzian_Active = true; }
    ~Lorentzian_On() { Tof_Lorentzian_Active = was_; }
    Lorentzian_On(const Lorentzian_On&) = delete;
    Lorentzian_On& operator=(const Lorentzian_On&) = delete;

private:
    bool was_;
};
}  // namespace

void Tof_BackToBack_Gauss_Window(const float* delta, int count, float alpha, float beta, float H, float eta,
                                 bool lorentzian, const Tof_Window_Outputs& out) {
    if (count <= 0) return;
    if (!lorentzian) {
        HWY_DYNAMIC_DISPATCH(Tof_Gauss_Window_Impl)(delta, count, alpha, beta, H, out);
        return;
    }
    // the Lorentzian part (the exponential integral of a complex argument) point by point
    const Lorentzian_On on;
    for (int j = 0; j < count; ++j) {
        std::array<float, 6> g{};
        Tof_BackToBack_Gauss(delta[j], alpha, beta, H, eta, out.value[j], &g);
        out.d_alpha[j] = g[0], out.d_beta[j] = g[1], out.d_delta[j] = g[2], out.d_H[j] = g[4], out.d_eta[j] = g[5];
    }
}

void Tof_BackToBack_Gauss_Window_Values(const float* delta, int count, float alpha, float beta, float H, float eta,
                                        bool lorentzian, float* value) {
    if (count <= 0) return;
    if (!lorentzian) {
        HWY_DYNAMIC_DISPATCH(Tof_Gauss_Window_Values_Impl)(delta, count, alpha, beta, H, value);
        return;
    }
    const Lorentzian_On on;
    for (int j = 0; j < count; ++j) Tof_BackToBack_Gauss(delta[j], alpha, beta, H, eta, value[j], nullptr);
}

bool Tof_Window_Vector_Exp() { return HWY_DYNAMIC_DISPATCH(Tof_Vector_Exp_Impl)(); }

}  // namespace LTMD_Profile_Functions
#endif  // HWY_ONCE
