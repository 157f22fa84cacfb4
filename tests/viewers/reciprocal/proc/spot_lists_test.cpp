// The reciprocal-to-Cartesian frame and the lattice lists of a plane and of a volume against
// reciprocal vectors computed here from the cell parameters; the index limits; the spots of the
// input's reflections, of the electron-diffraction planes and of the angle sets, with the spot
// count kept apart from the counts of the reflection lists.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "library/messages/messages.hpp"
#include "reciprocal_test_cells.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using halbus_test::D3;
using halbus_test::Test_Cell;
using namespace Halbus;

constexpr double Deg = M_PI / 180.0;

class HalbusSpotLists : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().ERR_HALB = false;
        Shared_State().HKL_OBS = {};
        Shared_State().HKL_CALC = {};
        Shared_State().HKL_PLANE = {};
        Shared_State().POINTS_3D.clear();
        Shared_State().POINT_INDICES.clear();
        Shared_State().POINT_VISIBLE.clear();
        Shared_State().N_REFL_3D = 0;
        Shared_State().INTENSITY_KIND = 0;
        for (auto& axis : Shared_State().XYZ_LIMITS) axis = {-10.0f, 10.0f};
    }
    static void Use_Cell(const Test_Cell& cell) {
        Shared_State().CELLS[0] = cell.Library_Cell();
        Shared_State().N_CELLS = 1;
    }
    static Vector3 Apply(const Matrix3& r, const Vector3& x) {
        Vector3 y{};
        for (int i = 0; i < 3; ++i) y[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2];
        return y;
    }
    static double Dot3(const Vector3& a, const Vector3& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }
};

// The frame keeps every length and scalar product of the reciprocal metric, puts h1 along +X
// and h2 in the XY plane on the +Y side, and is right-handed with h1 x h2 along +Z.
TEST_F(HalbusSpotLists, FrameKeepsTheReciprocalMetric) {
    Halbus_State& state = Shared_State();
    const Test_Cell cell({5.21, 7.13, 9.37, 84.0, 103.5, 96.2});
    Use_Cell(cell);
    const std::array<std::pair<Vector3, Vector3>, 4> planes{{{{1, 0, 0}, {0, 1, 0}},
                                                             {{0, 1, 1}, {1, 0, -1}},
                                                             {{2, -1, 0}, {0, 0, 3}},
                                                             {{1, 1, 1}, {-1, 2, 0}}}};
    const std::array<Vector3, 4> probes{{{1, 2, 3}, {-2, 0, 1}, {0, -3, 2}, {4, 1, -1}}};
    for (const auto& [h1, h2] : planes) {
        Matrix3 r{};
        GET_RECIP_TO_CART(h1, h2, 1.0f, state.CELLS[0], r);
        const Vector3 e1 = Apply(r, h1), e2 = Apply(r, h2);
        EXPECT_NEAR(e1[0], cell.Length(h1[0], h1[1], h1[2]), 1e-5);
        EXPECT_NEAR(e1[1], 0.0, 1e-6);
        EXPECT_NEAR(e1[2], 0.0, 1e-6);
        EXPECT_GT(e2[1], 0.0f);
        EXPECT_NEAR(e2[2], 0.0, 1e-6);
        EXPECT_NEAR(state.SPOT_RADIUS, 0.7 * cell.Length(h1[0], h1[1], h1[2]), 1e-5);
        for (const Vector3& x : probes)
            for (const Vector3& y : probes) {
                const double expected = halbus_test::Dot(cell.Vector(x[0], x[1], x[2]), cell.Vector(y[0], y[1], y[2]));
                EXPECT_NEAR(Dot3(Apply(r, x), Apply(r, y)), expected, 2e-5) << "plane " << h1[0] << h1[1] << h1[2];
            }
        // Handedness: a vector on the positive side of h1 x h2 in index space gets z > 0.
        const D3 n = halbus_test::Cross({h1[0], h1[1], h1[2]}, {h2[0], h2[1], h2[2]});
        for (const Vector3& x : probes) {
            const double side = n[0] * x[0] + n[1] * x[1] + n[2] * x[2];
            if (std::fabs(side) > 0.5) {
                EXPECT_EQ(Apply(r, x)[2] > 0.0f, side > 0.0) << x[0] << x[1] << x[2];
            }
        }
    }
    // b* of a cell whose a* and b* are not orthogonal: (|b*| cos gamma*, |b*| sin gamma*, 0).
    Matrix3 r{};
    GET_RECIP_TO_CART({1, 0, 0}, {0, 1, 0}, 1.0f, state.CELLS[0], r);
    const double bs = cell.Length(0, 1, 0);
    const double cos_gs = halbus_test::Dot(cell.Vector(1, 0, 0), cell.Vector(0, 1, 0)) / (cell.Length(1, 0, 0) * bs);
    const Vector3 b = Apply(r, {0, 1, 0});
    EXPECT_NEAR(b[0], bs * cos_gs, 1e-6);
    EXPECT_NEAR(b[1], bs * std::sqrt(1 - cos_gs * cos_gs), 1e-6);
    EXPECT_NEAR(b[2], 0.0, 1e-6);
}

