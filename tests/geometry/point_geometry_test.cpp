// Point distances, angles, torsion angles and reductions against formulas computed another way;
// named point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/point_geometry.hpp"

using namespace LTMD_Distance_Geometry;

namespace {

// Checks the point-geometry routines by computing each result a second way in double precision and
// comparing within a tolerance, alongside small cases with answers known by hand. The helpers
// build a cell and supply the metric-tensor distance, cross product, dot product and norm that the
// reference formulas use. Random inputs come from generators with fixed seeds. The tests share the
// library's error state, which the fixture clears around each test. Exact comparison is kept for
// results that must match bit for bit, such as an array form against its scalar form.
constexpr double pi = std::numbers::pi;
// Radians per degree: multiply by it before std::cos, divide by it to turn an atan2 result into
// degrees.
constexpr double deg = pi / 180.0;

// Lengths go in first, then the three angles in degrees. Parameters are float, so a value such as
// 4.9134 is already rounded before the cell is built; tolerances against double references have to
// allow for that.
LTMD_Unit_Cell::Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {al, be, ga}, cell);
    return cell;
}

// d^2 = d . G d with the metric tensor written out from the cell parameters.
double metric_distance(const double p[6], const Vec3<double>& d) {
    // p holds a, b, c and then the three angles in degrees. For a hexagonal cell and d = (1, 1, 0)
    // the sum is a² + b² + 2ab cos 120 = a², so the distance equals a.
    const double a = p[0], b = p[1], c = p[2];
    const double ca = std::cos(p[3] * deg), cb = std::cos(p[4] * deg), cg = std::cos(p[5] * deg);
    const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += d[i] * g[i][j] * d[j];
    return std::sqrt(s);
}

