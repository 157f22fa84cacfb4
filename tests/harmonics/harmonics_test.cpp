// Spherical and cubic harmonics, the density normalisation, spherical Bessel functions and
// Slater transforms, against reference values computed with scipy (data/harmonics_reference.tsv,
// written by scripts/harmonics/harmonics_reference.py) and against integrals over the sphere.
#include "library/harmonics/harmonics.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"

namespace {

namespace fs = std::filesystem;
using namespace LTMD_Spherical_Harmonics;
using V = LTMD::Vec3<float>;

// The reference rows and the tests give angles in degrees; Degree turns them into radians for
// std::sin and std::cos.
constexpr double Pi = 3.141592653589793;
constexpr double Degree = Pi / 180;

// The number of arguments depends on the kind: a legendre row holds l, m, x and the value, a
// harmonic row holds l, m, type, theta, phi and the value.
struct Reference_Row {
    std::string kind;
    std::vector<double> values;  // the arguments, then the reference value
};

// Rereads the file on each call and keeps the rows of one kind in file order. A file that can't be
// opened gives an empty list rather than an error, so a loop over the result would pass without
// checking anything; the size assertions in the callers catch that.
std::vector<Reference_Row> Reference(const std::string& kind) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/harmonics_reference.tsv");
    std::vector<Reference_Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Reference_Row row;
        words >> row.kind;
        if (row.kind != kind) continue;
        // Extraction stops at the end of the line or at the first word that is not a number, so a
        // malformed row ends up shorter than its kind requires.
        for (double v; words >> v;) row.values.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// Theta is measured from +z and phi from +x, both in degrees. The components are computed in
// double and narrowed at the end, so Direction(90, 0) is (1, 0, 0) to float precision.
V Direction(double theta, double phi, double length = 1.0) {
    return {float(length * std::sin(theta * Degree) * std::cos(phi * Degree)),
            float(length * std::sin(theta * Degree) * std::sin(phi * Degree)), float(length * std::cos(theta * Degree))};
}

// Integral of f over the sphere: Gauss-Legendre in cos(theta) (from the library's 6-point rule
// composed over 40 panels) and the trapezoid rule in phi, exact for these band-limited functions.
double Sphere_Integral(const std::function<double(const V&)>& f) {
    const double x6[] = {-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                         0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
    const double w6[] = {0.1713244923791704, 0.3607615730479386, 0.4679139345726910,
                         0.4679139345726910, 0.3607615730479386, 0.1713244923791704};
    const int panels = 40, azimuths = 96;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        // a is the left edge of panel p and h its half width, 0.025 for 40 panels. Panel 0 covers
        // -1 to -0.95, and the nodes sit around its midpoint a + h. The six weights add up to 2,
        // so scaled by h they give the panel width 0.05, and f = 1 integrates to 4 pi.
        const double a = -1 + 2.0 * p / panels, h = 1.0 / panels;
        for (int i = 0; i < 6; ++i) {
            // The Gauss nodes lie strictly inside each panel, so z never reaches -1 or 1 and s
            // stays positive.
            const double z = a + h + h * x6[i], s = std::sqrt(1 - z * z);
            for (int k = 0; k < azimuths; ++k) {
                // The half step keeps the samples off phi = 0. With 96 equal steps, cosines and
                // sines of k phi sum to zero for 0 < k < 96; a product of two harmonics with m up
                // to 6 reaches only k = 12.
                const double phi = 2 * Pi * (k + 0.5) / azimuths;
                // The points are passed as float, so the integrand carries single precision error
                // however fine the grid; the tolerances of the callers allow for it.
                sum += w6[i] * h * (2 * Pi / azimuths) * f({float(s * std::cos(phi)), float(s * std::sin(phi)), float(z)});
            }
        }
    }
    return sum;
}

TEST(Harmonics, AssociatedLegendreAgainstScipy) {
    const auto rows = Reference("legendre");
    ASSERT_GT(rows.size(), 5u);
    for (const auto& r : rows) {
        const double expected = r.values[3];
        // The tolerance is absolute up to a magnitude of 1 and relative above it, because a float
        // keeps only about seven digits: an expected value of 100 is allowed an error of 2e-4.
        EXPECT_NEAR(Associated_Legendre(int(r.values[0]), int(r.values[1]), float(r.values[2])), expected,
                    2e-6 * std::max(1.0, std::fabs(expected)))
            << r.values[0] << " " << r.values[1];
    }
    // Arguments outside the domain (m above l, negative m, |x| above 1) return exactly zero, hence
    // the exact comparisons.
    EXPECT_EQ(Associated_Legendre(3, 4, 0.5f), 0.0f);
    EXPECT_EQ(Associated_Legendre(3, -1, 0.5f), 0.0f);
    EXPECT_EQ(Associated_Legendre(3, 1, 1.0001f), 0.0f);
}

TEST(Harmonics, RealHarmonicsAgainstScipyFromVectorsAndAngles) {
    const auto rows = Reference("harmonic");
    ASSERT_GT(rows.size(), 5u);
    for (const auto& r : rows) {
        // Type 1 selects the cos(m phi) member of a pair and type 0 the sin(m phi) member.
        const int l = int(r.values[0]), m = int(r.values[1]), type = int(r.values[2]);
        const double theta = r.values[3], phi = r.values[4], expected = r.values[5];
        SCOPED_TRACE(::testing::Message() << l << " " << m << " " << type);
        EXPECT_NEAR(Real_Spherical_Harmonic(l, m, type, Direction(theta, phi)), expected, 3e-6);
        EXPECT_NEAR(Real_Spherical_Harmonic(l, m, type, Direction(theta, phi, 3.7)), expected, 3e-6);  // any length
        EXPECT_NEAR(Real_Spherical_Harmonic_Angles(l, m, type, float(theta), float(phi)), expected, 3e-6);
    }
}

TEST(Harmonics, SpecialDirections) {
    // l = m = 0 whatever the direction, the zero vector included.
    for (const V& u : {V{0, 0, 0}, V{1, 2, 3}, V{0, 0, 1}}) EXPECT_EQ(Real_Spherical_Harmonic(0, 0, 1, u), 0.28209478f);
    // Without a direction only l = 0 has a defined value, so higher orders return zero for the
    // zero vector. The next line covers m above l.
    EXPECT_EQ(Real_Spherical_Harmonic(2, 1, 1, V{0, 0, 0}), 0.0f);
    EXPECT_EQ(Real_Spherical_Harmonic(2, 3, 1, V{0, 0, 1}), 0.0f);
    // (0, 0, 2) is normalised and taken at the pole with phi = 0: y_10 = sqrt(3/(4 pi)).
    EXPECT_NEAR(Real_Spherical_Harmonic(1, 0, 1, V{0, 0, 2}), std::sqrt(3 / (4 * Pi)), 1e-6);
    // Order 1 is odd, so the opposite pole gives the opposite sign.
    EXPECT_NEAR(Real_Spherical_Harmonic(1, 0, 1, V{0, 0, -2}), -std::sqrt(3 / (4 * Pi)), 1e-6);
    // Harmonics with m > 0 carry a factor sin(theta)^m and vanish on the z axis.
    EXPECT_EQ(Real_Spherical_Harmonic(2, 2, 0, V{0, 0, 2}), 0.0f);
}

TEST(Harmonics, RealHarmonicsAreOrthonormalOverTheSphere) {
    struct Index {
        int l, m, type;
    };
    // Each order l contributes 2l + 1 functions, 49 in total for l = 0 to 6.
    std::vector<Index> set;
    for (int l = 0; l <= 6; ++l)
        for (int m = 0; m <= l; ++m) {
            set.push_back({l, m, 1});
            // For m = 0 the sine member is identically zero and could not have unit norm, so it is
            // left out.
            if (m > 0) set.push_back({l, m, 0});
        }
    // Every pair of a representative subset: squares integrate to 1, products to 0.
    for (std::size_t a = 0; a < set.size(); a += 3)
        for (std::size_t b = a; b < set.size(); b += 2) {
            // b starts at a, so each chosen a is first paired with itself and has its norm
            // checked; later b values check orthogonality, also between the cosine and sine
            // members.
            const Index p = set[a], q = set[b];
            const double integral = Sphere_Integral([&](const V& u) {
                return double(Real_Spherical_Harmonic(p.l, p.m, p.type, u)) * Real_Spherical_Harmonic(q.l, q.m, q.type, u);
            });
            const bool same = p.l == q.l && p.m == q.m && p.type == q.type;
            EXPECT_NEAR(integral, same ? 1.0 : 0.0, 2e-5) << p.l << p.m << p.type << " " << q.l << q.m << q.type;
        }
}

TEST(Harmonics, DensityNormalisationFollowsItsRule) {
    // The index order is [slot][m][l], with m before l. Slot 0 holds the factors for type 1 and
    // slot 1 those for type 0, the reverse of the type numbers.
    const Density_Table& table = Density_Normalisation_Table();
    // scipy's quadrature of |y_lm| gives the same factors to ten digits.
    for (const auto& r : Reference("density")) {
        const int l = int(r.values[0]), m = int(r.values[1]);
        EXPECT_NEAR(table[0][m][l], r.values[2], 1e-10 * r.values[2]) << l << " " << m;
        EXPECT_EQ(table[1][m][l], m == 0 ? 0.0 : table[0][m][l]);  // |sin m phi| integrates as |cos m phi|
    }
    EXPECT_EQ(table[0][3][2], 0.0);  // m > l
    // Closed forms: 1/(4 pi) |y00| integral gives 1/(2 sqrt(pi)); int |cos theta| dOmega = 2 pi.
    EXPECT_NEAR(table[0][0][0], 1 / (2 * std::sqrt(Pi)), 1e-13);
    // y_10 = sqrt(3/(4 pi)) cos(theta), so its absolute integral is sqrt(3/(4 pi)) * 2 pi = sqrt(3
    // pi). The factor is 2 divided by that, about 0.65147. For l = 0 the numerator is 1 instead of
    // 2.
    EXPECT_NEAR(table[0][0][1], 2 / std::sqrt(3 * Pi), 1e-13);
    // The scaled harmonic integrates to 2 in absolute value.
    for (auto [l, m, type] : {std::tuple{2, 1, 1}, std::tuple{4, 3, 0}, std::tuple{7, 2, 1}}) {
        // The target of 2 holds for l > 0 only; the scaled y_00 integrates to 1.
        const double integral =
            Sphere_Integral([&](const V& u) { return std::fabs(double(Scaled_Spherical_Harmonic(l, m, type, u))); });
        EXPECT_NEAR(integral, 2.0, 5e-3) << l << m << type;  // |.| has kinks: the sum converges slowly
    }
    // The published samples to seven digits; (2,2), (3,3) and (10,10) differ from the rule
    // there, the rule holds: (2,2) 0.6864684, (3,3) 0.7192912 for both types, (10,10) 0.8818897.
    struct Sample {
        int l, m, type;
        double value;
    };
    // The tolerance of 0.6e-7 is just over half a unit in the seventh decimal, the rounding error
    // of the listed values.
    for (const Sample& s : {Sample{0, 0, 1, 0.2820948}, Sample{1, 0, 1, 0.6514700}, Sample{2, 0, 1, 0.6555291},
                            Sample{2, 2, 1, 0.6864684}, Sample{3, 3, 1, 0.7192912}, Sample{3, 3, 0, 0.7192912},
                            Sample{10, 10, 1, 0.8818897}})
        EXPECT_NEAR(table[s.type >= 1 ? 0 : 1][s.m][s.l], s.value, 0.6e-7) << s.l << " " << s.m;
    // At phi = 75 the sine member with m = 3 is sin(225 degrees), about -0.707, so the comparison
    // below is not one of zeros.
    const V u = Direction(40, 75);
    EXPECT_FLOAT_EQ(Scaled_Spherical_Harmonic(3, 3, 0, u), float(Real_Spherical_Harmonic(3, 3, 0, u) * table[1][3][3]));
    // The factors stop at order 10, and orders beyond that return zero, as does m above l.
    EXPECT_EQ(Scaled_Spherical_Harmonic(11, 0, 1, u), 0.0f);
    EXPECT_EQ(Scaled_Spherical_Harmonic(3, 4, 1, u), 0.0f);
}

// l is the order and j, counted from 1, tells apart the cubic harmonics that share it.
struct Cubic_Index {
    int l, j;
};
const Cubic_Index Cubic_Set[] = {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1},
                                 {10, 2}, {12, 1}, {12, 2}, {14, 1}, {16, 1}, {16, 2}, {18, 1}, {18, 2}, {20, 1}, {20, 2}};