// The plane list holds every integer combination of h1 and h2 down to dmin (the boundary
// included, the origin never), each once, with its d and its Cartesian position.
TEST_F(HalbusSpotLists, PlaneListHoldsTheCombinationsDownToDmin) {
    Halbus_State& state = Shared_State();
    struct Case {
        std::array<double, 6> cell;
        Vector3 h1, h2;
        float dmin;
    };
    const Case cases[] = {
        {{4, 4, 4, 90, 90, 90}, {1, 0, 0}, {0, 1, 0}, 1.0f},
        {{5.21, 7.13, 9.37, 84.0, 103.5, 96.2}, {1, 0, 0}, {0, 1, 1}, 0.9f},
        {{6.0, 6.0, 8.0, 90, 90, 120}, {1, 1, 0}, {0, 0, 1}, 1.2f},
    };
    for (const Case& c : cases) {
        const Test_Cell cell(c.cell);
        Use_Cell(cell);
        LIST_REFLEC_PLANE(c.h1, c.h2, c.dmin);
        ASSERT_FALSE(state.ERR_HALB);
        std::set<std::tuple<int, int, int>> expected;
        for (int i = -40; i <= 40; ++i)
            for (int j = -40; j <= 40; ++j) {
                if (i == 0 && j == 0) continue;
                const double h = i * c.h1[0] + j * c.h2[0], k = i * c.h1[1] + j * c.h2[1], l = i * c.h1[2] + j * c.h2[2];
                if (1.0 / cell.Length(h, k, l) >= c.dmin * (1 + 1e-6)) expected.insert({int(h), int(k), int(l)});
            }
        ASSERT_EQ(state.PLANE_COORDS.size(), std::size_t(state.HKL_PLANE.NRef));
        std::set<std::tuple<int, int, int>> listed;
        Matrix3 r{};
        GET_RECIP_TO_CART(c.h1, c.h2, c.dmin, state.CELLS[0], r);
        for (int n = 0; n < state.HKL_PLANE.NRef; ++n) {
            const auto& rec = state.HKL_PLANE.Ref[std::size_t(n)];
            listed.insert({rec.Hkl[0], rec.Hkl[1], rec.Hkl[2]});
            const double s = cell.Length(rec.Hkl[0], rec.Hkl[1], rec.Hkl[2]);
            EXPECT_NEAR(rec.Stl, 1.0 / s, 1e-4);
            EXPECT_GE(rec.Stl * (1 + 1e-6), c.dmin);
            const Vector3 x = state.PLANE_COORDS[std::size_t(n)];
            EXPECT_NEAR(std::sqrt(Dot3(x, x)), s, 1e-5);
            EXPECT_NEAR(x[2], 0.0, 1e-5);
        }
        EXPECT_EQ(listed.size(), std::size_t(state.HKL_PLANE.NRef)) << "a point listed twice";
        for (const auto& hkl : expected) EXPECT_TRUE(listed.count(hkl)) << std::get<0>(hkl) << std::get<1>(hkl) << std::get<2>(hkl);
        EXPECT_FALSE(listed.count({0, 0, 0}));
    }
    // The cubic case by hand: i^2 + j^2 <= 16 without the origin, (4, 0, 0) at d = dmin included.
    Use_Cell(Test_Cell({4, 4, 4, 90, 90, 90}));
    LIST_REFLEC_PLANE({1, 0, 0}, {0, 1, 0}, 1.0f);
    EXPECT_EQ(state.HKL_PLANE.NRef, 48);
}

