// The cell search: spots of a known cell, computed here from its parameters, turned and with a
// little noise, are indexed back to that cell (reduced cells compared through the library's
// Niggli reduction); electron-diffraction planes get their basis indices and zone axes; planes
// without spot numbers and a search without planes are refused; the bucketed pair search
// lists the same vectors and groups as comparing every pair; and the search returns what its
// report prints, printing nothing itself.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <algorithm>
#include <iomanip>
#include <numeric>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_niggli.hpp"
#include "library/messages/messages.hpp"
#include "reciprocal_test_cells.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using halbus_test::D3;
using halbus_test::Test_Cell;
using namespace Halbus;

constexpr double Deg = M_PI / 180.0;

// A rotation from three angles (x, then y, then z), so that no axis of the cell is along a
// Cartesian axis.
std::array<D3, 3> Turn(double ax, double ay, double az) {
    const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                 sz = std::sin(az);
    const std::array<D3, 3> rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const std::array<D3, 3> ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    const std::array<D3, 3> rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    auto mul = [](const std::array<D3, 3>& a, const std::array<D3, 3>& b) {
        std::array<D3, 3> c{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
        return c;
    };
    return mul(rz, mul(ry, rx));
}

// Every lattice point of the cell within radius, turned, with uniform noise of +-noise per
// component, as the spots of the 3D set.
void Make_Spots(const Test_Cell& cell, double radius, double noise, unsigned seed) {
    Halbus_State& state = Shared_State();
    const auto turn = Turn(0.31, -0.77, 1.23);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    state.POINTS_3D.clear();
    const int reach = int(std::ceil(radius * *std::max_element(cell.p.begin(), cell.p.begin() + 3))) + 1;
    for (int h = -reach; h <= reach; ++h)
        for (int k = -reach; k <= reach; ++k)
            for (int l = -reach; l <= reach; ++l) {
                if (!(h || k || l) || cell.Length(h, k, l) > radius) continue;
                const D3 v = cell.Vector(h, k, l);
                std::array<float, 5> p{};
                for (int i = 0; i < 3; ++i)
                    p[std::size_t(i)] = float(turn[i][0] * v[0] + turn[i][1] * v[1] + turn[i][2] * v[2] + jitter(random));
                state.POINTS_3D.push_back(p);
            }
    state.N_REFL_3D = int(state.POINTS_3D.size());
    state.POINT_VISIBLE.assign(state.POINTS_3D.size(), true);
    state.POINT_INDICES.assign(state.POINTS_3D.size(), {});
}

std::array<float, 6> Niggli(std::array<float, 6> p) {
    LTMD_Unit_Cell::Reduce_Cell_Niggli(p);
    EXPECT_FALSE(LTMD_Unit_Cell::Cell_Error_Flag) << LTMD_Unit_Cell::Cell_Error_Message;
    return p;
}

// Two reduced cells agree: lengths within 0.5 per cent, angles within 0.6 degrees (taken up to
// the supplement, as a cell near 90 degrees may reduce to either side).
void Expect_Same_Reduced_Cell(const std::array<float, 6>& found, const std::array<float, 6>& expected) {
    const auto a = Niggli(found), b = Niggli(expected);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[std::size_t(i)], b[std::size_t(i)], 0.005 * b[std::size_t(i)]) << i;
    for (int i = 3; i < 6; ++i) {
        const double d = std::fabs(a[std::size_t(i)] - b[std::size_t(i)]);
        const double s = std::fabs(a[std::size_t(i)] + b[std::size_t(i)] - 180.0);
        EXPECT_LT(std::min(d, s), 0.6) << i << ": " << a[std::size_t(i)] << " against " << b[std::size_t(i)];
    }
}

std::array<float, 6> Parameters(const LTMD_Unit_Cell::Cell_Type& cell) {
    return {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
}

double Metric(const LTMD_Unit_Cell::Cell_Type& cell, const std::array<int, 3>& u, const std::array<int, 3>& v) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += u[std::size_t(i)] * double(cell.GR[std::size_t(i)][std::size_t(j)]) * v[std::size_t(j)];
    return s;
}

