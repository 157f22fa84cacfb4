// Normalised peak shapes selected by profile number, and the pseudo-Voigt of a reflection's
// window of points as a vector kernel, compiled once per x86-64 instruction set (baseline,
// SSSE3, SSE4, AVX2, AVX-512) and chosen at run time.
//
// The kernel gives the bits of the scalar point routine on every instruction set: it forms
// each term by the point routine's formula in its order of operations, with operations that
// IEEE arithmetic rounds one way (add, subtract, multiply, divide, compare and select), a
// multiplication followed by an addition and never a fused multiply-add (this file is compiled
// without contraction, so that the compiler does not fuse them on the targets that have one),
// and the point routine's own exponential, lane by lane.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "refinement/cycle/profile_functions.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <span>

#include "hwy/highway.h"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/profile_functions.hpp"

HWY_BEFORE_NAMESPACE();
namespace Refinement_Cycle {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;

constexpr std::size_t Max_Lanes = HWY_MAX_BYTES / sizeof(float);

// std::exp of every lane: the point routine's own exponential, so that the kernel's values are
// its bits (a vector approximation of the exponential would differ from it in the last place).
HWY_INLINE V Lane_Exp(D d, V x) {
    HWY_ALIGN float t[Max_Lanes];
    hn::Store(x, d, t);
    for (std::size_t j = 0; j < hn::Lanes(d); ++j) t[j] = std::exp(t[j]);
    return hn::Load(d, t);
}

// d ln PV / d eta of every lane by the routine the point routines use.
HWY_INLINE V Lane_Log_Deta(D d, V pv, V dpv_deta) {
    HWY_ALIGN float p[Max_Lanes];
    HWY_ALIGN float e[Max_Lanes];
    hn::Store(pv, d, p);
    hn::Store(dpv_deta, d, e);
    for (std::size_t j = 0; j < hn::Lanes(d); ++j) e[j] = Refinement_Broadening::Pseudo_Voigt_Log_Deta(p[j], e[j]);
    return hn::Load(d, e);
}

// The reflection's constants as vectors, each formed as the scalar point routine forms it.
struct Window_Constants {
    V H, HH, Xi, Minus_Four_Ln2, Gauss_Coef, Lorentz_Coef, Gauss_Slope, Lorentz_Slope, Gauss_Norm, Lorentz_Norm;
    V Asy1, Asy2, Asy3, Asy4, C1, C2;
};

// The outputs at the lanes of one vector of points.
template <bool Asymmetric>
HWY_INLINE void Window_Lanes(D d, V delta, const Window_Constants& c, V& omega, V& a, V& g_position, V& g_width,
                             V& e_eta, V& fa_a, V& fb_a) {
    const V one = hn::Set(d, 1.0f), two = hn::Set(d, 2.0f), four = hn::Set(d, 4.0f), zero = hn::Zero(d);
    const V z = hn::Div(delta, c.H);
    const V z2 = hn::Mul(z, z);
    const V g = Lane_Exp(d, hn::Mul(c.Minus_Four_Ln2, z2));
    const V den = hn::Add(one, hn::Mul(four, z2));
    const V l = hn::Div(one, den);
    const V v = hn::Add(hn::Mul(c.Gauss_Coef, g), hn::Mul(c.Lorentz_Coef, l));
    omega = hn::Div(v, c.H);
    const V slope = hn::Add(hn::Mul(hn::Mul(c.Lorentz_Slope, l), l), hn::Mul(c.Gauss_Slope, g));
    const V u = hn::IfThenElseZero(hn::Ne(v, zero), hn::Div(slope, v));
    // d ln PV / d eta from PV and dPV / d eta as the broadening routines form them (the
    // Lorentzian divided by 1 + 4 z2, not multiplied by its inverse)
    const V pv = hn::Add(hn::Div(c.Lorentz_Coef, den), hn::Mul(c.Gauss_Coef, g));
    const V dpv = hn::Sub(hn::Div(c.Lorentz_Norm, den), hn::Mul(c.Gauss_Norm, g));
    e_eta = Lane_Log_Deta(d, pv, dpv);
    g_width = hn::Div(hn::Sub(hn::Mul(hn::Mul(two, u), z2), one), c.H);
    g_width = hn::Add(g_width, hn::Mul(c.Xi, e_eta));
    g_position = hn::Div(hn::Mul(hn::Mul(two, delta), u), c.HH);
    if constexpr (!Asymmetric) {
        // the point routine adds the asymmetry's share, 0, to both
        g_width = hn::Add(g_width, zero);
        g_position = hn::Add(g_position, zero);
        a = one;
        fa_a = zero;
        fb_a = zero;
        return;
    } else {
        // Fa = 2 z exp(-z^2), Fb = Fa (4 z^2 - 3), S = (Asy1 Fa + Asy2 Fb) c1 + (Asy3 Fa + Asy4 Fb) c2
        const V three = hn::Set(d, 3.0f);
        const V ez = Lane_Exp(d, hn::Mul(hn::Neg(z), z));
        const V fa = hn::Mul(hn::Mul(two, z), ez);
        const V fb = hn::Mul(fa, hn::Sub(hn::Mul(hn::Mul(four, z), z), three));
        const V s = hn::Add(hn::Mul(hn::Add(hn::Mul(c.Asy1, fa), hn::Mul(c.Asy2, fb)), c.C1),
                            hn::Mul(hn::Add(hn::Mul(c.Asy3, fa), hn::Mul(c.Asy4, fb)), c.C2));
        const V a0 = hn::Sub(one, s);
        const auto floored = hn::Le(a0, zero);
        const auto varies = hn::Not(floored);
        a = hn::IfThenElse(floored, hn::Set(d, 1.0e-4f), a0);
        // dFa/dz = 2 exp(-z^2) (1 - 2 z^2); dFb/dz = dFa/dz (4 z^2 - 3) + 8 z Fa
        const V dfa = hn::Mul(hn::Mul(two, ez), hn::Sub(one, hn::Mul(two, z2)));
        const V dfb = hn::Add(hn::Mul(dfa, hn::Sub(hn::Mul(four, z2), three)), hn::Mul(hn::Mul(hn::Set(d, 8.0f), z), fa));
        const V ds = hn::Add(hn::Mul(hn::Add(hn::Mul(c.Asy1, dfa), hn::Mul(c.Asy2, dfb)), c.C1),
                             hn::Mul(hn::Add(hn::Mul(c.Asy3, dfa), hn::Mul(c.Asy4, dfb)), c.C2));
        const V ah = hn::Mul(a, c.H);
        g_width = hn::Add(g_width, hn::IfThenElseZero(varies, hn::Div(hn::Mul(ds, z), ah)));
        g_position = hn::Add(g_position, hn::IfThenElseZero(varies, hn::Div(ds, ah)));
        fa_a = hn::IfThenElseZero(varies, hn::Div(fa, a));
        fb_a = hn::IfThenElseZero(varies, hn::Div(fb, a));
    }
}

template <bool Asymmetric>
HWY_INLINE void Window_Points(const float* delta, int n, const Window_Constants& c, const Pseudo_Voigt_Window_Outputs& o) {
    const D d;
    const std::size_t lanes = hn::Lanes(d);
    const std::size_t count = n > 0 ? std::size_t(n) : 0;
    V omega, a, gp, gw, e, fa, fb;
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        Window_Lanes<Asymmetric>(d, hn::LoadU(d, delta + i), c, omega, a, gp, gw, e, fa, fb);
        hn::StoreU(omega, d, o.Omega + i);
        hn::StoreU(a, d, o.A + i);
        hn::StoreU(gp, d, o.G_Position + i);
        hn::StoreU(gw, d, o.G_Width + i);
        hn::StoreU(e, d, o.E_Eta + i);
        hn::StoreU(fa, d, o.Fa_A + i);
        hn::StoreU(fb, d, o.Fb_A + i);
    }
    if (i == count) return;
    // the last points through a vector of copies, padded with the peak's own point
    HWY_ALIGN float in[Max_Lanes] = {};
    HWY_ALIGN float res[7][Max_Lanes];
    const std::size_t rest = count - i;
    std::copy(delta + i, delta + count, in);
    Window_Lanes<Asymmetric>(d, hn::Load(d, in), c, omega, a, gp, gw, e, fa, fb);
    hn::Store(omega, d, res[0]);
    hn::Store(a, d, res[1]);
    hn::Store(gp, d, res[2]);
    hn::Store(gw, d, res[3]);
    hn::Store(e, d, res[4]);
    hn::Store(fa, d, res[5]);
    hn::Store(fb, d, res[6]);
    float* const dest[7] = {o.Omega, o.A, o.G_Position, o.G_Width, o.E_Eta, o.Fa_A, o.Fb_A};
    for (int q = 0; q < 7; ++q) std::copy(res[q], res[q] + rest, dest[q] + i);
}