// Oblique bases: the plane lists, the volume list and the electron-diffraction spots against a
// numpy enumeration (data/halbus_lattice_points.txt, scripts/tests/halbus_lattice_points.py)
// in a box far beyond any bound. Each list holds distinct points, all within the resolution
// limit, as many as the enumeration counts (points at d = dmin within single precision may go
// either way). A bound from the basis lengths alone listed 268 of the 304 points of the cubic
// plane (100)/(110), 168 for (100)/(210), 862 of the 900 of the monoclinic a*c* plane (missing
// e.g. (-8 0 19) at d 0.632) and 8828 of the 9858 of the cell with beta 135.
TEST_F(HalbusSpotLists, ListsOfObliqueBasesHoldEveryPointWithinDmin) {
    Halbus_State& state = Shared_State();
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/halbus_lattice_points.txt");
    ASSERT_TRUE(in.good());
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string kind, name;
        row >> kind >> name;
        SCOPED_TRACE(name);
        ++cases;
        std::array<double, 6> p{};
        int inside = 0, boundary = 0;
        double dmin = 0.0;
        if (kind == "spots") {
            double u1 = 0, u2 = 0, angle = 0;
            row >> u1 >> u2 >> angle >> dmin >> inside >> boundary;
            std::array<Ed_Plane_Type, Max_Ed_Planes> planes{};
            planes[0] = {float(u1), float(u2), float(angle), 0.0f, {}, {}, 'P', true, 0, 0};
            GEN_CARTESIAN_ED(planes, 1, float(dmin));
            ASSERT_GE(state.N_REFL_3D, inside);
            EXPECT_LE(state.N_REFL_3D, inside + boundary);
            std::set<std::tuple<long, long>> seen;
            for (int n = 0; n < state.N_REFL_3D; ++n) {
                const auto& g = state.POINTS_3D[std::size_t(n)];
                EXPECT_LE(std::hypot(double(g[0]), double(g[1])) * dmin, 1.0 + 1e-6) << n;
                seen.insert({std::lround(g[0] * 1e5), std::lround(g[1] * 1e5)});
            }
            EXPECT_EQ(seen.size(), std::size_t(state.N_REFL_3D)) << "a spot made twice";
            continue;
        }
        for (double& x : p) row >> x;
        Use_Cell(Test_Cell(p));
        const Test_Cell cell(p);
        if (kind == "plane") {
            Vector3 h1{}, h2{};
            row >> h1[0] >> h1[1] >> h1[2] >> h2[0] >> h2[1] >> h2[2] >> dmin >> inside >> boundary;
            LIST_REFLEC_PLANE(h1, h2, float(dmin));
        } else {
            ASSERT_EQ(kind, "volume");
            row >> dmin >> inside >> boundary;
            state.DMIN = float(dmin);
            LIST_REFLEC_3D();
        }
        ASSERT_FALSE(state.ERR_HALB);
        const int n = state.HKL_PLANE.NRef;
        ASSERT_GE(n, inside);
        EXPECT_LE(n, inside + boundary);
        std::set<std::tuple<int, int, int>> listed;
        for (int i = 0; i < n; ++i) {
            const auto& h = state.HKL_PLANE.Ref[std::size_t(i)].Hkl;
            listed.insert({h[0], h[1], h[2]});
            EXPECT_GE(1.0 / cell.Length(h[0], h[1], h[2]), dmin * (1 - 1e-6)) << h[0] << " " << h[1] << " " << h[2];
        }
        EXPECT_EQ(listed.size(), std::size_t(n)) << "a point listed twice";
    }
    EXPECT_EQ(cases, 8);
}