class HalbusCellSearch : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Messages::Headless_Screen_Unit = 0;
        Shared_State().ED_DATA = false;
        Shared_State().N_ED_PLANES = 0;
        Shared_State().N_CELLS = 1;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({10, 11, 12}, {90, 90, 90}, Shared_State().CELLS[0]);
    }
};

// The key test: the spots of a known cell are indexed back to it, every spot gets indices whose
// metric in the found cell reproduces the spot's scalar products, and the found cell is cell 1.
TEST_F(HalbusCellSearch, SpotsOfAKnownCellAreIndexedBackToIt) {
    Halbus_State& state = Shared_State();
    const std::array<std::array<double, 6>, 3> cells{{{5.2, 7.1, 9.3, 90.0, 115.0, 90.0},
                                                      {5.1, 6.3, 7.7, 78.0, 85.0, 96.0},
                                                      {4.3, 6.2, 8.9, 90.0, 90.0, 90.0}}};
    for (const auto& p : cells) {
        const Test_Cell cell(p);
        state.DMIN = 2.5f;  // vectors up to 0.4 per angstrom
        Make_Spots(cell, 0.45, 0.0005, 7);
        ASSERT_GT(state.N_REFL_3D, 40);
        bool ok = false;
        SEARCH_SHORTEST_VECTORS(ok);
        ASSERT_TRUE(ok) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_GE(state.N_CELLS, 1);
        Expect_Same_Reduced_Cell(Parameters(state.CELLS[0]), {float(p[0]), float(p[1]), float(p[2]), float(p[3]),
                                                         float(p[4]), float(p[5])});
        double worst = 0;
        for (std::size_t i = 0; i < std::size_t(state.N_REFL_3D); ++i) {
            const auto& h = state.POINT_INDICES[i];
            EXPECT_NE(h, (std::array<int, 3>{0, 0, 0}));
            for (std::size_t j = i; j < std::size_t(state.N_REFL_3D); j += 7) {
                const auto& a = state.POINTS_3D[i];
                const auto& b = state.POINTS_3D[j];
                const double dot = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
                worst = std::max(worst, std::fabs(Metric(state.CELLS[0], h, state.POINT_INDICES[j]) - dot));
            }
        }
        EXPECT_LT(worst, 2e-3) << p[0];
    }
}

// Lattices with one long axis: at the search's 5-degree tolerance directions near a twofold
// axis count as twofold axes, and their set is no lattice symmetry; the search still finds the
// cell (every lattice point to 2 A, no noise) and its lattice: orthorhombic, tetragonal and
// monoclinic as a lattice-symmetry analysis gives them at zero deviation.
TEST_F(HalbusCellSearch, CellsWithOneLongAxisAreFoundWithTheirLattice) {
    Halbus_State& state = Shared_State();
    const struct {
        std::array<double, 6> p;
        const char* system;
    } rows[] = {
        {{4.0, 5.0, 25.0, 90.0, 90.0, 90.0}, "Orthorhombic"},
        {{4.0, 5.0, 60.0, 90.0, 90.0, 90.0}, "Orthorhombic"},
        {{3.9, 3.9, 30.0, 90.0, 90.0, 90.0}, "Tetragonal"},
        {{5.4, 7.7, 32.0, 90.0, 97.0, 90.0}, "Monoclinic"},
    };
    for (const auto& row : rows) {
        const Test_Cell cell(row.p);
        state.DMIN = 2.0f;
        Make_Spots(cell, 0.5, 0.0, 11);
        bool ok = false;
        SEARCH_SHORTEST_VECTORS(ok);
        ASSERT_TRUE(ok) << row.p[2];
        Expect_Same_Reduced_Cell(Parameters(state.CELLS[0]), {float(row.p[0]), float(row.p[1]), float(row.p[2]),
                                                         float(row.p[3]), float(row.p[4]), float(row.p[5])});
        const Cell_Search_Result result = Search_Cell();
        ASSERT_FALSE(result.Cells.empty());
        EXPECT_NE(result.Cells[0].Type.find(row.system), std::string::npos) << row.p[2] << ": " << result.Cells[0].Type;
    }
}

