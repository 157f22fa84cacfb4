// Degree trigonometry, the guarded arc-tangent and Bessel functions of the first kind.
#include <cmath>
#include <cstdlib>

#include "library/maths/numerics_trig.hpp"

namespace LTMD_Numerics {

namespace {

constexpr double to_degrees = 57.29577951308232;
constexpr double to_radians = 0.017453292519943295;
constexpr double pi = 3.141592653589793;

// The arc function runs in the member's precision; the conversion to degrees in double.
template <class T> T arccos_deg(T x) {
    if (std::abs(x) > T(1)) return x > T(0) ? T(0) : T(180);
    return static_cast<T>(static_cast<double>(std::acos(x)) * to_degrees);
}
template <class T> T arcsin_deg(T x) {
    if (std::abs(x) > T(1)) return x > T(0) ? T(90) : T(-90);
    return static_cast<T>(static_cast<double>(std::asin(x)) * to_degrees);
}
template <class T> T arctan_deg(T x) { return static_cast<T>(static_cast<double>(std::atan(x)) * to_degrees); }
template <class T> T arctan2_deg(T y, T x) {
    return static_cast<T>(static_cast<double>(std::atan2(y, x)) * to_degrees);
}

// The angle is widened to double and the trigonometric function taken there.
template <class T> T cos_deg(T a) { return static_cast<T>(std::cos(static_cast<double>(a) * to_radians)); }
template <class T> T sin_deg(T a) { return static_cast<T>(std::sin(static_cast<double>(a) * to_radians)); }
template <class T> T tan_deg(T a) { return static_cast<T>(std::tan(static_cast<double>(a) * to_radians)); }

// Quotients and arc-tangents in double; intermediate angles held in T.
template <class T> void arctan2_guarded(T y, T x, T& angle, bool degrees) {
    const double eps = static_cast<double>(1.0e-5f);
    const double ax = std::abs(static_cast<double>(x));
    const double ay = std::abs(static_cast<double>(y));
    if (ax < eps && ay < eps) {
        angle = T(0);
        return;
    }
    T a;
    if (ax < eps)
        a = static_cast<T>(pi / 2);
    else if (ax > ay)
        a = static_cast<T>(std::atan(ay / ax));
    else
        a = static_cast<T>(pi / 2 - std::atan(ax / ay));
    if (x < T(0)) a = static_cast<T>(pi - a);
    if (y < T(0)) a = -a;
    angle = degrees ? static_cast<T>(a * to_degrees) : a;
}

// Horner evaluation of c[0] + c[1] y + ... + c[5] y^5 in double precision.
template <std::size_t n> double horner(const double (&c)[n], double y) {
    double s = c[n - 1];
    for (std::size_t k = n - 1; k-- > 0;) s = s * y + c[k];
    return s;
}

// Rational (|x| < 8) and asymptotic (|x| >= 8) approximations of J0 and J1,
// after Hart et al., Computer Approximations (1968), as tabulated in Press et al.,
// Numerical Recipes, 2nd ed., section 6.5.
struct Bessel_Coefficients {
    double p[6], q[6];      // rational form, y = x^2
    double p1[5], q1[5];    // asymptotic form, y = (8/|x|)^2
    float phase;            // pi/4 for J0, 3 pi/4 for J1
};

constexpr Bessel_Coefficients j0_coefficients = {
    {57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017, -184.9052456},
    {57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0},
    {1.0, -1.098628627e-3, 2.734510407e-5, -2.073370639e-6, 2.093887211e-7},
    {-1.562499995e-2, 1.430488765e-4, -6.911147651e-6, 7.621095161e-7, -9.34945152e-8},
    0.785398185f};

constexpr Bessel_Coefficients j1_coefficients = {
    {72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.4826, -30.16036606},
    {144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0},
    {1.0, 1.83105e-3, -3.516396496e-5, 2.457520174e-6, -2.40337019e-7},
    {4.687499995e-2, -2.002690873e-4, 8.449199096e-6, -8.8228987e-7, 1.05787412e-7},
    2.3561945f};

// Asymptotic form sqrt(2/(pi |x|)) (cos(xx) P1 - z sin(xx) Q1) for |x| >= 8.
double bessel_asymptotic(const Bessel_Coefficients& c, float ax) {
    const float z = 8.0f / ax;
    const float y = z * z;
    const float xx = ax - c.phase;
    const float scale = std::sqrt(0.636619747f / ax);
    return static_cast<double>(scale) * (static_cast<double>(std::cos(xx)) * horner(c.p1, y) -
                                         static_cast<double>(z) * static_cast<double>(std::sin(xx)) * horner(c.q1, y));
}

}  // namespace

float Arccos_Deg_Single(float x) { return arccos_deg(x); }
double Arccos_Deg_Double(double x) { return arccos_deg(x); }
float Arcsin_Deg_Single(float x) { return arcsin_deg(x); }
double Arcsin_Deg_Double(double x) { return arcsin_deg(x); }
float Arctan_Deg_Single(float x) { return arctan_deg(x); }
double Arctan_Deg_Double(double x) { return arctan_deg(x); }
float Arctan2_Deg_Single(float y, float x) { return arctan2_deg(y, x); }
double Arctan2_Deg_Double(double y, double x) { return arctan2_deg(y, x); }

float Cosine_Deg_Single(float angle) { return cos_deg(angle); }
double Cosine_Deg_Double(double angle) { return cos_deg(angle); }
float Sine_Deg_Single(float angle) { return sin_deg(angle); }
double Sine_Deg_Double(double angle) { return sin_deg(angle); }
float Tangent_Deg_Single(float angle) { return tan_deg(angle); }
double Tangent_Deg_Double(double angle) { return tan_deg(angle); }

void Arctan2_Guarded_Single(float y, float x, float& angle, std::optional<bool> degrees) {
    arctan2_guarded(y, x, angle, degrees.has_value());
}
void Arctan2_Guarded_Double(double y, double x, double& angle, std::optional<bool> degrees) {
    arctan2_guarded(y, x, angle, degrees.has_value());
}

float Bessel_J0_Single(float x) {
    const float ax = std::abs(x);
    if (ax < 1.0e-5f) return 1.0f;
    if (ax < 8.0f) {
        const float y = x * x;
        return static_cast<float>(horner(j0_coefficients.p, y) / horner(j0_coefficients.q, y));
    }
    return static_cast<float>(bessel_asymptotic(j0_coefficients, ax));
}

float Bessel_J1_Single(float x) {
    const float ax = std::abs(x);
    if (ax < 1.0e-5f) return 0.0f;
    if (ax < 8.0f) {
        const float y = x * x;
        return static_cast<float>(static_cast<double>(x) * horner(j1_coefficients.p, y) /
                                  horner(j1_coefficients.q, y));
    }
    const double sign = x < 0.0f ? -1.0 : 1.0;
    return static_cast<float>(sign * bessel_asymptotic(j1_coefficients, ax));
}

// Upward recurrence when |x| > n, otherwise Miller's downward recurrence normalised with
// J0 + 2 (J2 + J4 + ...) = 1 (Press et al., Numerical Recipes, 2nd ed., section 6.5).
float Bessel_Jn_Single(int n, float x) {
    if (n < 0) {
        const float j = Bessel_Jn_Single(-n, x);
        return (n % 2 != 0) ? -j : j;
    }
    if (n == 0) return Bessel_J0_Single(x);
    if (n == 1) return Bessel_J1_Single(x);

    const float ax = std::abs(x);
    if (ax == 0.0f) return 0.0f;
    const float tox = 2.0f / ax;
    float result;
    if (ax < 1.0e-3f) {
        // Below 1e-3 the first two terms of the series, (x/2)^n / n! (1 - (x/2)^2 / (n + 1)), are
        // exact in single precision; the downward recurrence would overflow there (2/x above 2e3
        // times each step), giving NaN below x of about 1e-11.
        const double half = 0.5 * static_cast<double>(ax);
        double term = 1.0;
        for (int k = 1; k <= n && term > 0.0; ++k) term *= half / k;
        result = static_cast<float>(term * (1.0 - half * half / (n + 1)));
    } else if (ax > static_cast<float>(n)) {
        float bjm = Bessel_J0_Single(ax);
        float bj = Bessel_J1_Single(ax);
        for (int j = 1; j < n; ++j) {
            const float bjp = static_cast<float>(j) * tox * bj - bjm;
            bjm = bj;
            bj = bjp;
        }
        result = bj;
    } else {
        const int m = 2 * ((n + static_cast<int>(std::sqrt(40.0f * static_cast<float>(n)))) / 2);
        bool alternate = false;
        float bj = 1.0f, bjp = 0.0f, ans = 0.0f, sum = 0.0f;
        for (int j = m; j >= 1; --j) {
            const float bjm = static_cast<float>(j) * tox * bj - bjp;
            bjp = bj;
            bj = bjm;
            if (std::abs(bj) > 1.0e10f) {
                bj *= 1.0e-10f;
                bjp *= 1.0e-10f;
                ans *= 1.0e-10f;
                sum *= 1.0e-10f;
            }
            if (alternate) sum += bj;
            alternate = !alternate;
            if (j == n) ans = bjp;
        }
        sum = 2.0f * sum - bj;
        result = ans / sum;
    }
    return (x < 0.0f && n % 2 == 1) ? -result : result;
}

}  // namespace LTMD_Numerics
