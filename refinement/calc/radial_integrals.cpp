// Radial integrals of hydrogen-like, Slater-type and tabulated radial functions. The transforms
// of r^N exp(-z r) j_L(k r) come from the library's closed form (Slater_Bessel_Transform, which
// includes the r^2 volume factor) where it exists, L <= N + 1, and by quadrature above.
#include "refinement/calc/radial_integrals.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "library/harmonics/harmonics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using LTMD_Spherical_Harmonics::Slater_Bessel_Transform;

// n! in double precision: the factorials of the expansions below exceed the 32-bit range from
// 13! on (hydrogen-like n >= 7, Slater powers n >= 6).
double factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

// Orders 0 .. lmax/2 that both arrays hold.
std::size_t order_count(int lmax, std::span<float> fj, std::span<float> dfj) {
    if (lmax < 0) return 0;
    return std::min({std::size_t(lmax / 2 + 1), fj.size(), dfj.size()});
}

void clear(std::span<float> fj, std::span<float> dfj) {
    std::fill(fj.begin(), fj.end(), 0.0f);
    std::fill(dfj.begin(), dfj.end(), 0.0f);
}

// j_L(x) for x >= 0, over the whole range the quadrature below reaches (k r grows as the
// exponent shrinks, to 1e5 and beyond, where the standard library's routine gives up with an
// exception). Above x = L the upward recurrence from j_0 and j_1 is stable; at and below it
// the power series x^L / (2L+1)!! sum_m (-x^2/2)^m / (m! (2L+3)(2L+5)..(2L+2m+1)) converges
// within a few dozen terms without losing precision.
double Spherical_Bessel(int L, double x) {
    if (x > double(L) && x > 0.5) {
        const double s = std::sin(x), c = std::cos(x);
        double before = s / x;  // j_0
        if (L == 0) return before;
        double current = (before - c) / x;  // j_1
        for (int l = 1; l < L; ++l) {
            const double next = double(2 * l + 1) / x * current - before;
            before = current;
            current = next;
        }
        return current;
    }
    double lead = 1.0;  // x^L / (2L+1)!!
    for (int l = 1; l <= L; ++l) lead *= x / double(2 * l + 1);
    const double minus_half_x2 = -0.5 * x * x;
    double term = 1.0, sum = 1.0;
    for (int m = 1; m < 200; ++m) {
        term *= minus_half_x2 / (double(m) * double(2 * L + 2 * m + 1));
        sum += term;
        if (std::fabs(term) <= 1e-17 * std::fabs(sum)) break;
    }
    return lead * sum;
}

// The integral over r of r^(N+2) exp(-z r) j_L(k r) for L > N + 1, where the closed form's
// recurrence does not reach (the integrand starts as r^(N+2+L) and has no finite sum of
// rational terms): the 6-point Gauss-Legendre rule on panels over [0, R], R = (N + 47)/z
// (beyond which r^(N+2) exp(-z r) is below 1e-13 of its peak), each panel at most a third of
// a half period of j_L, in double precision (about 1e-10 of the normalised value).
constexpr double Max_Quadrature_Panels = 2.0e5;

double Slater_Bessel_Quadrature(int N, int L, double z, double k) {
    if (k <= 0.0) return 0.0;  // j_L(0) = 0 for L > 0
    using LTMD_Random_Generators::Gauss_Legendre_6_Nodes;
    using LTMD_Random_Generators::Gauss_Legendre_6_Weights;
    constexpr double Pi = 3.14159265358979323846;
    const double R = (double(N) + 47.0) / z;
    const double wanted = 16.0 + std::ceil(1.5 * k * R / Pi);
    // An exponent so small that the function reaches over thousands of angstroms (a slip, or a
    // refinement running away) would take minutes a call: the run stops and says why.
    if (!(wanted <= Max_Quadrature_Panels)) {
        const std::string value(LTMD_Text_Utilities::Trim_Blanks(runtime::Format("(G11.4)", z)));
        Refinement_Model::Show_Stop_Warning(" => The radial density decays too slowly (exponent " + value +
                                                ") for the radial integral <j" + std::to_string(L) +
                                                ">: check the Slater exponents",
                                            1);
        return 0.0;
    }
    const int panels = int(wanted);
    const double h = R / panels;
    const auto f = [&](double r) { return std::pow(r, N + 2) * std::exp(-z * r) * Spherical_Bessel(L, k * r); };
    double sum = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double centre = (double(p) + 0.5) * h;
        for (std::size_t i = 0; i < Gauss_Legendre_6_Nodes.size(); ++i) {
            const double x = 0.5 * h * Gauss_Legendre_6_Nodes[i];
            sum += Gauss_Legendre_6_Weights[i] * (f(centre - x) + f(centre + x));
        }
    }
    return 0.5 * h * sum;
}

}  // namespace