// Electron-diffraction planes of an orthorhombic cell, all about a* (the tilt axis): the search
// finds the cell, gives each plane the indices of its basis spots and its zone axis, and leaves
// a plane without spot numbers as it was.
TEST_F(HalbusCellSearch, ElectronDiffractionPlanesGetBasisIndicesAndZoneAxes) {
    Halbus_State& state = Shared_State();
    const double as = 0.25, bs = 0.2, cs = 1.0 / 6.0;
    state.ED_DATA = true;
    state.N_ED_PLANES = 4;
    state.ED_PLANES = {};
    // The search takes its longest vector from the last plane (of the first ten): b* + c*.
    state.ED_PLANES[0] = {float(as), float(bs), 90.0f, 0.0f, {}, {}, 'P', true, 0, 0};
    state.ED_PLANES[1] = {float(as), float(cs), 90.0f, 90.0f, {}, {}, 'P', true, 0, 0};
    state.ED_PLANES[2] = {float(as), float(bs), 90.0f, 45.0f, {9, 9, 9}, {9, 9, 9}, 'P', false, 0, 0};
    state.ED_PLANES[3] = {float(as), float(std::hypot(bs, cs)), 90.0f, float(std::atan2(cs, bs) / Deg), {}, {}, 'P', true, 0, 0};
    state.ED_ZONE_AXES[2] = {9, 9, 9};
    for (auto& axis : state.XYZ_LIMITS) axis = {-2.0f, 2.0f};
    state.DMIN = 1.0f;
    GEN_CARTESIAN_ED(state.ED_PLANES, state.N_ED_PLANES, state.DMIN);
    ASSERT_GT(state.N_REFL_3D, 0);
    bool ok = false;
    SEARCH_SHORTEST_VECTORS(ok);
    ASSERT_TRUE(ok);
    Expect_Same_Reduced_Cell(Parameters(state.CELLS[0]), {4, 5, 6, 90, 90, 90});
    for (int p : {0, 1, 3}) {
        const auto& plane = state.ED_PLANES[std::size_t(p)];
        EXPECT_EQ(plane.Basis_Indices_1, state.POINT_INDICES[std::size_t(plane.Spot_1 - 1)]);
        EXPECT_EQ(plane.Basis_Indices_2, state.POINT_INDICES[std::size_t(plane.Spot_2 - 1)]);
        EXPECT_NEAR(std::sqrt(Metric(state.CELLS[0], plane.Basis_Indices_1, plane.Basis_Indices_1)), plane.U1_Module, 1e-3);
        EXPECT_NEAR(std::sqrt(Metric(state.CELLS[0], plane.Basis_Indices_2, plane.Basis_Indices_2)), plane.U2_Module, 1e-3);
        const auto& u = plane.Basis_Indices_1;
        const auto& v = plane.Basis_Indices_2;
        const std::array<int, 3> cross{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const auto& z = state.ED_ZONE_AXES[std::size_t(p)];
        // The zone axis is the cross product without common factors: a positive multiple of z.
        int factor = 0;
        for (int i = 0; i < 3; ++i)
            if (z[std::size_t(i)] != 0) factor = cross[std::size_t(i)] / z[std::size_t(i)];
        ASSERT_GT(factor, 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cross[std::size_t(i)], factor * z[std::size_t(i)]);
        EXPECT_EQ(std::gcd(std::gcd(std::abs(z[0]), std::abs(z[1])), std::abs(z[2])), 1);
    }
    EXPECT_EQ(state.ED_PLANES[2].Basis_Indices_1, (std::array<int, 3>{9, 9, 9}));
    EXPECT_EQ(state.ED_ZONE_AXES[2], (std::array<int, 3>{9, 9, 9}));

    // Spot numbers beyond the spots held are refused in the same way.
    state.ED_PLANES[0].Spot_2 = state.N_REFL_3D + 5;
    state.ED_PLANES[0].Basis_Indices_1 = {7, 7, 7};
    SEARCH_SHORTEST_VECTORS(ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(state.ED_PLANES[0].Basis_Indices_1, (std::array<int, 3>{7, 7, 7}));
}

// Searches that cannot find a cell: spots on one line, no spots, electron-diffraction data
// without a plane. Nothing changes and the result is false.
TEST_F(HalbusCellSearch, SearchesWithoutACellChangeNothing) {
    Halbus_State& state = Shared_State();
    state.DMIN = 1.0f;
    struct Case {
        const char* name;
        std::vector<std::array<float, 5>> spots;
        bool ed;
    };
    std::vector<std::array<float, 5>> line;
    for (int i = 1; i <= 8; ++i) line.push_back({0.1f * float(i), 0.05f * float(i), 0.0f, 0, 0});
    const std::vector<std::array<float, 5>> lattice = [&state] {
        Make_Spots(Test_Cell({4, 5, 6, 90, 90, 90}), 0.5, 0.0, 1);
        return state.POINTS_3D;
    }();
    const Case cases[] = {{"one line", line, false}, {"no spots", {}, false}, {"no plane", lattice, true}};
    for (const Case& c : cases) {
        state.POINTS_3D = c.spots;
        state.N_REFL_3D = int(c.spots.size());
        state.POINT_VISIBLE.assign(c.spots.size(), true);
        state.POINT_INDICES.assign(c.spots.size(), {3, 3, 3});
        state.ED_DATA = c.ed;
        state.N_ED_PLANES = 0;
        const auto before = Parameters(state.CELLS[0]);
        bool ok = true;
        SEARCH_SHORTEST_VECTORS(ok);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(Parameters(state.CELLS[0]), before) << c.name;
        for (const auto& h : state.POINT_INDICES) EXPECT_EQ(h, (std::array<int, 3>{3, 3, 3})) << c.name;
    }
}

// The grouping the search reports (vector count, groups, averaged representatives) against a
// direct transcription that compares every pair of spots and every vector with every
// representative.
TEST_F(HalbusCellSearch, BucketedPairSearchMatchesTheFullComparison) {
    Halbus_State& state = Shared_State();
    const Test_Cell cell({5.1, 6.3, 7.7, 78.0, 85.0, 96.0});
    state.DMIN = 3.0f;
    Make_Spots(cell, 0.42, 0.002, 11);
    state.POINT_VISIBLE[3] = false;
    state.POINT_VISIBLE[10] = false;
    const float rmax = 1.0f / state.DMIN;

    struct V {
        float x, y, z, length;
        long long order;
    };
    std::vector<V> list;
    const long long n = state.N_REFL_3D;
    auto add = [&](float x, float y, float z, long long order) {
        const float length = std::sqrt(x * x + y * y + z * z);
        if (length >= 0.008f && length <= rmax) list.push_back({x, y, z, length, order});
    };
    for (int i = 0; i < state.N_REFL_3D; ++i)
        if (state.POINT_VISIBLE[std::size_t(i)]) add(state.POINTS_3D[std::size_t(i)][0], state.POINTS_3D[std::size_t(i)][1], state.POINTS_3D[std::size_t(i)][2], i);
    for (int i = 0; i < state.N_REFL_3D; ++i)
        for (int j = i + 1; j < state.N_REFL_3D; ++j) {
            if (!state.POINT_VISIBLE[std::size_t(i)] || !state.POINT_VISIBLE[std::size_t(j)]) continue;
            const auto& a = state.POINTS_3D[std::size_t(i)];
            const auto& b = state.POINTS_3D[std::size_t(j)];
            add(a[0] - b[0], a[1] - b[1], a[2] - b[2], n + i * n + j);
        }
    std::stable_sort(list.begin(), list.end(), [](const V& a, const V& b) {
        return a.length != b.length ? a.length < b.length : a.order < b.order;
    });
    const int count = int(list.size());
    std::vector<int> mark(list.size(), 0);
    std::vector<int> reps;
    for (int i = 0; i < count; ++i) {
        if (mark[std::size_t(i)] == 0) mark[std::size_t(i)] = i + 1;
        if (std::abs(mark[std::size_t(i)]) != i + 1) continue;
        reps.push_back(i);
        const V& a = list[std::size_t(i)];
        for (int j = i + 1; j < count; ++j) {
            if (mark[std::size_t(j)] != 0) continue;
            const V& b = list[std::size_t(j)];
            const float c = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / (a.length * b.length), -1.0f, 1.0f);
            const float angle = float(std::acos(double(c)) * 57.29577951308232);
            if (angle < 5.0f) mark[std::size_t(j)] = i + 1;
            else if (angle > 175.0f) mark[std::size_t(j)] = -(i + 1);
        }
    }
    std::ostringstream expected;
    expected << " => Number of spot + inter-spot vectors: " << std::setw(6) << count << "\n";
    expected << " => There are " << std::setw(6) << reps.size() << " non-parallel vectors\n";
    std::vector<std::array<double, 5>> groups;  // members, length, vector
    for (std::size_t g = 0; g < reps.size(); ++g) {
        const int r = reps[g];
        double sx = 0, sy = 0, sz = 0, sl = 0;
        int m = 0;
        for (int j = 0; j < count; ++j) {
            if (std::abs(mark[std::size_t(j)]) != r + 1) continue;
            const V& v = list[std::size_t(j)];
            if (!(std::fabs(v.length - list[std::size_t(r)].length) < 0.008f)) continue;
            const double s = mark[std::size_t(j)] > 0 ? 1 : -1;
            sx += s * v.x, sy += s * v.y, sz += s * v.z, sl += v.length, ++m;
        }
        groups.push_back({double(m), sl / m, sx / m, sy / m, sz / m});
    }

    testing::internal::CaptureStdout();
    bool ok = false;
    SEARCH_SHORTEST_VECTORS(ok);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GT(reps.size(), 10u);
    ASSERT_EQ(out.substr(0, expected.str().size()), expected.str());
    // One line per group: number, members, averaged length and vector (the sums are single
    // precision in the search, so the last printed digit may differ).
    std::istringstream lines(out.substr(expected.str().size()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        for (char& ch : line)
            if (ch == ':' || ch == '[' || ch == ']') ch = ' ';
        std::istringstream fields(line);
        double number = 0, members = 0, length = 0, x = 0, y = 0, z = 0;
        fields >> number >> members >> length >> x >> y >> z;
        EXPECT_EQ(number, double(g + 1));
        EXPECT_EQ(members, groups[g][0]) << g;
        EXPECT_NEAR(length, groups[g][1], 2e-4) << g;
        EXPECT_NEAR(x, groups[g][2], 2e-4) << g;
        EXPECT_NEAR(y, groups[g][3], 2e-4) << g;
        EXPECT_NEAR(z, groups[g][4], 2e-4) << g;
    }
    EXPECT_TRUE(ok);
}

// Three spots along orthogonal axes: the spots and their three differences point six ways, and
// the longest difference, parallel to no shorter vector, is a direction of its own too.
TEST_F(HalbusCellSearch, TheLongestVectorOpensAGroupOfItsOwn) {
    Halbus_State& state = Shared_State();
    state.DMIN = 1.0f;
    state.POINTS_3D = {{0.10f, 0, 0, 0, 0}, {0, 0.12f, 0, 0, 0}, {0, 0, 0.15f, 0, 0}};
    state.N_REFL_3D = 3;
    state.POINT_VISIBLE.assign(3, true);
    state.POINT_INDICES.assign(3, {});
    const Cell_Search_Result result = Search_Cell();
    EXPECT_EQ(result.Vector_Count, 6);
    ASSERT_EQ(result.Groups.size(), 6u);
    const auto& last = result.Groups.back();
    EXPECT_NEAR(last.Length, std::sqrt(0.12f * 0.12f + 0.15f * 0.15f), 1e-5f);
}

// The search prints nothing and returns what its report lists: the report printed from the
// result is what SEARCH_SHORTEST_VECTORS prints, the cells come by ascending agreement factor
// and the first is the one installed as cell 1.
TEST_F(HalbusCellSearch, TheSearchReturnsWhatItsReportPrints) {
    Halbus_State& state = Shared_State();
    struct Case {
        const char* name;
        bool ed;
        bool found;
    };
    for (const Case c : {Case{"spots of a triclinic cell", false, true}, Case{"no plane", true, false}}) {
        state.DMIN = 2.5f;
        Make_Spots(Test_Cell({5.1, 6.3, 7.7, 78.0, 85.0, 96.0}), 0.45, 0.0005, 7);
        state.ED_DATA = c.ed;
        state.N_ED_PLANES = 0;
        testing::internal::CaptureStdout();
        bool ok = !c.found;
        SEARCH_SHORTEST_VECTORS(ok);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.found) << c.name;

        testing::internal::CaptureStdout();
        const Cell_Search_Result result = Search_Cell();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        testing::internal::CaptureStdout();
        Print_Cell_Search(result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), printed) << c.name;

        EXPECT_EQ(result.Ok, c.found) << c.name;
        EXPECT_EQ(result.No_Ed_Plane, c.ed) << c.name;
        EXPECT_EQ(result.Cells.empty(), !c.found) << c.name;
        for (std::size_t n = 1; n < result.Cells.size(); ++n) EXPECT_LE(result.Cells[n - 1].R, result.Cells[n].R);
        if (!c.found) continue;
        EXPECT_GT(result.Vector_Count, 0);
        EXPECT_GE(result.Candidate_Count, int(result.Cells.size()));
        const auto installed = Parameters(state.CELLS[0]);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(result.Cells[0].Cell[i], installed[i], 1e-4f) << i;
    }
}