TEST(Harmonics, CubicHarmonicsAreInvariantUnderTheGroup23) {
    // General directions off the symmetry axes, so that each operation below really moves the
    // point.
    const V directions[] = {Direction(23, 41), Direction(71, 163), Direction(118, 287), Direction(150, 9)};
    for (const auto& c : Cubic_Set) {
        SCOPED_TRACE(::testing::Message() << c.l << " " << c.j);
        for (const V& u : directions) {
            const float k = Cubic_Harmonic_Value(c.l, c.j, u);
            const float tolerance = 2e-5f * std::max(1.0f, std::fabs(k));
            // Cycling the coordinates is a 120 degree turn about the cube diagonal. Together with
            // the twofold turn about x on the next line it generates the whole group 23, so these
            // two checks are enough for invariance.
            EXPECT_NEAR(Cubic_Harmonic_Value(c.l, c.j, V{u[1], u[2], u[0]}), k, tolerance);     // threefold
            EXPECT_NEAR(Cubic_Harmonic_Value(c.l, c.j, V{u[0], -u[1], -u[2]}), k, tolerance);   // twofold
            // Inversion is not in group 23; it multiplies a harmonic of order l by (-1)^l.
            const float sign = c.l % 2 ? -1.0f : 1.0f;
            EXPECT_NEAR(Cubic_Harmonic_Value(c.l, c.j, V{-u[0], -u[1], -u[2]}), sign * k, tolerance);  // inversion
            // A fourfold rotation about z changes the sign of K3, K6(2), K7, K9(1) and K10(2).
            const bool odd = c.l == 3 || c.l == 7 || (c.l == 6 && c.j == 2) || (c.l == 9 && c.j == 1) ||
                             (c.l == 10 && c.j == 2);
            if (c.l <= 10) {
                // (x, y, z) goes to (-y, x, z). K3, for example, is proportional to xyz, which
                // becomes -xyz.
                EXPECT_NEAR(Cubic_Harmonic_Value(c.l, c.j, V{-u[1], u[0], u[2]}), odd ? -k : k, tolerance);
            }
        }
    }
}