// A degenerate basis (zero or parallel vectors, dmin not positive) is refused with the message;
// the lists of the last plane stay as they were.
TEST_F(HalbusSpotLists, DegeneratePlanesAreRefused) {
    Halbus_State& state = Shared_State();
    Use_Cell(Test_Cell({4, 5, 6, 90, 90, 90}));
    LIST_REFLEC_PLANE({1, 0, 0}, {0, 1, 0}, 1.0f);
    const int kept = state.HKL_PLANE.NRef;
    ASSERT_GT(kept, 0);
    struct Case {
        Vector3 h1, h2;
        float dmin;
    };
    const Case cases[] = {{{0, 0, 0}, {0, 1, 0}, 1.0f}, {{1, 0, 0}, {0, 0, 0}, 1.0f},
                          {{1, 0, 0}, {2, 0, 0}, 1.0f}, {{1, 1, 0}, {-1, -1, 0}, 1.0f},
                          {{1, 0, 0}, {0, 1, 0}, 0.0f}, {{1, 0, 0}, {0, 1, 0}, 1e-7f}};
    for (const Case& c : cases) {
        state.ERR_HALB = false;
        LTMD_Messages::Recorded_Boxes.clear();
        LIST_REFLEC_PLANE(c.h1, c.h2, c.dmin);
        EXPECT_TRUE(state.ERR_HALB);
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Error Message");
        EXPECT_EQ(state.HKL_PLANE.NRef, kept);
        EXPECT_EQ(state.PLANE_COORDS.size(), std::size_t(kept));
    }
    // The frame of such a pair holds no infinities or NaNs for a caller that asks for it anyway.
    for (const Case& c : cases) {
        Matrix3 r{};
        GET_RECIP_TO_CART(c.h1, c.h2, 1.0f, state.CELLS[0], r);
        for (const auto& row : r)
            for (const float x : row) EXPECT_TRUE(std::isfinite(x));
    }
    state.ERR_HALB = false;
    LTMD_Messages::Recorded_Boxes.clear();
    LIST_REFLEC_PLANE({0, 0, 0}, {0, 1, 0}, 1.0f);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes.at(0).text, "Number of estimated reflections was zero!");
}