// The 3D set of a structure given alone (monoclinic 7.1 x 8.2 x 9.3 A, beta 100, d-min 0.5): the
// generated list holds 141384 spots and about 9e8 vectors up to 1/d-min, far more than memory
// holds. The search lists only the shortest vectors (at most 2000000: the bound on its work),
// says so, and still finds the cell.
TEST_F(HalbusCellSearch, ALargeSetIsSearchedOnItsShortestVectors) {
    Halbus_State& state = Shared_State();
    const std::array<double, 6> p{7.1, 8.2, 9.3, 90.0, 100.0, 90.0};
    state.DMIN = 0.5f;
    Make_Spots(Test_Cell(p), 4.0, 0.0, 3);
    ASSERT_GT(state.N_REFL_3D, 140000);
    const Cell_Search_Result result = Search_Cell();
    ASSERT_TRUE(result.Ok);
    EXPECT_FALSE(result.Out_Of_Memory);
    EXPECT_TRUE(result.Vectors_Cut);
    EXPECT_GT(result.Vector_Count, 100000);
    EXPECT_LE(result.Vector_Count, 2000000);
    EXPECT_GT(result.Length_Limit, 0.1f);
    EXPECT_LT(result.Length_Limit, 2.0f);
    EXPECT_FLOAT_EQ(result.Full_Length_Limit, 2.0f);
    for (const auto& g : result.Groups) EXPECT_LE(g.Length, result.Length_Limit + 1e-6f);
    Expect_Same_Reduced_Cell(Parameters(state.CELLS[0]), {7.1f, 8.2f, 9.3f, 90.0f, 100.0f, 90.0f});

    testing::internal::CaptureStdout();
    Print_Cell_Search(result);
    const std::string printed = testing::internal::GetCapturedStdout();
    char line[160];
    std::snprintf(line, sizeof line,
                  " => Too many spot + inter-spot vectors up to 2.0000: only the %d shortest, up to %.4f, are used\n",
                  result.Vector_Count, double(result.Length_Limit));
    EXPECT_EQ(printed.substr(0, std::string(line).size()), line);
}

