// Normalised peak shapes selected by profile number.

#include "refinement/cycle/profile_functions.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "library/maths/numerics_norms.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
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
// tabulated profiles around P. A peak past the last tabulated profile uses that profile
// alone (it has no successor to interpolate with).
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