// Operand order fixes the sign of the result, and the torsion reference below relies on that sign.
Vec3<double> cross(const Vec3<double>& u, const Vec3<double>& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
double dot(const Vec3<double>& u, const Vec3<double>& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
double norm(const Vec3<double>& u) { return std::sqrt(dot(u, u)); }
// Float to double is exact, so the double-precision routine receives the same points as the
// single-precision one.
Vec3<double> widen(const Vec3<float>& v) { return {v[0], v[1], v[2]}; }

// The error flag outlives a single call, so it is cleared on both sides of a test; otherwise an
// error raised in one test could fail the EXPECT_FALSE checks of another.
class PointGeometry : public ::testing::Test {
protected:
    void SetUp() override { Clear_Distance_Geometry_Error(); }
    void TearDown() override { Clear_Distance_Geometry_Error(); }
};

}  // namespace

TEST_F(PointGeometry, FractionalDistanceAgreesWithTheMetricTensor) {
    const double cells[][6] = {
        {5, 5, 5, 90, 90, 90},
        {4.9134, 4.9134, 5.4052, 90, 90, 120},
        {7.1, 9.3, 11.7, 90, 104.5, 90},
        {5.13, 6.27, 7.44, 77.3, 84.9, 101.6},
    };
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    for (const auto& p : cells) {
        const auto cell = make_cell(float(p[0]), float(p[1]), float(p[2]), float(p[3]), float(p[4]), float(p[5]));
        for (int n = 0; n < 200; ++n) {
            // Braced initialisers are evaluated left to right, so the draws reach the coordinates
            // in a fixed order; plain function arguments would not guarantee this.
            const Vec3<float> x0{u(rng), u(rng), u(rng)}, x1{u(rng), u(rng), u(rng)};
            // Widening before subtracting keeps single-precision cancellation out of the reference
            // value.
            const Vec3<double> d{double(x1[0]) - x0[0], double(x1[1]) - x0[1], double(x1[2]) - x0[2]};
            const double want = metric_distance(p, d);
            // The relative part covers long distances and the absolute part covers nearly
            // coincident points. At a distance of 10 the allowance is 2e-5 + 1e-5 = 3e-5.
            EXPECT_NEAR(Fractional_Points_Distance(x0, x1, cell), want, 2e-6 * want + 1e-5);
            // The relative tolerance stays near single precision because the cell was built from
            // floats; only the absolute part can shrink, as the point difference is taken in
            // double.
            EXPECT_NEAR(Fractional_Points_Distance_dp(widen(x0), widen(x1), cell), want, 1e-6 * want + 1e-9);
            // Symmetric in its two points.
            EXPECT_EQ(Fractional_Points_Distance(x0, x1, cell), Fractional_Points_Distance(x1, x0, cell));
        }
    }
    const auto cubic = make_cell(5, 5, 5, 90, 90, 90);
    EXPECT_FLOAT_EQ(Fractional_Points_Distance({0, 0, 0}, {1, 0, 0}, cubic), 5.0f);
    EXPECT_EQ(Fractional_Points_Distance({0.3f, 0.2f, 0.1f}, {0.3f, 0.2f, 0.1f}, cubic), 0.0f);
    EXPECT_EQ(Fractional_Points_Distance_dp({0.3, 0.2, 0.1}, {0.3, 0.2, 0.1}, cubic), 0.0);
    // Coincident points give distance zero without counting as an error.
    EXPECT_FALSE(Distance_Geometry_Error);
}

TEST_F(PointGeometry, DoublePrecisionDistanceKeepsDigitsTheSingleFormLoses) {
    // Two points 1e-9 apart along a: the single-precision difference of 0.5 and 0.5 + 1e-9 is 0.
    const auto cell = make_cell(4, 4, 4, 90, 90, 90);
    EXPECT_NEAR(Fractional_Points_Distance_dp({0.5, 0, 0}, {0.5 + 1e-9, 0, 0}, cell), 4e-9, 1e-15);
    // Floats just above 0.5 are about 6e-8 apart, so adding 1e-9 rounds back to 0.5 and both
    // points become identical.
    EXPECT_EQ(Fractional_Points_Distance({0.5f, 0, 0}, {0.5f + 1e-9f, 0, 0}, cell), 0.0f);
}

TEST_F(PointGeometry, CartesianOrSphericalDistance) {
    // A null code selects the call without a code argument, which must behave as Cartesian.
    struct Case { Vec3<float> p0, p1; const char* code; float want; };
    const float r2 = float(2 * std::sqrt(2.0));
    // Spherical points are radius, polar angle, azimuth in degrees: (2, 90, 0) and (2, 90, 90) are
    // (2, 0, 0) and (0, 2, 0), hence 2√2. The first character decides, in either case, so
    // "Spherical" works while " C" with its leading blank gives 0, as do unknown and empty codes.
    const Case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, nullptr, 5},
        {{0, 0, 0}, {3, 4, 0}, "C", 5},
        {{0, 0, 0}, {3, 4, 0}, "c", 5},
        {{2, 90, 0}, {2, 90, 90}, "S", r2},
        {{2, 90, 0}, {2, 90, 90}, "s", r2},
        {{2, 90, 0}, {2, 90, 90}, "Spherical", r2},
        {{1, 0, 0}, {1, 180, 0}, "S", 2},
        {{0, 0, 0}, {3, 4, 0}, "X", 0},
        {{0, 0, 0}, {3, 4, 0}, "", 0},
        {{0, 0, 0}, {3, 4, 0}, " C", 0},
    };
    for (const Case& c : cases) {
        const float d = c.code ? Distance_Cartesian_Or_Spherical(c.p0, c.p1, c.code)
                               : Distance_Cartesian_Or_Spherical(c.p0, c.p1);
        EXPECT_NEAR(d, c.want, 2e-6f) << (c.code ? c.code : "(none)");
    }
    // Spherical points against the law of cosines of the two position vectors.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> r(0.5f, 4), th(0, 180), ph(-180, 180);
    for (int n = 0; n < 200; ++n) {
        const Vec3<float> p0{r(rng), th(rng), ph(rng)}, p1{r(rng), th(rng), ph(rng)};
        const double cosg = std::cos(p0[1] * deg) * std::cos(p1[1] * deg) +
                            std::sin(p0[1] * deg) * std::sin(p1[1] * deg) * std::cos((p1[2] - p0[2]) * deg);
        // Rounding can push the sum slightly below zero for nearly equal points; the clamp keeps
        // the square root from returning NaN.
        const double want = std::sqrt(std::max(0.0, double(p0[0]) * p0[0] + double(p1[0]) * p1[0] -
                                                         2.0 * p0[0] * p1[0] * cosg));
        EXPECT_NEAR(Distance_Cartesian_Or_Spherical(p0, p1, "S"), want, 2e-5);
    }
}