TEST(Harmonics, CubicHarmonicsHaveUnitNormAndAgreeWithTheAngleForm) {
    for (const auto& c : Cubic_Set) {
        if (c.l > 12) continue;  // the quadrature resolves up to about order 12
        const double norm = Sphere_Integral([&](const V& u) {
            const double k = Cubic_Harmonic_Value(c.l, c.j, u);
            return k * k;
        });
        EXPECT_NEAR(norm, 1.0, 1e-5) << c.l << " " << c.j;
        // The angle form covers orders up to 10 and returns zero for order 12, as checked after
        // the loop.
        if (c.l <= 10) {
            for (auto [theta, phi] : {std::pair{33.0f, 12.0f}, std::pair{101.0f, 222.0f}})
                EXPECT_NEAR(Cubic_Harmonic_Angles(c.l, c.j, theta, phi), Cubic_Harmonic_Value(c.l, c.j, Direction(theta, phi)),
                            3e-6)
                    << c.l << " " << c.j;
        }
    }
    // No cubic harmonic of order 5 exists for this group, so the result is zero.
    EXPECT_EQ(Cubic_Harmonic_Value(5, 1, Direction(30, 30)), 0.0f);
    EXPECT_EQ(Cubic_Harmonic_Angles(12, 1, 30.0f, 30.0f), 0.0f);
    // For order 6 a j of 7 gives the same value as j = 2, not zero.
    EXPECT_EQ(Cubic_Harmonic_Value(6, 7, Direction(30, 30)), Cubic_Harmonic_Value(6, 2, Direction(30, 30)));
}

