// Peak-shape functions: error functions, the scaled exponential integral, time-of-flight and
// constant-wavelength peak profiles with their analytic derivatives.
//
// Every profile routine exists in single and double precision from one template body. The
// single-precision members keep the rounding points of the library's reference behaviour
// (time-of-flight intermediates in double, constant-wavelength arithmetic in single); the
// double-precision members carry every step in double. No routine allocates or reports an
// error; derivatives are computed only when their array is passed.
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <complex>

namespace LTMD_Profile_Functions {

// ---------------------------------------------------------------------------------------------
// Error functions and the exponential integral

// erfc by the Chebyshev-fitted approximation of Numerical Recipes (fractional error below
// 1.2e-7); the single-precision member computes in single precision. erfc(-x) = 2 - erfc(x).
double Complementary_Error_Function_DP(double x);
float Complementary_Error_Function_SP(float x);
// d erfc/dx = -(2/sqrt(pi)) exp(-x^2).
double Erfc_Derivative_DP(double x);
float Erfc_Derivative_SP(float x);

// result = exp(z) E1(z), principal branch (the negative real axis is taken from above);
// (1e300, 0) at z = 0.
void Scaled_Exponential_Integral(std::complex<double>& result, const std::complex<double>& z);

// ---------------------------------------------------------------------------------------------
// Time-of-flight profiles. delta is the point minus the peak position, in the unit of 1/alpha,
// 1/beta and H. The profiles are normalised to unit area over delta.

// Set by the caller before each peak: true adds the Lorentzian part of the pseudo-Voigt (the
// refinement sets it when the Lorentzian width exceeds 0.001). False gives the Gaussian
// convolution alone, independent of eta, with a zero eta derivative. Each thread sets its own.
inline thread_local bool Tof_Lorentzian_Active = false;

// Ikeda-Carpenter moderator pulse (Ikeda & Carpenter (1985), Nucl. Instrum. Methods A239, 536;
// rates alpha, beta; switching energy kappa in meV; the wavelength in angstrom is f1 * f2)
// convoluted with a pseudo-Voigt of width H and Lorentzian fraction eta. Derivatives: d/dalpha,
// d/dbeta, d/ddelta, d/dsigma^2, d/dH, d/deta, d/dkappa.
// One point of the peak: delta the distance from the peak position, f1 and f2, alpha, beta, H,
// eta and kappa.
template <class T> struct Tof_Ikeda_Carpenter_Point {
    T delta, f1, alpha, beta, H, eta, kappa, f2;
};
void Tof_BackToBack_PseudoVoigt(const Tof_Ikeda_Carpenter_Point<float>& point, float& profile,
                                std::array<float, 7>* derivatives = nullptr);
void Tof_BackToBack_PseudoVoigt(const Tof_Ikeda_Carpenter_Point<double>& point, double& profile,
                                std::array<double, 7>* derivatives = nullptr);

// Back-to-back exponentials (rise alpha, decay beta) convoluted with a Gaussian of variance
// sigma2 (Von Dreele, Jorgensen & Windsor (1982), J. Appl. Cryst. 15, 581). Derivatives:
// d/dalpha, d/dbeta, d/ddelta, d/dsigma^2, d/dH.
void Tof_BackToBack_Gauss_Variance(float delta, float alpha, float beta, float sigma2, float& profile,
                                   std::array<float, 5>* derivatives = nullptr);
void Tof_BackToBack_Gauss_Variance(double delta, double alpha, double beta, double sigma2, double& profile,
                                   std::array<double, 5>* derivatives = nullptr);

// Back-to-back exponentials convoluted with a pseudo-Voigt of FWHM H (Gaussian alone while
// Tof_Lorentzian_Active is false). Derivatives: d/dalpha, d/dbeta, d/ddelta, d/dsigma^2, d/dH,
// d/deta.
void Tof_BackToBack_Gauss(float delta, float alpha, float beta, float H, float eta, float& profile,
                          std::array<float, 6>* derivatives = nullptr);
void Tof_BackToBack_Gauss(double delta, double alpha, double beta, double H, double eta, double& profile,
                          std::array<double, 6>* derivatives = nullptr);

// ---------------------------------------------------------------------------------------------
// Constant-wavelength profiles: x the abscissa, x0 the peak position, H the FWHM, eta the
// Lorentzian fraction; all normalised to unit area. Inline so that a caller's loop over points
// keeps them in registers.

namespace Profile_Kernels {

template <class T> struct Cw_Constants {
    static constexpr T sqrt_ln2_2 = T(1.6651093);      // 2 sqrt(ln 2)
    static constexpr T gauss_norm = T(0.93943727);     // 2 sqrt(ln 2 / pi)
    static constexpr T eight_ln2 = T(5.545178);        // 8 ln 2
    static constexpr T two_over_pi = T(0.63661975);
    static constexpr T sixteen_over_pi = T(5.092958);
};
template <> struct Cw_Constants<double> {
    static constexpr double sqrt_ln2_2 = 1.6651092223153956;
    static constexpr double gauss_norm = 0.9394372786996513;
    static constexpr double eight_ln2 = 5.545177444479562;
    static constexpr double two_over_pi = 0.6366197723675814;
    static constexpr double sixteen_over_pi = 5.092958178940651;
};

// Gaussian; exactly 0 with zero derivatives beyond six widths from the centre.
template <class T> inline void gaussian(T delta, T H, T& d_x0, T& d_H, T& value) {
    using C = Cw_Constants<T>;
    if (std::abs(delta) / H > T(6)) {
        d_x0 = d_H = value = T(0);
        return;
    }
    const T a = C::sqrt_ln2_2 * delta / H;
    const T r = a * a;
    const T g = std::exp(-r) * C::gauss_norm / H;
    value = g;
    d_H = (T(2) * r - T(1)) * g / H;
    d_x0 = C::eight_ln2 * delta * g / (H * H);
}

// Lorentzian; never cut off.
template <class T> inline void lorentzian(T delta, T H, T& d_x0, T& d_H, T& value) {
    using C = Cw_Constants<T>;
    const T d2 = T(4) * delta * delta;
    const T b = d2 + H * H;
    const T b2 = b * b;
    value = C::two_over_pi * H / b;
    d_x0 = C::sixteen_over_pi * H * delta / b2;
    d_H = C::two_over_pi * (d2 - H * H) / b2;
}

template <class T> inline void pseudo_voigt(T delta, T eta, T H, T& d_x0, T& d_H, T& d_eta, T& value) {
    T gx, gh, g, lx, lh, l;
    gaussian(delta, H, gx, gh, g);
    lorentzian(delta, H, lx, lh, l);
    const T ge = T(1) - eta;
    value = ge * g + eta * l;
    d_x0 = ge * gx + eta * lx;
    d_H = ge * gh + eta * lh;
    d_eta = l - g;
}

}  // namespace Profile_Kernels

inline void Gaussian_Profile_Derivs(float x, float x0, float H, float& d_x0, float& d_H, float& value) {
    Profile_Kernels::gaussian(x - x0, H, d_x0, d_H, value);
}
inline void Gaussian_Profile_Derivs(double x, double x0, double H, double& d_x0, double& d_H, double& value) {
    Profile_Kernels::gaussian(x - x0, H, d_x0, d_H, value);
}
inline void Lorentzian_Profile_Derivs(float x, float x0, float H, float& d_x0, float& d_H, float& value) {
    Profile_Kernels::lorentzian(x - x0, H, d_x0, d_H, value);
}
inline void Lorentzian_Profile_Derivs(double x, double x0, double H, double& d_x0, double& d_H, double& value) {
    Profile_Kernels::lorentzian(x - x0, H, d_x0, d_H, value);
}
// d_eta = L - G.
inline void Pseudo_Voigt_Profile_Derivs(float x, float x0, float eta, float H, float& d_x0, float& d_H,
                                        float& d_eta, float& value) {
    Profile_Kernels::pseudo_voigt(x - x0, eta, H, d_x0, d_H, d_eta, value);
}
inline void Pseudo_Voigt_Profile_Derivs(double x, double x0, double eta, double H, double& d_x0, double& d_H,
                                        double& d_eta, double& value) {
    Profile_Kernels::pseudo_voigt(x - x0, eta, H, d_x0, d_H, d_eta, value);
}

// ---------------------------------------------------------------------------------------------
// Axial-divergence asymmetry (Finger, Cox & Jephcoat, J. Appl. Cryst. 27 (1994) 892).

// The 14 Gauss-Legendre rules of the quadrature: rule k has Legendre_Rule_Sizes[k] points;
// entries Legendre_Rule_Offsets[k] .. + size/2 - 1 of the node and weight tables hold its
// positive nodes in increasing order and their weights.
inline constexpr int Legendre_Rule_Count = 14;
inline constexpr int Legendre_Table_Size = 1883;
inline constexpr std::array<int, Legendre_Rule_Count> Legendre_Rule_Sizes = {6,   10,  20,  40,  60,  80,  100,
                                                                          150, 200, 300, 400, 600, 800, 1000};
inline constexpr std::array<int, Legendre_Rule_Count> Legendre_Rule_Offsets = {0,   3,   8,   18,  38,  68,  108,
                                                                            158, 233, 333, 483, 683, 983, 1383};
inline std::array<float, Legendre_Table_Size> Legendre_Nodes{};
inline std::array<float, Legendre_Table_Size> Legendre_Weights{};
// The same nodes and weights unrounded: the peak geometry (computed once per peak) uses them
// in both precisions.
inline std::array<double, Legendre_Table_Size> Legendre_Nodes_Double{};
inline std::array<double, Legendre_Table_Size> Legendre_Weights_Double{};
// Set (release) once the tables are complete; readers test it without a lock.
inline std::atomic<bool> Profile_Tables_Ready = false;

// Fills the node and weight tables (computed in double by Newton iteration on the Legendre
// polynomials) and sets Profile_Tables_Ready. The rules are computed once per program; a call
// writes only the entries that differ from them, under a lock, so it may run while other
// threads read complete tables.
void Init_Profile_Constant_Tables();

// The quadrature of one asymmetric peak. The weight of the apparent angles delta between
// 2theta0 and phi_min has a 1/sqrt singularity at 2theta0 and changes form at phi_infl: in
// u with delta = 2theta0 + (phi_min - 2theta0) u^2 the weight is smooth, and each of the two
// pieces [0, u_infl] and [u_infl, 1] (one piece when phi_infl collapses onto the peak) gets a
// Gauss-Legendre rule of the tables whose size follows the piece's extent in units of the
// peak width H: the first rule of at least Axial_Points_Per_Width x extent / H points, 6 at
// least, 1000 at most.
inline constexpr double Axial_Points_Per_Width = 6.0;
inline constexpr int Axial_Max_Nodes = 2000;

// The geometry of one asymmetric peak: the key (2theta0, a1, a2) and the range of widths H
// [H_low, H_high) for which its rules serve, the parameters P and Q, c = cos 2theta0, the
// limiting angles phi_min and phi_infl in degrees, the cosine of the inflection angle, the
// normalisation g (1/2P times the integral of the weight) with its derivatives e_P and e_Q,
// the rule sizes of the two pieces and the number of quadrature angles, and for each angle
// delta its offset delta - 2theta0 (degrees), its weight A and the weights of dA/dP and dA/dQ,
// with their sums.
template <class T> struct Axial_Geometry {
    bool valid = false;
    T key_two_theta0 = 0, key_a1 = 0, key_a2 = 0;
    T H_low = 0, H_high = 0;
    T P = 0, Q = 0, P_plus_Q = 0, cos_two_theta0 = 0, phi_min = 0, phi_infl = 0, cos_phi_infl = 0;
    T g = 0, e_P = 0, e_Q = 0;
    std::array<int, 2> piece_size{};
    int nodes = 0;
    // Only the first `nodes` entries of the angle tables are ever read; a record made by
    // default initialisation leaves the rest unwritten, so a cache's pages are touched only as
    // its peaks fill them.
    std::array<T, Axial_Max_Nodes> offset, weight, weight_P, weight_Q;
    double weight_sum = 0, weight_sum_P = 0, weight_sum_Q = 0;
};

// The geometries of the peaks met last, one cache per precision. A point of a pattern lies
// under the peaks of several reflections and the next point under nearly the same ones, so
// the cache holds as many peaks as a reflection window of a point holds; a new peak replaces
// the one that entered the cache first (it is the one that left the window first when the
// points advance along the pattern). `last` is the entry of the last call (-1 none).
inline constexpr int Axial_Geometry_Capacity = 64;
template <class T> struct Axial_Geometry_Cache {
    std::array<Axial_Geometry<T>, Axial_Geometry_Capacity> entries;
    // What a look-up compares of each entry (its validity, key and range of widths), side by
    // side, so that a look-up does not touch the entries' tables.
    struct Key {
        bool valid = false;
        T two_theta0 = 0, a1 = 0, a2 = 0, H_low = 0, H_high = 0;
    };
    std::array<Key, Axial_Geometry_Capacity> keys{};
    int last = -1;
    int next = 0;
};
// Each thread has its own caches, made at its first use (6 MB together: too large for the
// storage every thread gets at its start), so that two jobs at once never share a peak. They
// are made without clearing their angle tables: a thread that meets few peaks (a small
// pattern cut into blocks for many threads) touches only the pages of those peaks.
template <class T> Axial_Geometry_Cache<T>& Thread_Axial_Geometry_Cache();
inline thread_local Axial_Geometry_Cache<float>& Axial_Geometry_Single = Thread_Axial_Geometry_Cache<float>();
inline thread_local Axial_Geometry_Cache<double>& Axial_Geometry_Double = Thread_Axial_Geometry_Cache<double>();

// The geometry of the last asymmetric call of each precision (an invalid record before any).
const Axial_Geometry<float>& Last_Axial_Geometry_Single();
const Axial_Geometry<double>& Last_Axial_Geometry_Double();
// Empties both caches: the next asymmetric call of every peak computes its geometry anew.
void Clear_Axial_Geometries();

// D(phi) of the axial weight for a peak at two_theta0; both angles in radians.
float Axial_Weight_Integral(float phi, float two_theta0);
double Axial_Weight_Integral(double phi, double two_theta0);
// (ln|1 + sin phi| - ln|sin phi - 1|) / 4, phi in radians.
float Axial_Log_Integral(float phi);
double Axial_Log_Integral(double phi);

// Pseudo-Voigt at two_theta for a peak at two_theta0 (degrees) with the axial-divergence
// asymmetry of the half-length ratios a1, a2 (sample and detector half-lengths over the
// radius). With use_asymmetry false it is the plain pseudo-Voigt and the a1, a2 derivatives
// are 0. The tables are filled on the first asymmetric call if nobody filled them before.
// sum_difference selects the parametrisation (P, Q) = ((a1 + a2)/2, (a1 - a2)/2) instead of
// (a2, a1). The geometry of a peak (computed in double, cached per precision with the weight
// of every quadrature angle) is reused by every later call whose 2theta0, a1 and a2 lie within
// 1e-6 of its key and whose width H keeps its rules, while it stays in the cache, so the points
// under the peaks of one window cost the pseudo-Voigt sums alone; the parametrisation flag is
// not part of that key. The sums run in double in both precisions. The a1 and a2 derivatives
// are those of the value as computed (the normalisation's derivatives from the same
// quadrature); the 2theta0 derivative is taken through the pseudo-Voigt only. A peak without
// an asymmetric range (2theta0 = 90 degrees) is the plain pseudo-Voigt. Requires H > 0 and
// P > 0.
void Axial_Divergence_Profile(float eta, float H, float a1, float a2, float two_theta, float two_theta0,
                              float& d_two_theta0, float& d_H, float& d_eta, float& d_a1, float& d_a2, float& value,
                              bool use_asymmetry, bool sum_difference);
void Axial_Divergence_Profile(double eta, double H, double a1, double a2, double two_theta, double two_theta0,
                              double& d_two_theta0, double& d_H, double& d_eta, double& d_a1, double& d_a2,
                              double& value, bool use_asymmetry, bool sum_difference);

// The same profile of one peak at `count` points two_theta[0 .. count): each output array
// (count entries) receives at entry j what Axial_Divergence_Profile gives at two_theta[j],
// bit for bit, computed for several points at once in single precision (the double-precision
// member calls the one-point routine point by point). The peak's geometry is taken from the
// cache once for the whole window, as the first of the one-point calls would take it.
template <class T> struct Axial_Window_Outputs {
    T* d_two_theta0;
    T* d_H;
    T* d_eta;
    T* d_a1;
    T* d_a2;
    T* value;
};
void Axial_Divergence_Profile_Window(float eta, float H, float a1, float a2, float two_theta0, const float* two_theta,
                                     int count, const Axial_Window_Outputs<float>& out, bool use_asymmetry,
                                     bool sum_difference);
void Axial_Divergence_Profile_Window(double eta, double H, double a1, double a2, double two_theta0,
                                     const double* two_theta, int count, const Axial_Window_Outputs<double>& out,
                                     bool use_asymmetry, bool sum_difference);
// The values alone of the same window: value[j] is, bit for bit, what the window routine gives
// in out.value[j] (and so the one-point routine's value), without forming the derivatives.
void Axial_Divergence_Profile_Window_Values(float eta, float H, float a1, float a2, float two_theta0,
                                            const float* two_theta, int count, float* value, bool use_asymmetry,
                                            bool sum_difference);

// ---------------------------------------------------------------------------------------------
// Time-of-flight back-to-back exponentials over a window of points.

// Tof_BackToBack_Gauss in single precision for one peak (rise alpha, decay beta, FWHM H,
// mixing eta) at `count` points delta[0 .. count) from it: entry j of each output array
// (count entries) receives what the one-point routine gives at delta[j] while
// Tof_Lorentzian_Active is `lorentzian`, bit for bit: the value and the derivatives with
// respect to alpha, beta, delta, H and eta. Without the Lorentzian part the points are computed
// several at once by vector kernels chosen at run time (with an exponential that gives
// std::exp's bits, checked once per run, std::exp otherwise); with it, point by point.
// Tof_Lorentzian_Active is left as it was.
struct Tof_Window_Outputs {
    float* value;
    float* d_alpha;
    float* d_beta;
    float* d_delta;
    float* d_H;
    float* d_eta;
};
void Tof_BackToBack_Gauss_Window(const float* delta, int count, float alpha, float beta, float H, float eta,
                                 bool lorentzian, const Tof_Window_Outputs& out);
// The values alone of the same window: value[j] is, bit for bit, what the window routine gives
// in out.value[j], without forming the derivatives.
void Tof_BackToBack_Gauss_Window_Values(const float* delta, int count, float alpha, float beta, float H, float eta,
                                        bool lorentzian, float* value);
// Whether the window kernel of the instruction set in use takes its vector exponential.
bool Tof_Window_Vector_Exp();

}  // namespace LTMD_Profile_Functions