void Pseudo_Voigt_Window_Impl(const float* delta, int n, const Pseudo_Voigt_Window_Inputs& in,
                              const Pseudo_Voigt_Window_Outputs& out) {
    // 4 ln 2; 2 sqrt(ln 2 / pi); 2 / pi, as the scalar routine rounds them
    constexpr double four_ln2 = 2.7725887222397811;
    constexpr double gauss_norm = 0.93943727869965132;
    constexpr double lorentz_norm = 0.63661977236758134;
    const D d;
    const float eta = in.Eta;
    Window_Constants c;
    c.H = hn::Set(d, in.H);
    c.HH = hn::Set(d, in.H * in.H);
    c.Xi = hn::Set(d, in.Xi);
    c.Minus_Four_Ln2 = hn::Set(d, -float(four_ln2));
    c.Gauss_Coef = hn::Set(d, (1.0f - eta) * float(gauss_norm));
    c.Lorentz_Coef = hn::Set(d, eta * float(lorentz_norm));
    c.Gauss_Slope = hn::Set(d, (1.0f - eta) * float(gauss_norm * four_ln2));
    c.Lorentz_Slope = hn::Set(d, float(4 * lorentz_norm) * eta);
    c.Gauss_Norm = hn::Set(d, float(gauss_norm));
    c.Lorentz_Norm = hn::Set(d, float(lorentz_norm));
    c.Asy1 = hn::Set(d, in.Asy1);
    c.Asy2 = hn::Set(d, in.Asy2);
    c.Asy3 = hn::Set(d, in.Asy3);
    c.Asy4 = hn::Set(d, in.Asy4);
    c.C1 = hn::Set(d, in.Inv_Tan_Theta);
    c.C2 = hn::Set(d, in.Inv_Tan_2Theta);
    if (in.Asymmetric)
        Window_Points<true>(delta, n, c, out);
    else
        Window_Points<false>(delta, n, c, out);
}

}  // namespace HWY_NAMESPACE
}  // namespace Refinement_Cycle
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "library/maths/numerics_norms.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {

HWY_EXPORT(Pseudo_Voigt_Window_Impl);

void Pseudo_Voigt_Window(const float* delta, int n, const Pseudo_Voigt_Window_Inputs& in,
                         const Pseudo_Voigt_Window_Outputs& out) {
    HWY_DYNAMIC_DISPATCH(Pseudo_Voigt_Window_Impl)(delta, n, in, out);
}

namespace {

namespace PF = LTMD_Profile_Functions;

// 4 ln 2; 2 sqrt(ln 2 / pi); 2 / pi; their products with the derivative of the exponent.
constexpr double Four_Ln2 = 2.7725887222397811;
constexpr double Gauss_Norm = 0.93943727869965132;
constexpr double Lorentz_Norm = 0.63661977236758134;

template <class T> T Gauss(T z2) { return std::exp(-T(Four_Ln2) * z2); }
template <class T> T Lorentz(T z2) { return T(1) / (T(1) + T(4) * z2); }

// Unit-width pseudo-Voigt and the negative of its derivative in z2.
template <class T> T PV(T eta, T z2) {
    return (T(1) - eta) * T(Gauss_Norm) * Gauss(z2) + eta * T(Lorentz_Norm) * Lorentz(z2);
}
template <class T> T PV_Slope(T eta, T z2) {
    const T l = Lorentz(z2);
    return T(4 * Lorentz_Norm) * eta * l * l + (T(1) - eta) * T(Gauss_Norm * Four_Ln2) * Gauss(z2);
}

// Profile 8: linear interpolation in the run's table at t = Delta / H, between the two
// tabulated profiles around P. A peak before the first tabulated profile uses that profile
// alone, as one past the last uses the last: neither has a neighbour to interpolate with, and
// an extrapolation between the first two went negative. A profile value is never negative.
template <class T> T numerical_profile(const Refinement_Model::Numerical_Profile_Record* table, T P, T t, T& u) {
    u = 0;
    if (table == nullptr || table->Points < 2) return 0;
    const int npts = std::min<int>(table->Points, int(table->Abscissa.size()));
    if (npts < 2) return 0;
    const std::span<const float> x(table->Abscissa.data(), std::size_t(npts));
    if (t >= T(x[npts - 1])) return 0;
    const int stride = Refinement_Model::Numerical_Profile_Record::Max_Points;
    auto value_at = [&](int j, int i) {  // 0-based profile j, point i
        const std::size_t k = std::size_t(i) + std::size_t(stride) * std::size_t(j);
        return k < table->Value.size() ? T(table->Value[k]) : T(0);
    };
    const int nprof = std::min<int>(table->Profiles, int(table->Positions.size()));
    int j = 0;
    T w = 0;
    if (nprof >= 2) {
        const std::span<const float> pos(table->Positions.data(), std::size_t(nprof));
        j = LTMD_Numerics::Table_Interval_Index_N(pos, nprof, float(P)) - 1;
        if (j >= nprof - 1) {
            j = nprof - 1;
        } else if (P <= T(pos[0])) {
            j = 0;
        } else {
            const T span = T(pos[j + 1]) - T(pos[j]);
            w = span != T(0) ? (P - T(pos[j])) / span : T(0);
        }
    }
    auto blended = [&](int i) {
        return w == T(0) ? value_at(j, i) : (T(1) - w) * value_at(j, i) + w * value_at(j + 1, i);
    };
    // interval i with x_i <= t < x_(i+1); below the first abscissa the first interval extends
    int i = 0;
    while (i + 2 < npts && t >= T(x[i + 1])) ++i;
    const T dx = T(x[i + 1]) - T(x[i]);
    if (dx <= T(0)) return 0;
    const T y0 = blended(i);
    const T slope = (blended(i + 1) - y0) / dx;
    const T v = y0 + slope * (t - T(x[i]));
    if (!(v > T(0))) return 0;
    if (std::abs(t) > T(1.0e-5) && v > T(1.0e-5)) u = -slope / (T(2) * t * v);
    return v;
}

template <class T> T profile_value(int n, int p, T z2, T P, Profile_Work_State_T<T>& s) {
    (void)n;
    s.U = 0;
    const T H = s.H;
    switch (p) {
    case 0:
        s.U = T(Four_Ln2);
        return T(Gauss_Norm) * Gauss(z2) / H;
    case 1: {
        const T l = Lorentz(z2);
        s.U = T(4) * l;
        return T(Lorentz_Norm) * l / H;
    }
    case 2: {
        const T d = T(1) + T(1.6568542494923802) * z2;  // 4 (sqrt 2 - 1)
        s.U = T(3.3137084989847604) / d;
        return T(0.81944966) / (d * d) / H;
    }
    case 3: {
        const T d = T(1) + T(2.3496042078727978) * z2;  // 4 (2^(2/3) - 1)
        s.U = T(3.5244063118091967) / d;
        return T(0.76642096) / (d * std::sqrt(d)) / H;
    }
    case 4: {
        const T c = (s.Delta + s.Offset) / H;
        const T f = (s.Delta - s.Offset) / H;
        const T wc = T(1) - s.W_Left - s.W_Right;
        const T v = s.W_Left * PV(s.Eta, c * c) + wc * PV(s.Eta, z2) + s.W_Right * PV(s.Eta, f * f);
        const T d = s.W_Left * PV_Slope(s.Eta, c * c) + wc * PV_Slope(s.Eta, z2) + s.W_Right * PV_Slope(s.Eta, f * f);
        if (v != T(0)) s.U = d / v;
        return v / H;
    }
    case 5: {
        const T v = PV(s.Eta, z2);
        if (v != T(0)) s.U = PV_Slope(s.Eta, z2) / v;
        return v / H;
    }
    case 6: {
        // value c_N (1 + 4 (q - 1) z2)^(-m) / H; -d ln / d z2 = 4 m (q - 1) / (1 + 4 (q - 1) z2)
        const T m = s.Eta;
        const T d = m != T(0) ? T(1) + s.Pearson_Four_M_H2 / m * z2 : T(1);
        s.U = s.Pearson_Four_M_H2 / d;
        return s.Pearson_Normaliser * std::pow(d, -m) / H;
    }
    case 7:
    case 12: {
        T value = 0;
        PF::Axial_Divergence_Profile(s.Eta, H, s.S_L, s.D_L, s.X, s.Position, s.d_Position, s.d_H, s.d_Eta,
                                     s.d_S_L, s.d_D_L, value, s.Asymmetry, false);
        return value;
    }
    case 8: {
        T u = 0;
        const T v = numerical_profile(s.Numerical, P, s.Delta / H, u);
        s.U = u;
        return v / H;
    }
    case 9:
    case 10: {
        T value = 0;
        PF::Tof_BackToBack_Gauss(s.Delta, s.Tof_Alpha, s.Tof_Beta, H, s.Eta, value);
        return value;
    }
    case 11: {
        const T eta = s.Delta <= T(0) ? s.Eta : s.Eta_Right;
        const T g = Gauss(z2);
        const T l = Lorentz(z2);
        const T u0 = eta * l + (T(1) - eta) * g;
        if (std::abs(u0) > T(1.0e-6)) s.U = (T(4) * eta * l * l + (T(1) - eta) * T(Four_Ln2) * g) / u0;
        // areas of the two unnormalised halves: H/4 (pi/2 eta + sqrt(pi/ln2)/2 (1 - eta)) each
        const T norm = ((T(1.0126586) * s.Eta + T(2.128934)) * H +
                        (T(1.0126586) * s.Eta_Right + T(2.128934)) * s.H_Right) / T(4);
        return norm != T(0) ? u0 / norm : T(0);
    }
    case 13: {
        T value = 0;
        PF::Tof_BackToBack_PseudoVoigt({s.Delta, s.Tof_Wavelength, s.Tof_Alpha, s.Tof_Beta, H, s.Eta, s.Tof_Kappa,
                                       s.Tof_Scale}, value);
        return value;
    }
    default:
        Refinement_Model::Show_Stop_Warning(" Illegal profile function request", 1);
        return 0;
    }
}

}  // namespace

float Profile_Function_Value(int n, int p, float z2, float P, Profile_Work_State& state) {
    return profile_value(n, p, z2, P, state);
}
double Profile_Function_Value(int n, int p, double z2, double P, Profile_Work_State_Double& state) {
    return profile_value(n, p, z2, P, state);
}

}  // namespace Refinement_Cycle
#endif  // HWY_ONCE