// A search that cannot have the memory for its lists (the address space of a child process held
// a little above what it uses) ends with a result that says so; the program goes on and the
// cell and the spots' indices stay as they were.
TEST_F(HalbusCellSearch, ASearchOutOfMemoryEndsWithThatResult) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#else
    Halbus_State& state = Shared_State();
    state.DMIN = 0.5f;
    Make_Spots(Test_Cell({7.1, 8.2, 9.3, 90.0, 100.0, 90.0}), 4.0, 0.0, 3);
    state.POINT_INDICES.assign(state.POINTS_3D.size(), {3, 3, 3});
    const auto before = Parameters(state.CELLS[0]);
    GTEST_FLAG_SET(death_test_style, "fast");
    // In the child: the address space held to 16 MB above what is in use; 0 when the search
    // reports the lack of memory and has changed nothing.
    const auto search_with_little_memory = [&before] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t used = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
        const rlimit limit{used + (rlim_t(16) << 20), used + (rlim_t(16) << 20)};
        setrlimit(RLIMIT_AS, &limit);
        const Cell_Search_Result result = Search_Cell();
        bool same = Parameters(Shared_State().CELLS[0]) == before;
        for (const auto& h : Shared_State().POINT_INDICES) same = same && h == std::array<int, 3>{3, 3, 3};
        return result.Out_Of_Memory && !result.Ok && same ? 0 : 1;
    };
    EXPECT_EXIT(std::_Exit(search_with_little_memory()), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