TEST(Harmonics, CubicPointGroupLists) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const fs::path file = fs::temp_directory_path() / ("refinora_pikout_" + std::to_string(::getpid()) + ".txt");
    const int unit = runtime::Free_Unit();
    ASSERT_TRUE(runtime::Open(unit, file.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    // Eleven slots hold the longest list, that of group 23. Shorter lists use only the first count
    // entries.
    std::array<std::array<int, 2>, 11> pairs{};
    int count = 0;
    struct Row {
        const char* symbol;
        int count;
    };
    // The trailing blanks in the last symbol check that padded names are accepted.
    for (const Row& r : {Row{"23", 11}, Row{"m3", 7}, Row{"432", 6}, Row{"-43m", 8}, Row{"m3m  ", 5}}) {
        pikout_lj_cubic(r.symbol, pairs, count);
        EXPECT_FALSE(Harmonics_Error);
        EXPECT_EQ(count, r.count) << r.symbol;
    }
    // pairs still holds the list from the last loop pass, m3m, whose fifth and final entry is (10,
    // 1).
    EXPECT_EQ(pairs[4], (std::array<int, 2>{10, 1}));
    pikout_lj_cubic("432", pairs, count, unit);
    // The unit must be closed before the file is read back, so that its output has reached the
    // file.
    runtime::Close(unit);
    std::ifstream in(file);
    std::string title, line, list;
    std::getline(in, title), std::getline(in, line), std::getline(in, list);
    EXPECT_EQ(title, " => Allowed cubic harmonics for point group < O, 432 >");
    EXPECT_EQ(line, " => Six coefficients");
    EXPECT_EQ(list, "  (  0  1)  (  4  1)  (  6  1)  (  8  1)  (  9  2)  ( 10  1)");
    fs::remove(file);

    pikout_lj_cubic("m-3m", pairs, count);
    EXPECT_TRUE(Harmonics_Error);
    EXPECT_EQ(Harmonics_Error_Message, " Wrong cubic point group passed to subroutine: pikout_lj_cubic");
    // The 6 comes from the earlier call for 432; a rejected symbol leaves count as it was.
    EXPECT_EQ(count, 6);  // unchanged
    // The error flag is shared state outside this test, so it is reset before the test ends.
    Clear_Harmonics_Error();
    EXPECT_FALSE(Harmonics_Error);
}

TEST(Harmonics, SphericalBesselAgainstScipy) {
    // The two lists are matched by position: n and x are read from the value row only, so both
    // kinds must appear in the file in the same order of arguments.
    const auto values = Reference("bessel"), derivatives = Reference("dbessel");
    ASSERT_EQ(values.size(), derivatives.size());
    ASSERT_GT(values.size(), 50u);
    int highest = 0;
    std::vector<double> j, dj;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int n = int(values[i].values[0]);
        const double x = values[i].values[1];
        // Every row computes the orders up to 15 again and checks just one of them. highest
        // reports the last order actually computed and may be below 15 for small x.
        Spherical_Bessel_Functions(15, x, highest, j, dj);
        SCOPED_TRACE(::testing::Message() << n << " " << x);
        const double expected = values[i].values[2], expected_d = derivatives[i].values[2];
        if (n > highest) {
            // Orders the recurrence leaves out are below 1e-200.
            EXPECT_LT(std::fabs(expected), 1e-200);
            continue;
        }
        // The direct forms of j0' and j1 lose digits to cancellation at small x (about 1e-16/x).
        EXPECT_NEAR(j[n], expected, 1e-13 * std::fabs(expected) + 1e-300);
        EXPECT_NEAR(dj[n], expected_d, 1e-12 * std::fabs(expected_d) + 4e-16 / x);
    }
}