TEST_F(PointGeometry, AngleBetweenVectors) {
    struct Case { std::vector<float> u, v; float want; };
    // Vectors may have any matching dimension: in four dimensions the cosine is 1 / (1 · 2) = 0.5,
    // giving 60. A zero vector or a dimension mismatch yields 0 rather than an error value.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90},
        {{1, 0, 0}, {-1, 0, 0}, 180},
        {{1, 0, 0}, {3, 0, 0}, 0},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{9.9e-6f, 0, 0}, {1, 0, 0}, 0},
        {{1, 2}, {-2, 1}, 90},
        {{1, 0, 0, 0}, {1, 1, 1, 1}, 60},
        {{1, 0, 0}, {1, 1}, 0},  // different dimensions
    };
    for (const Case& c : cases) EXPECT_NEAR(Angle_Between_VectorsR(c.u, c.v), c.want, 1e-4f);
    // A vector of length exactly 1e-5 passes the test.
    EXPECT_FLOAT_EQ(Angle_Between_VectorsR(std::vector<float>{1e-5f, 0, 0}, std::vector<float>{0, 1, 0}), 90.0f);

    // Integer vectors in the direct metric of a hexagonal cell give 120 for a and b.
    const auto hex = make_cell(3.2f, 3.2f, 5.1f, 90, 90, 120);
    LTMD::Matrix<float> g(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g(i, j) = hex.GD[i][j];
    const std::vector<int> a{1, 0, 0}, b{0, 1, 0}, ab{1, 1, 0}, c{0, 0, 1};
    // With a = b and 120 degrees between them, a · b = -a²/2. Then a · (a + b) = a²/2 and a + b
    // has length a, which gives the 60 degrees of the next check.
    EXPECT_NEAR(Angle_Between_VectorsI(a, b, g), 120.0f, 1e-4f);
    EXPECT_NEAR(Angle_Between_VectorsI(a, ab, g), 60.0f, 1e-4f);
    EXPECT_NEAR(Angle_Between_VectorsI(a, c, g), 90.0f, 1e-4f);
    // Without a metric the components count as orthonormal, so the same two index vectors are at
    // 90 instead of 120.
    EXPECT_NEAR(Angle_Between_VectorsI(a, b), 90.0f, 1e-4f);
    // A metric that is not n x n gives 0.
    EXPECT_EQ(Angle_Between_VectorsI(a, b, LTMD::Matrix<float>(2, 2, 1.0f)), 0.0f);

    // Fractional vectors in a triclinic metric against the angle of their Cartesian images.
    const auto tri = make_cell(5.13f, 6.27f, 7.44f, 77.3f, 84.9f, 101.6f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g(i, j) = tri.GD[i][j];
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-2, 2);
    for (int n = 0; n < 200; ++n) {
        const std::vector<float> u{x(rng), x(rng), x(rng)}, v{x(rng), x(rng), x(rng)};
        Vec3<double> cu{}, cv{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                cu[i] += double(tri.Cr_Orth_cel[i][j]) * u[j];
                cv[i] += double(tri.Cr_Orth_cel[i][j]) * v[j];
            }
        // atan2 of cross norm and dot product stays accurate near 0 and 180, where an arccosine
        // loses digits.
        const double want = std::atan2(norm(cross(cu, cv)), dot(cu, cv)) / deg;
        EXPECT_NEAR(Angle_Between_VectorsR(u, v, g), want, 0.02) << n;
    }
}

