// Pseudo-Voigt profile with the axial-divergence asymmetry of Finger, Cox & Jephcoat,
// J. Appl. Cryst. 27 (1994) 892: the symmetric profile integrated, with the geometric weight
// of the sample and detector lengths, over the angles that axial divergence adds below the
// peak (above it beyond 90 degrees), by Gauss-Legendre quadrature in u = sqrt of the distance
// from the peak (which takes away the weight's 1/sqrt singularity there), split where the
// weight changes form, with as many points as the range holds peak widths.
#include <algorithm>
#include <cmath>
#include <memory>

#include "library/peak_shapes/profile_functions.hpp"

namespace LTMD_Profile_Functions {

namespace {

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

template <class T> bool same_peak(const Axial_Geometry<T>& G, T a1, T a2, T two_theta0, T H) {
    return G.valid && !(std::abs(two_theta0 - G.key_two_theta0) > T(1.0e-6) || std::abs(a1 - G.key_a1) > T(1.0e-6) ||
                        std::abs(a2 - G.key_a2) > T(1.0e-6)) &&
           G.H_low <= H && H < G.H_high;
}

// The cached geometry of the peak (the last call's first, then the others from the newest
// back), or a new one in place of the oldest entry.
template <class T>
const Axial_Geometry<T>& geometry_of(Axial_Geometry_Cache<T>& cache, T a1, T a2, T two_theta0, T H,
                                     bool sum_difference) {
    if (cache.last >= 0 && same_peak(cache.entries[std::size_t(cache.last)], a1, a2, two_theta0, H))
        return cache.entries[std::size_t(cache.last)];
    for (int age = 1; age <= Axial_Geometry_Capacity; ++age) {
        const int e = (cache.next - age + Axial_Geometry_Capacity) % Axial_Geometry_Capacity;
        if (!cache.entries[std::size_t(e)].valid) break;
        if (same_peak(cache.entries[std::size_t(e)], a1, a2, two_theta0, H)) {
            cache.last = e;
            return cache.entries[std::size_t(e)];
        }
    }
    const int e = cache.next;
    cache.next = (cache.next + 1) % Axial_Geometry_Capacity;
    cache.last = e;
    build_geometry(cache.entries[std::size_t(e)], a1, a2, two_theta0, H, sum_difference);
    return cache.entries[std::size_t(e)];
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
        T dl[Block], r[Block], ex[Block], keep[Block], pv[Block], dx[Block], dh[Block], de[Block];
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
    // value = S1/S0 with S0 the sum of the weights; the P and Q derivatives of both sums.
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

template <class T>
void axial_profile(const Axial_Point<T>& p, bool use_asymmetry, Axial_Outputs<T> out) {
    if (use_asymmetry) {
        const Axial_Geometry<T>& G =
            geometry_of(Axial_Precision<T>::cache(), p.a1, p.a2, p.two_theta0, p.H, p.sum_difference);
        if (G.nodes > 0 && std::abs(G.weight_sum) > 1.0e-300) {
            axial_sums(G, p, out);
            return;
        }
    }
    // No asymmetry, or no asymmetric range (2theta0 at 90 degrees): the pseudo-Voigt.
    Profile_Kernels::pseudo_voigt(p.two_theta - p.two_theta0, p.eta, p.H, out.d_two_theta0, out.d_H, out.d_eta,
                                  out.value);
    out.d_a1 = out.d_a2 = T(0);
}

}  // namespace

template <class T> Axial_Geometry_Cache<T>& Thread_Axial_Geometry_Cache() {
    thread_local const std::unique_ptr<Axial_Geometry_Cache<T>> cache = std::make_unique<Axial_Geometry_Cache<T>>();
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

}  // namespace LTMD_Profile_Functions