TEST(Harmonics, SphericalBesselEdgeCases) {
    int highest = 0;
    std::vector<double> j, dj;
    Spherical_Bessel_Functions(5, 1e-31, highest, j, dj);
    EXPECT_EQ(highest, 5);
    // At so small an x the limits for x = 0 are returned exactly: j0 = 1, j1' = 1/3 and zero
    // elsewhere, although j1 itself would be about 3e-32.
    EXPECT_EQ(j, (std::vector<double>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dj, (std::vector<double>{0, 1.0 / 3.0, 0, 0, 0, 0}));
    // Closed forms at x = 1.
    Spherical_Bessel_Functions(10, 1.0, highest, j, dj);
    EXPECT_EQ(highest, 10);
    const double s = std::sin(1.0), c = std::cos(1.0);
    // With x = 1 the powers of x drop out: j0 = sin x / x, j1 = sin x / x^2 - cos x / x, and j2 =
    // 3 j1 / x - j0, about 0.0620.
    EXPECT_NEAR(j[0], s, 1e-15 * s);
    EXPECT_NEAR(j[1], s - c, 1e-15 * (s - c));
    EXPECT_NEAR(j[2], 3 * (s - c) - s, 4e-15 * (3 * (s - c) - s));  // the closed form itself cancels a digit
    // Orders whose values fall below 1e-200 are not computed.
    Spherical_Bessel_Functions(30, 1e-10, highest, j, dj);
    // For small x, j_n is about x^n / (2n+1)!!. At x = 1e-10 that gives roughly 4.5e-191 for n =
    // 17 and 1.2e-202 for n = 18, so 17 is the last order above the limit.
    EXPECT_EQ(highest, 17);
    // The vector still has an entry for each requested order, 0 to 30, and those above highest
    // read as zero.
    EXPECT_EQ(j.size(), 31u);
    EXPECT_EQ(j[20], 0.0);
    EXPECT_NEAR(j[1], 1e-10 / 3, 1e-25);
}

TEST(Harmonics, SlaterTransformsAgainstQuadratureAndClosedForms) {
    const auto rows = Reference("slater");
    ASSERT_GT(rows.size(), 5u);
    for (const auto& r : rows) {
        const float value = Slater_Bessel_Transform(int(r.values[0]), int(r.values[1]), float(r.values[2]), float(r.values[3]));
        EXPECT_NEAR(value, r.values[4], 2e-6 * std::fabs(r.values[4])) << r.values[0] << " " << r.values[1];
    }
    for (auto [zeta, k] : {std::pair{1.5f, 2.0f}, std::pair{0.3f, 7.0f}}) {
        // For zeta = 1.5 and k = 2, g is 6.25 and g * g is 39.0625, so the transforms are 4 /
        // 39.0625 = 0.1024 for order 1 and 3 / 39.0625 = 0.0768 for order 0.
        const float g = k * k + zeta * zeta;
        EXPECT_NEAR(Slater_Bessel_Transform(0, 1, zeta, k), 2 * k / (g * g), 1e-6 * 2 * k / (g * g));
        EXPECT_NEAR(Slater_Bessel_Transform(0, 0, zeta, k), 2 * zeta / (g * g), 1e-6 * 2 * zeta / (g * g));
    }
    // Index pairs outside the supported range return exactly zero: a first index of -2, a negative
    // order, and an order of 4 with a first index of 2.
    EXPECT_EQ(Slater_Bessel_Transform(-2, 0, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(Slater_Bessel_Transform(2, -1, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(Slater_Bessel_Transform(2, 4, 1.0f, 1.0f), 0.0f);
}

}  // namespace