double Slater_Transform(int N, int L, float z, float k) {
    if (L > N + 1 && N >= -1) return Slater_Bessel_Quadrature(N, L, double(z), double(k));
    return Slater_Bessel_Transform(N, L, z, k);
}

void Hydrogen_Like_Radial_Integrals(int n, int l, int lmax, float zeff, float k, std::span<float> fj,
                                    std::span<float> dfj) {
    clear(fj, dfj);
    if (n <= l || l < 0) {
        Refinement_Model::Show_Stop_Warning(" Invalid n in hydrogen-like radial function", 1);
        return;
    }
    const double z = 2.0 * double(zeff) / (double(n) * double(Bohr_Radius));
    if (std::isnan(z)) {
        Refinement_Model::Show_Stop_Warning("Zeff is not a number in hydrogen-like radial function", 1);
        return;
    }
    if (z <= 0.0) {
        Refinement_Model::Show_Stop_Warning("Zeff smaller or equal zero in hydrogen-like radial function", 1);
        return;
    }
    const std::size_t orders = order_count(lmax, fj, dfj);
    const int nr = n - l - 1;  // degree of the Laguerre polynomial L(2l+1, n-l-1)
    const float zf = float(z);
    // Square of the Laguerre polynomial expanded in powers (z r)^m, m = 0 .. 2 nr.
    for (int m = 0; m <= 2 * nr; ++m) {
        double c = 0.0;
        for (int j = std::max(0, m - nr); j <= std::min(m, nr); ++j)
            c += 1.0 / (factorial(m - j) * factorial(j) * factorial(m - j + 2 * l + 1) * factorial(j + 2 * l + 1) *
                        factorial(nr - m + j) * factorial(nr - j));
        if (m % 2 == 1) c = -c;
        const int p = m + 2 * l + 3;
        const double zp = std::pow(z, p);
        for (std::size_t i = 0; i < orders; ++i) {
            const int L = 2 * int(i);
            // Orders above 2l + 1 (<j2> of an s function, <j4> of a p function) lie beyond
            // the closed form for the lowest powers of the expansion: the quadrature takes them.
            const double b0 = Slater_Transform(m + 2 * l, L, zf, k);
            const double b1 = Slater_Transform(m + 2 * l + 1, L, zf, k);
            fj[i] = float(fj[i] + c * zp * b0);
            dfj[i] = float(dfj[i] + c * (p * zp / z * b0 - zp * b1));
        }
    }
    const double f = factorial(n + l) * factorial(nr) / (2.0 * n);
    const double df = f * 2.0 / (double(n) * double(Bohr_Radius));
    for (std::size_t i = 0; i < orders; ++i) {
        fj[i] = float(fj[i] * f);
        dfj[i] = float(dfj[i] * df);
    }
}

void Slater_Radial_Integrals(int n, int lmax, float zeta, float k, std::span<float> fj, std::span<float> dfj) {
    clear(fj, dfj);
    const std::size_t orders = order_count(lmax, fj, dfj);
    // A negative power or an exponent that is not positive gives no normalisable density: the
    // integrals stay 0 rather than the transform's division by k^2 + zeta^2 at k = zeta = 0.
    if (n < 0 || !(zeta > 0.0f)) return;
    const double p = std::pow(2.0 * double(zeta), 2 * n + 3) / factorial(2 * n + 2);
    for (std::size_t i = 0; i < orders; ++i) {
        const int L = 2 * int(i);
        const double f = p * Slater_Transform(2 * n, L, 2.0f * zeta, k);
        fj[i] = float(f);
        const double d1 = f * (2 * n + 3) / double(zeta);
        dfj[i] = float(d1 - 2.0 * p * Slater_Transform(2 * n + 1, L, 2.0f * zeta, k));
    }
}

void Tabulated_Radial_Integrals(Refinement_Model::Refinement_Job& job, int pattern, int species, float s2,
                                std::span<float> values, std::span<float> derivatives) {
    using namespace Refinement_Model;
    std::fill(derivatives.begin(), derivatives.end(), 0.0f);
    std::fill(values.begin(), values.end(), 0.0f);
    if (pattern < 1 || pattern > Max_Patterns || species < 1 || species > Max_Scattering_Entries) return;
    const Scattering_Factor_Entry& e =
        job.Per_Pattern_Block[std::size_t(pattern - 1)].Scattering_Factor[std::size_t(species - 1)];
    const std::size_t n = std::min<std::size_t>(values.size(), 4);
    for (std::size_t i = 0; i < n; ++i) {
        // <j0> is held in the first seven coefficients, <j2>, <j4>, <j6> in the radial records.
        const float* c = i == 0 ? e.Coefficients.data() : e.Radial_Coefficients[i - 1].data();
        float v = c[6] + c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2);
        if (i > 0) v *= s2;
        values[i] = v;
    }
}

}  // namespace Refinement_Calc