// The volume list holds every lattice point down to DMIN; the input's reflections become spots
// at their Cartesian positions with the chosen intensity; the spot count is kept apart.
TEST_F(HalbusSpotLists, VolumeListAndReflectionSpots) {
    Halbus_State& state = Shared_State();
    const Test_Cell cell({4.0, 5.0, 10.0, 90, 90, 90});
    Use_Cell(cell);
    state.DMIN = 1.5f;
    state.HKL_OBS.NRef = 3;
    state.HKL_OBS.Ref.resize(3);
    const std::array<std::array<int, 3>, 3> hkl{{{1, 0, 0}, {0, -2, 3}, {2, 1, -1}}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& r = state.HKL_OBS.Ref[i];
        r.Hkl = hkl[i];
        r.F_Obs = 10.0f + float(i);
        r.F_Calc = 20.0f + float(i);
        r.Extra_2 = 30.0f + float(i);
        r.Stl = float(0.5 * cell.Length(hkl[i][0], hkl[i][1], hkl[i][2]));  // sin(theta)/lambda, as read
    }
    state.HKL_CALC.NRef = 7;  // a generated list beside the read one: the read one gives the spots
    state.HKL_CALC.Ref.resize(7);
    const std::array<std::pair<int, float>, 4> kinds{{{0, 10.0f}, {1, 20.0f}, {2, 30.0f}, {3, 0.0f}}};
    for (const auto& [kind, first] : kinds) {
        state.INTENSITY_KIND = kind;
        LIST_REFLEC_3D();
        ASSERT_EQ(state.N_REFL_3D, 3);
        ASSERT_EQ(state.POINTS_3D.size(), 3u);
        EXPECT_EQ(state.HKL_OBS.NRef, 3);
        EXPECT_EQ(state.HKL_CALC.NRef, 7);
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& p = state.POINTS_3D[i];
            EXPECT_FLOAT_EQ(p[3], kind == 3 ? 0.0f : first + float(i));
            EXPECT_NEAR(p[4], 1.0 / cell.Length(hkl[i][0], hkl[i][1], hkl[i][2]), 1e-4);  // the d-spacing
            EXPECT_NEAR(p[0], hkl[i][0] / 4.0, 1e-6);
            EXPECT_NEAR(p[1], hkl[i][1] / 5.0, 1e-6);
            EXPECT_NEAR(p[2], hkl[i][2] / 10.0, 1e-6);
            EXPECT_EQ(state.POINT_INDICES[i], hkl[i]);
            EXPECT_TRUE(state.POINT_VISIBLE[i]);
        }
    }
    int expected = 0;
    for (int h = -20; h <= 20; ++h)
        for (int k = -20; k <= 20; ++k)
            for (int l = -20; l <= 20; ++l)
                if ((h || k || l) && 1.0 / cell.Length(h, k, l) >= 1.5 * (1 + 1e-6)) ++expected;
    EXPECT_EQ(state.HKL_PLANE.NRef, expected);
    ASSERT_EQ(state.PLANE_COORDS.size(), std::size_t(expected));
    for (int n = 0; n < state.HKL_PLANE.NRef; ++n) {
        const auto& h = state.HKL_PLANE.Ref[std::size_t(n)].Hkl;
        EXPECT_NEAR(state.PLANE_COORDS[std::size_t(n)][2], h[2] / 10.0, 1e-6);
    }

    // With a rotation the spots turn; a count beyond the records held reads only those held.
    const Matrix3 quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    state.HKL_OBS.NRef = 40;
    state.INTENSITY_KIND = 0;
    LIST_REFLEC_3D(quarter);
    ASSERT_EQ(state.N_REFL_3D, 3);
    EXPECT_NEAR(state.POINTS_3D[0][0], 0.0, 1e-6);
    EXPECT_NEAR(state.POINTS_3D[0][1], 0.25, 1e-6);

    // Without a read list the generated one gives the spots; with neither no spot of the list
    // before stays.
    state.HKL_OBS = {};
    state.HKL_CALC.NRef = 2;
    state.HKL_CALC.Ref.assign(2, {});
    state.HKL_CALC.Ref[1].Hkl = {0, 0, 1};
    LIST_REFLEC_3D();
    EXPECT_EQ(state.N_REFL_3D, 2);
    EXPECT_NEAR(state.POINTS_3D[1][2], 0.1, 1e-6);
    state.HKL_CALC = {};
    LIST_REFLEC_3D();
    EXPECT_EQ(state.N_REFL_3D, 0);
    EXPECT_TRUE(state.POINTS_3D.empty());
    EXPECT_TRUE(state.POINT_INDICES.empty());
    EXPECT_TRUE(state.POINT_VISIBLE.empty());
}