TEST_F(PointGeometry, TorsionAngleSignAndSpecialChains) {
    // Only p4 moves. For (0, 1, 1) the bonds are (-1, 0, 0), (0, 0, 1), (0, 1, 0); b2 x b3 = (-1,
    // 0, 0), so b1 . (b2 x b3) = 1 and the angle is -90. The trans chain is reported as -180, not
    // +180, and a collinear last bond gives 0.
    struct Case { Vec3<float> p4; float want; };
    // p1 = (1,0,0), p2 = origin, p3 = (0,0,1).
    const Case cases[] = {
        {{0, 1, 1}, -90}, {{0, -1, 1}, 90}, {{1, 0, 1}, 0}, {{-1, 0, 1}, -180}, {{0, 0, 2}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Dihedral_Angle_Four_Points({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, c.p4), c.want, 1e-4f)
            << c.p4[0] << " " << c.p4[1] << " " << c.p4[2];
    // A bond of zero length gives 0.
    EXPECT_EQ(Dihedral_Angle_Four_Points({1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}), 0.0f);
    // The three-vector form takes the bond vectors themselves.
    EXPECT_NEAR(Dihedral_Angle_Three_Vectors({-1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.0f, 1e-4f);
    EXPECT_NEAR(Dihedral_Angle_Three_Vectors({-1, 0, 0}, {0, 0, 1}, {0, -1, 0}), 90.0f, 1e-4f);

    // Random chains against atan2(|b2| b1 . (b2 x b3), (b1 x b2) . (b2 x b3)) with the sign of
    // this routine: positive when b1 . (b2 x b3) < 0.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-3, 3);
    for (int n = 0; n < 500; ++n) {
        const Vec3<float> p[4] = {{x(rng), x(rng), x(rng)}, {x(rng), x(rng), x(rng)}, {x(rng), x(rng), x(rng)},
                                  {x(rng), x(rng), x(rng)}};
        Vec3<double> b[3];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) b[k][i] = double(p[k + 1][i]) - double(p[k][i]);
        const Vec3<double> n1 = cross(b[0], b[1]), n2 = cross(b[1], b[2]);
        // Near-collinear bonds make the normals tiny, so the angle becomes ill-conditioned and the
        // comparison would mean little.
        if (norm(n1) < 0.05 || norm(n2) < 0.05) continue;  // keep clear of the collinear cut-off
        const double want = -std::atan2(norm(b[1]) * dot(b[0], n2), dot(n1, n2)) / deg;
        const float got = Dihedral_Angle_Four_Points(p[0], p[1], p[2], p[3]);
        // Near +-180 the two conventions may land on either side.
        const double diff = std::remainder(double(got) - want, 360.0);
        // The remainder folds whole turns away: 179.995 against -179.995 differs by 359.99, which
        // becomes -0.01 and passes.
        EXPECT_NEAR(diff, 0.0, 0.02) << n << ": " << got << " vs " << want;
        // The bond vectors of the points, rounded as the four-point form forms them, give the same angle.
        const auto bond = [&](int k) {
            return Vec3<float>{float(b[k][0]), float(b[k][1]), float(b[k][2])};
        };
        // Exact equality works because the differences are taken in double and narrowed to float
        // once, matching a correctly rounded float subtraction.
        EXPECT_EQ(Dihedral_Angle_Three_Vectors(bond(0), bond(1), bond(2)), got);
    }
    // The zero-length bond and the collinear chain above return 0 without raising the error flag.
    EXPECT_FALSE(Distance_Geometry_Error);
}

TEST_F(PointGeometry, AngleReductionToPi) {
    // The float nearest to pi lies slightly above pi, so 3.1415927f wraps to the negative end and
    // its negation to the positive end. -20 needs three turns: -20 + 18.849556 = -1.150444.
    struct Case { float a, want; };
    const Case cases[] = {
        {4.0f, -2.2831852f}, {-4.0f, 2.2831852f}, {7.0f, 0.7168147f}, {-20.0f, -1.1504440f},
        {3.1415927f, -3.1415925f}, {-3.1415927f, 3.1415925f}, {0.0f, 0.0f}, {1.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Wrap_Angle_To_Pi(c.a), c.want, 2e-7f) << c.a;
    // Against a remainder taken in long double, over many turns both ways.
    std::vector<float> many;
    // Covers about -24.66 to 54.8, several turns on either side of zero.
    for (int k = -180; k <= 400; ++k) many.push_back(0.137f * float(k));
    const std::vector<float> wrapped = Wrap_Angles_To_Pi(many);
    ASSERT_EQ(wrapped.size(), many.size());
    for (std::size_t i = 0; i < many.size(); ++i) {
        EXPECT_EQ(wrapped[i], Wrap_Angle_To_Pi(many[i]));
        const long double a = many[i];
        // Adding three turns makes the fmod argument positive for inputs above -6 pi. Below that,
        // fmod keeps the negative sign: -24.66 gives about -5.81, which the next line leaves
        // alone.
        long double r = std::fmod(a + 6 * std::numbers::pi_v<long double>, 2 * std::numbers::pi_v<long double>);
        if (r > std::numbers::pi_v<long double>) r -= 2 * std::numbers::pi_v<long double>;
        EXPECT_NEAR(double(wrapped[i]), double(r), 1e-6) << many[i];
        // The range is only promised above -6 pi; lower inputs may end below -pi, as the reference
        // does too.
        if (a > -6 * pi) {
            EXPECT_GT(wrapped[i], -3.1415930f);
            EXPECT_LE(wrapped[i], 3.1415927f);
        }
    }
    EXPECT_TRUE(Wrap_Angles_To_Pi(std::vector<float>{}).empty());
}

TEST_F(PointGeometry, UnitIntervalReduction) {
    // Expected values follow fmod(x + 10, 1) in single precision. 0.3 becomes 10.3, whose nearest
    // float leaves 0.30000019; -1e-9 vanishes in the sum and gives 0 instead of nearly 1; -10.5
    // gives -0.5, since inputs below -10 stay negative.
    struct Case { float x, want; };
    const Case cases[] = {
        {-0.25f, 0.75f}, {1.0f, 0.0f}, {0.3f, 0.30000019f}, {-1e-9f, 0.0f}, {-10.5f, -0.5f}, {2.75f, 0.75f},
        {-10.0f, 0.0f},
    };
    std::vector<float> xs;
    for (const Case& c : cases) {
        EXPECT_EQ(Wrap_Value_To_Unit_Interval(c.x), c.want) << c.x;
        xs.push_back(c.x);
    }
    // The array form follows the same rule element by element.
    const std::vector<float> wrapped = Wrap_To_Unit_Interval(xs);
    ASSERT_EQ(wrapped.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(wrapped[i], cases[i].want) << xs[i];
}

TEST_F(PointGeometry, NamedPointListAllocationAndRelease) {
    Named_Point_List_Type list;
    // Starts at a value the checks never expect, so a call that leaves status unset is noticed.
    int status = -1;
    for (int n : {0, -3}) {
        Allocate_Named_Point_List(n, list, status);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(list.Point_Names.empty());
    }
    Allocate_Named_Point_List(4, list, status);
    EXPECT_EQ(status, 0);
    // Num_Points is not the extent: it starts at 0, while the vector sizes carry the 4 allocated
    // entries.
    EXPECT_EQ(list.Num_Points, 0);
    ASSERT_EQ(list.Point_Names.size(), 4u);
    ASSERT_EQ(list.Point_Integers.size(), 4u);
    ASSERT_EQ(list.Point_Coordinates.size(), 4u);

    // A second call keeps the extent and clears the contents again.
    list.Num_Points = 2;
    list.Point_Names[1] = "O1";
    list.Point_Integers[3] = 5;
    list.Point_Coordinates[2] = {0.1f, 0.2f, 0.3f};
    // Asks for 9 on purpose: the request succeeds with status 0, yet the sizes stay at 4. Getting
    // another size requires a release first.
    Allocate_Named_Point_List(9, list, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.Point_Names.size(), 4u);
    EXPECT_EQ(list.Num_Points, 0);
    EXPECT_EQ(list.Point_Names[1], "");
    EXPECT_EQ(list.Point_Integers[3], 0);
    EXPECT_EQ(list.Point_Coordinates[2], (Vec3<float>{0, 0, 0}));

    // n <= 0 leaves an allocated list exactly as it was.
    list.Num_Points = 3;
    list.Point_Names[0] = "Fe";
    Allocate_Named_Point_List(0, list, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(list.Num_Points, 3);
    EXPECT_EQ(list.Point_Names[0], "Fe");

    // Release keeps the count; the next allocation starts afresh with the new size.
    Free_Named_Point_List(list);
    EXPECT_TRUE(list.Point_Names.empty() && list.Point_Integers.empty() && list.Point_Coordinates.empty());
    EXPECT_EQ(list.Num_Points, 3);
    // Releasing an already empty list is allowed and still leaves the count alone.
    Free_Named_Point_List(list);
    EXPECT_EQ(list.Num_Points, 3);
    Allocate_Named_Point_List(6, list, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(list.Point_Coordinates.size(), 6u);
    EXPECT_EQ(list.Num_Points, 0);
}