TEST_F(HalbusSpotLists, IndexLimitsOfTheReflections) {
    Halbus_State& state = Shared_State();
    struct Case {
        std::vector<std::array<int, 3>> hkl;
        int allocated;  // records held beyond the count (zeros) must not count
        std::array<std::array<int, 2>, 3> limits;
        std::array<int, 3> start;
    };
    const std::vector<Case> cases{
        {{{1, 2, 3}, {4, 5, 6}, {2, 3, 9}}, 5, {{{1, 4}, {2, 5}, {3, 9}}}, {1, 2, 3}},
        {{{-1, -2, -3}, {-4, -5, -6}}, 2, {{{-4, -1}, {-5, -2}, {-6, -3}}}, {0, 0, 0}},
        {{{-3, 2, 0}, {5, -7, 1}}, 2, {{{-3, 5}, {-7, 2}, {0, 1}}}, {0, 0, 0}},
        {{}, 3, {{{0, 0}, {0, 0}, {0, 0}}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        state.LAYER = {9, 9, 9, 9};
        for (auto& l : state.LAYER_LIMITS) l = {9, 9};
        state.HKL_OBS.NRef = int(c.hkl.size());
        state.HKL_OBS.Ref.assign(std::max<std::size_t>(std::size_t(c.allocated), c.hkl.size()), {});
        for (std::size_t i = 0; i < c.hkl.size(); ++i) state.HKL_OBS.Ref[i].Hkl = c.hkl[i];
        REFLEC_OBS_LIMITS();
        for (std::size_t a = 0; a < 3; ++a) {
            EXPECT_EQ(state.LAYER_LIMITS[a][0], c.limits[a][0]) << a;
            EXPECT_EQ(state.LAYER_LIMITS[a][1], c.limits[a][1]) << a;
            EXPECT_EQ(state.LAYER[a], c.start[a]) << a;
        }
        EXPECT_EQ(state.LAYER_LIMITS[3][0] + state.LAYER_LIMITS[3][1] + state.LAYER[3], 0);
    }
}

// The spots of electron-diffraction planes: the plane placed by its tilt about x, spots down to
// dmin, the basis spots numbered, the box test inclusive, the plane number in value 4, and the
// spot count alone set.
TEST_F(HalbusSpotLists, ElectronDiffractionSpots) {
    Halbus_State& state = Shared_State();
    std::array<Ed_Plane_Type, Max_Ed_Planes> planes{};
    planes[0] = {0.25f, 0.4f, 90.0f, 0.0f, {}, {}, 'P', true, 7, 7};
    planes[1] = {0.3f, 0.3f, 60.0f, 30.0f, {}, {}, 'P', false, 7, 7};  // not selected
    planes[2] = {0.25f, 0.4f, 90.0f, 90.0f, {}, {}, 'P', true, 7, 7};
    planes[3] = {0.0f, 0.4f, 90.0f, 0.0f, {}, {}, 'P', true, 7, 7};    // no finite range
    planes[4] = {1.5f, 0.4f, 90.0f, 0.0f, {}, {}, 'P', true, 7, 7};    // u1 beyond 1/dmin
    state.XYZ_LIMITS = {{{-0.5f, 0.5f}, {-1.0f, 1.0f}, {-1.0f, 1.0f}}};
    state.HKL_OBS.NRef = 5;
    state.HKL_OBS.Ref.resize(5);

    GEN_CARTESIAN_ED(planes, 5, 1.0f);
    int per_plane = 0;
    for (int i1 = -5; i1 <= 5; ++i1)
        for (int i2 = -4; i2 <= 4; ++i2)
            if ((i1 || i2) && std::pow(0.25 * i1, 2) + std::pow(0.4 * i2, 2) <= 1.0 + 1e-6) ++per_plane;
    int fifth = 0;
    for (int i2 = -4; i2 <= 4; ++i2)
        if (i2 && std::pow(0.4 * i2, 2) <= 1.0 + 1e-6) ++fifth;
    ASSERT_EQ(state.N_REFL_3D, 2 * per_plane + fifth);
    EXPECT_EQ(state.POINTS_3D.size(), std::size_t(state.N_REFL_3D));
    EXPECT_EQ(state.HKL_OBS.NRef, 5);
    for (const auto& p : state.POINT_INDICES) EXPECT_EQ(p, (std::array<int, 3>{0, 0, 0}));
    for (int i = 0; i < per_plane; ++i) {
        EXPECT_FLOAT_EQ(state.POINTS_3D[std::size_t(i)][2], 0.0f);
        EXPECT_FLOAT_EQ(state.POINTS_3D[std::size_t(i)][3], 10.0f);
    }
    EXPECT_FLOAT_EQ(state.POINTS_3D[std::size_t(per_plane)][3], 30.0f);
    ASSERT_GT(planes[0].Spot_1, 0);
    const auto& s1 = state.POINTS_3D[std::size_t(planes[0].Spot_1 - 1)];
    EXPECT_NEAR(s1[0], 0.25, 1e-6);
    EXPECT_NEAR(s1[4], 4.0, 1e-5);
    const auto& s2 = state.POINTS_3D[std::size_t(planes[2].Spot_2 - 1)];  // tilted by 90: along z
    EXPECT_NEAR(s2[0], 0.0, 1e-6);
    EXPECT_NEAR(s2[1], 0.0, 1e-6);
    EXPECT_NEAR(s2[2], 0.4, 1e-6);
    EXPECT_EQ(planes[1].Spot_1 + planes[1].Spot_2 + planes[3].Spot_1 + planes[3].Spot_2, 0);
    EXPECT_EQ(planes[4].Spot_1, 0);
    EXPECT_GT(planes[4].Spot_2, 0);
    for (int i = 0; i < state.N_REFL_3D; ++i) {
        const auto& p = state.POINTS_3D[std::size_t(i)];
        const bool inside = std::fabs(p[0]) <= 0.5f;
        EXPECT_EQ(state.POINT_VISIBLE[std::size_t(i)], inside) << p[0];
    }

    // A rotation turns the spots, the box test keeps the unturned positions.
    const Matrix3 quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const auto visible = state.POINT_VISIBLE;
    GEN_CARTESIAN_ED(planes, 5, 1.0f, quarter);
    EXPECT_EQ(state.POINT_VISIBLE, visible);
    EXPECT_NEAR(state.POINTS_3D[std::size_t(planes[0].Spot_1 - 1)][1], 0.25, 1e-6);

    // No selected plane, a count beyond the table, dmin not positive: no spots, no failure.
    for (auto& p : planes) p.Selected = false;
    GEN_CARTESIAN_ED(planes, 5, 1.0f);
    EXPECT_EQ(state.N_REFL_3D, 0);
    planes[0].Selected = true;
    GEN_CARTESIAN_ED(planes, 1000, 0.0f);
    EXPECT_EQ(state.N_REFL_3D, 0);
    EXPECT_TRUE(state.POINTS_3D.empty());
}

// Angle sets to scattering vectors, checked against the vector built here from the definition
// k_f - k_i of each geometry; box test and rotation as for the other spots.
TEST_F(HalbusSpotLists, AngleSetsToSpots) {
    Halbus_State& state = Shared_State();
    state.WAVELENGTH = 1.0f;
    state.DET_DISTANCE = 100.0f;
    state.XYZ_LIMITS = {{{-1.0f, 0.0f}, {-1.0f, 1.0f}, {-1.0f, 1.0f}}};
    struct Case {
        int geometry;
        std::array<float, 7> angles;  // G, nu, omega, chi, phi, x, z
        D3 q;                         // the expected scattering vector
    };
    const double s10 = std::sin(10 * Deg), c10 = std::cos(10 * Deg);
    const double s20 = std::sin(20 * Deg), c20 = std::cos(20 * Deg);
    // Rz(20) ki = (-sin 20, cos 20, 0); minus ki: (-sin 20, cos 20 - 1, 0); omega 10 turns it back.
    const D3 lab{-s20, c20 - 1, 0};
    const D3 bisect{lab[0] * c10 + lab[1] * s10, -lab[0] * s10 + lab[1] * c10, 0};
    const double norm = std::sqrt(3.0 * 3.0 + 100.0 * 100.0 + 4.0 * 4.0);
    const Case cases[] = {
        {0, {0, 0, 10, 0, 0, 0, 0}, bisect},
        {1, {20, 0, 10, 0, 0, 0, 0}, bisect},
        {3, {15, 5, 0, 0, 0, 0, 0}, lab},
        {4, {0, 0, 0, 0, 0, 3, 4}, {3 / norm, 100 / norm - 1, 4 / norm}},
        {5, {0, 0, 0, 0, 0, 3, 4}, {3 / norm, 100 / norm - 1, 4 / norm}},
        {2, {0, 0, 0, 90, 0, 3, 4}, {-4 / norm, 100 / norm - 1, 3 / norm}},
    };
    state.ANGLE_RECORDS.clear();
    for (const Case& c : cases) {
        std::array<float, 10> record{};
        std::copy(c.angles.begin(), c.angles.end(), record.begin());
        state.ANGLE_RECORDS.push_back(record);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        state.GEOMETRY = cases[i].geometry;
        state.N_ANGLE_REFL = int(i) + 1;
        REFLEC_ANG_3D();
        const auto& a = state.ANGLE_RECORDS[i];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[std::size_t(7 + c)], cases[i].q[std::size_t(c)], 2e-5) << i << c;
    }
    // Bisecting, omega 10, wavelength 1: length 2 sin 10, along -X.
    EXPECT_NEAR(std::hypot(bisect[0], bisect[1]), 2 * s10, 1e-12);
    EXPECT_NEAR(bisect[1], 0.0, 1e-12);

    state.GEOMETRY = 0;
    state.ANGLE_RECORDS.assign(3, {});
    state.ANGLE_RECORDS[0][2] = 10.0f;
    state.ANGLE_RECORDS[1][2] = -10.0f;  // along +X: beyond the box maximum 0
    state.N_ANGLE_REFL = 3;
    state.HKL_OBS.NRef = 1;
    state.HKL_OBS.Ref.resize(1);
    const Matrix3 quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    REFLEC_ANG_3D(quarter);
    ASSERT_EQ(state.N_REFL_3D, 3);
    EXPECT_EQ(state.HKL_OBS.NRef, 1);
    EXPECT_TRUE(state.POINT_VISIBLE[0]);
    EXPECT_FALSE(state.POINT_VISIBLE[1]);
    EXPECT_TRUE(state.POINT_VISIBLE[2]);  // the zero vector at the box maximum 0
    EXPECT_FLOAT_EQ(state.POINTS_3D[0][3], 100.0f);
    EXPECT_NEAR(state.POINTS_3D[0][1], -2 * s10, 1e-5);  // -X turned by a quarter: -Y
    EXPECT_NEAR(state.POINTS_3D[0][4], 1 / (2 * s10), 1e-3);
    EXPECT_FLOAT_EQ(state.POINTS_3D[2][4], 0.0f);
    for (const auto& p : state.POINT_INDICES) EXPECT_EQ(p, (std::array<int, 3>{0, 0, 0}));

    // A count beyond the records held reads only those held.
    state.N_ANGLE_REFL = 50;
    REFLEC_ANG_3D();
    EXPECT_EQ(state.N_REFL_3D, 3);

    // A wavelength that is not positive computes no vectors: the records keep theirs.
    const auto kept = state.ANGLE_RECORDS[0];
    state.WAVELENGTH = 0.0f;
    REFLEC_ANG_3D();
    EXPECT_EQ(state.ANGLE_RECORDS[0], kept);
    for (const auto& p : state.POINTS_3D)
        for (const float x : p) EXPECT_TRUE(std::isfinite(x));
    state.WAVELENGTH = Default_Wavelength;
}

}  // namespace
