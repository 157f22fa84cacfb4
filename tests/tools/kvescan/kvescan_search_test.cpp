// kvescan's search: metric, parent bounds and lattice conditions against an independent model,
// the matching, R factor and ranking rules, and whole searches that must find a known k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/tools/kvescan/kvescan_test_support.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

using namespace kvescan_test;

class Kvescan_Search : public testing::Test {
protected:
    test_support::Scratch_Directory dir{"kvescan_search", true};
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(Kvescan_Metric, DstarAgreesWithTheCartesianReciprocalBasis) {
    const std::array<float, 6> cell{5.1f, 6.3f, 7.4f, 78.0f, 96.0f, 105.0f};
    Kvescan::Reciprocal_Metric g;
    ASSERT_TRUE(Kvescan::Compute_Reciprocal_Metric(cell, g));
    const Oracle_Cell oracle = Make_Oracle_Cell(5.1, 6.3, 7.4, 78, 96, 105);
    EXPECT_NEAR(g.Volume, oracle.volume, 1e-4 * oracle.volume);
    for (const Vec3& v : std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, -2, 3}, {-0.3, 2.7, -1.25}, {4, 4, -4}})
        EXPECT_NEAR(Kvescan::Metric_Dstar(g, float(v[0]), float(v[1]), float(v[2])), Oracle_Dstar(oracle, v[0], v[1], v[2]),
                    2e-6 * (1 + Oracle_Dstar(oracle, v[0], v[1], v[2])));
    // No volume: angles that do not close.
    EXPECT_FALSE(Kvescan::Compute_Reciprocal_Metric({5, 5, 5, 60, 60, 150}, g));
}

TEST(Kvescan_Parents, LatticeConditionsAreThoseOfTheCentringTranslations) {
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        SCOPED_TRACE(code);
        for (int h = -4; h <= 4; ++h)
            for (int k = -4; k <= 4; ++k)
                for (int l = -4; l <= 4; ++l)
                    EXPECT_EQ(Kvescan::Lattice_Allows(code, h, k, l), Oracle_Allowed(code, h, k, l)) << h << k << l;
    }
}

// Every parent H whose satellite H - k lies within reach of the largest observation has its
// indices inside the bounds, in oblique cells too; and the bounds are needed: the projection
// of the d* sphere on the reciprocal axes (L / |a*|) or the plain L a leave such parents out.
TEST(Kvescan_Parents, BoundsHoldEveryParentThatCanMatch) {
    struct Case {
        const char* what;
        std::array<double, 6> cell;
        Vec3 k;
        double limit;
        bool beyond_projection;  // some needed |h|, |k| or |l| exceeds L / |a*| (and so on)
        bool beyond_length;      // some needed index exceeds L times the axis length
    };
    const std::vector<Case> cases = {
        {"orthorhombic", {4.0, 5.0, 6.0, 90, 90, 90}, {0.9, 0.0, 0.3}, 0.54, true, true},
        {"monoclinic", {10.0, 6.0, 7.0, 90, 118, 90}, {0.0, 0.0, 0.0}, 0.45, true, false},
        {"monoclinic with k", {10.0, 6.0, 7.0, 90, 118, 90}, {0.3, 0.0, 0.25}, 0.45, true, false},
        {"triclinic", {5.1, 6.3, 7.4, 78, 96, 105}, {0.15, 0.35, 0.45}, 0.6, true, true},
        {"hexagonal", {4.0, 4.0, 9.0, 90, 90, 120}, {0.3, 0.3, 0.0}, 0.7, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& p = c.cell;
        const std::array<float, 6> cell{float(p[0]), float(p[1]), float(p[2]), float(p[3]), float(p[4]), float(p[5])};
        const std::array<float, 3> extent{float(std::fabs(c.k[0])), float(std::fabs(c.k[1])), float(std::fabs(c.k[2]))};
        const std::array<int, 3> bounds = Kvescan::Parent_Index_Bounds(cell, float(c.limit), extent);
        const Oracle_Cell oracle = Make_Oracle_Cell(p[0], p[1], p[2], p[3], p[4], p[5]);
        std::array<int, 3> needed{};
        for (int h = -25; h <= 25; ++h)
            for (int k = -25; k <= 25; ++k)
                for (int l = -25; l <= 25; ++l) {
                    if (Oracle_Dstar(oracle, h - c.k[0], k - c.k[1], l - c.k[2]) > c.limit) continue;
                    needed = {std::max(needed[0], std::abs(h)), std::max(needed[1], std::abs(k)),
                              std::max(needed[2], std::abs(l))};
                }
        bool beyond_projection = false, beyond_length = false;
        for (std::size_t a = 0; a < 3; ++a) {
            EXPECT_LE(needed[a], bounds[a]) << "axis " << a;
            const double reciprocal_length = std::sqrt(Dot(oracle.reciprocal[a], oracle.reciprocal[a]));
            beyond_projection |= needed[a] > int(c.limit / reciprocal_length);
            beyond_length |= needed[a] > int(c.limit * p[a]);
        }
        EXPECT_EQ(beyond_projection, c.beyond_projection);
        EXPECT_EQ(beyond_length, c.beyond_length);
    }
}

TEST(Kvescan_Parents, GenerationOrderCountAndCapacity) {
    for (int code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(Kvescan::Generate_Parent_Reflections({2, 1, 3}, code));
        std::vector<std::array<int, 3>> expected;
        for (int h = -2; h <= 2; ++h)
            for (int k = -1; k <= 1; ++k)
                for (int l = -3; l <= 3; ++l)
                    if (Oracle_Allowed(code, h, k, l)) expected.push_back({h, k, l});
        EXPECT_EQ(Kvescan::State().Parent_List.Num_Parents, int(expected.size()));
        EXPECT_EQ(Kvescan::State().Parent_List.Parent_Hkl, expected);
    }
    // 41^3 primitive parents do not fit; 36^3 = 46656 do.
    EXPECT_FALSE(Kvescan::Generate_Parent_Reflections({20, 20, 20}, 1));
    EXPECT_EQ(Kvescan::State().Parent_List.Num_Parents, Kvescan::Max_Parents);
    EXPECT_TRUE(Kvescan::Generate_Parent_Reflections({17, 17, 17}, 1));
    EXPECT_EQ(Kvescan::State().Parent_List.Num_Parents, 35 * 35 * 35);
}

TEST(Kvescan_Matching, CandidatesWithinTheErrorAndTheRFactor) {
    Kvescan::State().Satellite_List = {};
    Kvescan::State().Satellite_List.Num_Observations = 2;
    Kvescan::State().Satellite_List.Dstar_Obs[0] = 0.25f;
    Kvescan::State().Satellite_List.Dstar_Error[0] = 0.25f;  // 0.5 and 0.0 are on the edge: inside
    Kvescan::State().Satellite_List.Dstar_Obs[1] = 0.508f;
    Kvescan::State().Satellite_List.Dstar_Error[1] = 0.004f;
    Kvescan::State().Calc_Dstar = {0.5f, 0.3f, 0.505f, 0.0f, 0.9f, 0.51f};
    ASSERT_TRUE(Kvescan::Index_Observed_Satellites(6, 2));
    EXPECT_EQ(Kvescan::State().Match_Count[0], 3);
    EXPECT_EQ((std::vector<int>(Kvescan::State().Match_Index[0].begin(), Kvescan::State().Match_Index[0].begin() + 3)),
              (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(Kvescan::State().Match_Count[1], 2);
    // Closest of each: 0.05 / 0.25 and 0.002 / 0.508, summed, not averaged.
    EXPECT_NEAR(Kvescan::Satellite_R_Factor(2), 100 * (0.05 / 0.25 + 0.002 / 0.508), 1e-4);
    // An observation without a candidate stops the indexing; counts and observations of 0.
    EXPECT_FALSE(Kvescan::Index_Observed_Satellites(2, 2));
    EXPECT_TRUE(Kvescan::Index_Observed_Satellites(6, 0));
    EXPECT_FALSE(Kvescan::Index_Observed_Satellites(0, 2));
    EXPECT_EQ(Kvescan::Satellite_R_Factor(0), 0.0f);
    // At most 24 candidates per observation, the first in candidate order.
    Kvescan::State().Calc_Dstar.assign(30, 0.25f);
    ASSERT_TRUE(Kvescan::Index_Observed_Satellites(30, 1));
    EXPECT_EQ(Kvescan::State().Match_Count[0], Kvescan::Max_Candidates);
    EXPECT_EQ(Kvescan::State().Match_Index[0][23], 23);
}

TEST(Kvescan_Ranking, TiesAndPlaces) {
    auto reset = [](int n) {
        Kvescan::State().Best_List = {};
        Kvescan::State().Best_List.Best_K.assign(std::size_t(n), {0, 0, 0});
        Kvescan::State().Best_List.Best_R.assign(std::size_t(n), 30.0f);
        Kvescan::State().Calc_Dstar.assign(4, 0.0f);
        Kvescan::State().Best_List.Best_Calc_Dstar.assign(4, 0.0f);
    };
    auto kx = [](std::size_t m) { return Kvescan::State().Best_List.Best_K[m][0]; };
    using K = std::array<float, 3>;
    reset(4);
    // Special test: of two equal R the earlier stays first; the grid: the later takes it.
    Kvescan::Insert_Best_Solution(5.0f, K{0.1f, 0, 0}, false);
    Kvescan::Insert_Best_Solution(5.0f, K{0.2f, 0, 0}, false);
    EXPECT_EQ((std::vector<float>{kx(0), kx(1)}), (std::vector<float>{0.1f, 0.2f}));
    Kvescan::Insert_Best_Solution(5.0f, K{0.3f, 0, 0}, true);
    EXPECT_EQ((std::vector<float>{kx(0), kx(1), kx(2)}), (std::vector<float>{0.3f, 0.1f, 0.2f}));
    // Below first place the earlier of equal R stays ahead; an R below none is not retained.
    Kvescan::Insert_Best_Solution(6.0f, K{0.4f, 0, 0}, true);
    Kvescan::Insert_Best_Solution(6.0f, K{0.5f, 0, 0}, true);
    EXPECT_EQ(kx(3), 0.4f);
    Kvescan::Insert_Best_Solution(5.5f, K{0.6f, 0, 0}, true);
    EXPECT_EQ(Kvescan::State().Best_List.Best_R, (std::vector<float>{5, 5, 5, 5.5f}));
    EXPECT_EQ(kx(3), 0.6f);
    EXPECT_EQ(Kvescan::State().Best_List.R_Best, 5.0f);
    EXPECT_TRUE(Kvescan::State().Best_List.Best_Match_Saved);
    // One solution: only first place moves; the grid takes R = 30 (the start value) too.
    reset(1);
    Kvescan::Insert_Best_Solution(30.0f, K{0.1f, 0, 0}, false);
    EXPECT_FALSE(Kvescan::State().Best_List.Best_Match_Saved);
    Kvescan::Insert_Best_Solution(30.0f, K{0.1f, 0, 0}, true);
    EXPECT_TRUE(Kvescan::State().Best_List.Best_Match_Saved);
    Kvescan::Insert_Best_Solution(2.0f, K{0.7f, 0, 0}, false);
    EXPECT_EQ(kx(0), 0.7f);
}

// A .sat file as the plotter writes it: 2theta list, positions from the model.
std::string Sat_File(const std::string& spgr, const std::array<double, 6>& cell, double lambda, double tolerance,
                     const std::vector<double>& dstars, const std::string& extra) {
    std::string text = "! Input file for KVESCAN\nTITLE Known k\nSPGR    " + spgr + "\n";
    char line[200];
    std::snprintf(line, sizeof line, "CELL    %.4f %.4f %.4f %.3f %.3f %.3f\n", cell[0], cell[1], cell[2], cell[3],
                  cell[4], cell[5]);
    text += line;
    std::snprintf(line, sizeof line, "CWTOL %.5f  %.5f\n", lambda, tolerance);
    text += line + extra;
    text += "! peak_position  peak_intensity  peak_background\n";
    std::snprintf(line, sizeof line, "2THETA_LIST  %5d\n", int(dstars.size()));
    text += line;
    for (double d : dstars) {
        std::snprintf(line, sizeof line, "%15.5f%15.5f%15.5f\n", Two_Theta(d, lambda), 100.0, 10.0);
        text += line;
    }
    return text;
}

// Satellites made by the model from a known k in four lattices; the search over a grid that
// holds k must rank k with R near 0. The oblique cells need parents beyond the projection of
// the d* sphere on the reciprocal axes.
TEST_F(Kvescan_Search, FindsTheKnownPropagationVector) {
    struct Case {
        const char* what;
        const char* spgr;
        int code;
        std::array<double, 6> cell;
        Vec3 k;
        double lambda, dmax;
        bool oblique;
    };
    const std::vector<Case> cases = {
        {"cubic F", "F m -3 m", 3, {8.0, 8.0, 8.0, 90, 90, 90}, {0.0, 0.0, 0.35}, 2.4, 0.42, false},
        {"tetragonal I", "I 4/m m m", 4, {4.2, 4.2, 9.5, 90, 90, 90}, {0.2, 0.2, 0.1}, 2.4, 0.5, false},
        {"monoclinic C", "C 1 2/m 1", 5, {10.0, 6.0, 7.0, 90, 118, 90}, {0.3, 0.0, 0.25}, 2.4, 0.45, true},
        {"triclinic P", "P -1", 1, {5.1, 6.3, 7.4, 78, 96, 105}, {0.15, 0.35, 0.45}, 2.4, 0.36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& p = c.cell;
        const Oracle_Cell oracle = Make_Oracle_Cell(p[0], p[1], p[2], p[3], p[4], p[5]);
        const std::vector<Satellite> satellites = Oracle_Satellites(oracle, c.code, c.k, 0, 0.0, c.dmax);
        const std::vector<double> dstars = Distinct_Positions(satellites, 2e-4, 80);
        ASSERT_GE(dstars.size(), 8u);
        const double limit = dstars.back();
        if (c.oblique) {
            // Some observation has every parent it can come from outside the box that the
            // reciprocal axis lengths alone would give.
            bool outside = false;
            for (double d : dstars) {
                bool inside = false;
                for (const Satellite& s : satellites) {
                    if (std::fabs(s.dstar - d) > 1e-6) continue;
                    // The search forms only H - k: H + k is minus the satellite of -H.
                    std::array<int, 3> parent = s.parent;
                    if (s.sign > 0) parent = {-parent[0], -parent[1], -parent[2]};
                    bool in_box = true;
                    for (std::size_t a = 0; a < 3; ++a)
                        in_box &= std::abs(parent[a]) <=
                                  int(limit / std::sqrt(Dot(oracle.reciprocal[a], oracle.reciprocal[a])));
                    inside |= in_box;
                }
                outside |= !inside;
            }
            EXPECT_TRUE(outside) << "the fixture does not reach past the projection bounds";
        }
        const std::string extra = "NSOL 60\nK_RANGE 0 0.5 0 0.5 0 0.5\nK_DIV 10 10 10\n";
        const Reader_Run run = Run_Search(Sat_File(c.spgr, c.cell, c.lambda, 0.01, dstars, extra));
        ASSERT_EQ(run.flag, 0) << run.screen;
        const Kvescan::Best_List_Record& best = Kvescan::State().Best_List;
        EXPECT_LT(best.Best_R[0], 0.01f) << run.listing;
        bool listed = false;
        for (std::size_t m = 0; m < best.Best_R.size(); ++m) {
            bool same = true;
            for (std::size_t a = 0; a < 3; ++a) same &= std::fabs(best.Best_K[m][a] - c.k[a]) < 1e-5;
            listed |= same && best.Best_R[m] < 0.01f;
        }
        EXPECT_TRUE(listed) << run.listing;
        // Every observation has its satellite line.
        EXPECT_NE(run.listing.find(" => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:"), std::string::npos);
        EXPECT_NE(run.listing.find(" =>  Best R-factor:  0.00"), std::string::npos) << run.listing;
        const std::size_t table = run.listing.find("     ---------");
        ASSERT_NE(table, std::string::npos);
        const std::size_t end = run.listing.find("\n\n", table);
        EXPECT_EQ(Count(run.listing.substr(table, end - table), "\n"), dstars.size());
    }
}

// The harmonic 2k is searched in the grid: its satellites are listed with their parent and the
// order 2, and the listing ends with the harmonic vector.
TEST_F(Kvescan_Search, FindsAVectorThroughItsHarmonic) {
    const Oracle_Cell oracle = Make_Oracle_Cell(4, 4, 4, 90, 90, 90);
    const Vec3 k{0.15, 0.0, 0.0};
    const std::vector<double> dstars = Distinct_Positions(Oracle_Satellites(oracle, 1, k, 2, 0.0, 0.45), 2e-4, 40);
    const std::string extra = "HARMONIC 2\nK_RANGE 0 0.5 0 0 0 0\nK_DIV 20 1 1\n";
    const Reader_Run run = Run_Search(Sat_File("P m -3 m", {4, 4, 4, 90, 90, 90}, 2.0, 0.01, dstars, extra));
    ASSERT_EQ(run.flag, 0) << run.screen;
    EXPECT_LT(Kvescan::State().Best_List.Best_R[0], 0.01f);
    EXPECT_NEAR(Kvescan::State().Best_List.Best_K[0][0], 0.15f, 1e-6);
    EXPECT_NE(run.listing.find("   0  0  0   2      0.0750"), std::string::npos) << run.listing;
    EXPECT_NE(run.listing.find("     and its harmonic of order  2, kn = (  0.3000  0.0000  0.0000) \n"),
              std::string::npos);
    // One value along y and z: the grid has 21 points.
    EXPECT_NE(run.listing.find(" =>  Total number of points in the grid :          21\n"), std::string::npos);
}

TEST_F(Kvescan_Search, ASearchWithoutAMatchSaysSo) {
    // Three peaks that no k of the grid or the table puts on satellites of this small cell
    // within 0.001 degrees.
    const std::vector<double> dstars{0.1234, 0.2671, 0.3013};
    const std::string grid = "K_RANGE 0 0.5 0 0.5 0 0.5\nK_DIV 4 4 4\n";
    const Reader_Run run = Run_Search(Sat_File("P m -3 m", {3.1, 3.1, 3.1, 90, 90, 90}, 2.0, 0.001, dstars, grid));
    ASSERT_EQ(run.flag, 0) << run.screen;
    const std::string none = " => No solution found within the given tolerance: Error <      0.0010\n";
    EXPECT_NE(run.screen.find(none), std::string::npos) << run.screen;
    EXPECT_NE(run.listing.find(none), std::string::npos);
    EXPECT_EQ(run.listing.find("List of the best"), std::string::npos);
    EXPECT_EQ(run.listing.find("Best R-factor"), std::string::npos);

    // Only commensurate vectors: the search ends after the special test.
    const Reader_Run special = Run_Search(Sat_File("P m -3 m", {3.1, 3.1, 3.1, 90, 90, 90}, 2.0, 0.001, dstars,
                                                   "K_COMMENSURATE\n"));
    ASSERT_EQ(special.flag, 0);
    const std::string lines =
        " => No solutions found! for commensurate special k-vectors\n"
        "    Remove the keyword K_COMMENSURATE in the input file and give k_range & k_ndiv!\n";
    EXPECT_NE(special.screen.find(lines), std::string::npos) << special.screen;
    EXPECT_NE(special.listing.find(lines), std::string::npos);
    EXPECT_EQ(special.listing.find("Total number of points"), std::string::npos);
    EXPECT_EQ(special.listing.find("List of the best"), std::string::npos);
}

// One observation with a wide tolerance is indexed by every special vector the lattice tests:
// 76 for P (no component above 0.51), all 90 otherwise. With K_COMMENSURATE the result block
// follows the announcement, with no advice and no grid.
TEST_F(Kvescan_Search, SpecialVectorsTestedByLattice) {
    for (const auto& [spgr, tested] : std::vector<std::pair<std::string, std::size_t>>{{"P 1", 76}, {"F m -3 m", 90}}) {
        SCOPED_TRACE(spgr);
        const Reader_Run run =
            Run_Search(Sat_File(spgr, {4, 4, 4, 90, 90, 90}, 1.5, 20.0, {0.3}, "K_COMMENSURATE\nNSOL 3\n"));
        ASSERT_EQ(run.flag, 0) << run.screen;
        EXPECT_EQ(Count(run.screen, "     Solution:"), tested);
        EXPECT_EQ(Kvescan::State().Solution_Number, int(tested));
        EXPECT_NE(run.listing.find(" => Special k-vector solutions found! \n"), std::string::npos);
        EXPECT_EQ(run.listing.find("Try these solutions"), std::string::npos);
        EXPECT_EQ(run.listing.find("Total number of points"), std::string::npos);
        EXPECT_NE(run.listing.find(" => List of the best  3 solutions for  1 satellites"), std::string::npos);
        EXPECT_NE(run.listing.find(" => A probable solution is the special kvector ks =("), std::string::npos);
    }
}

// Every one of the 16 x 16 grid points indexes a single wide observation: the output level
// decides the progress lines (screen) and the grid solution lines (listing).
TEST_F(Kvescan_Search, OutputLevelsOfTheGrid) {
    struct Case {
        const char* keyword;
        std::size_t progress, solutions;
    };
    for (const Case& c : std::vector<Case>{{"SHORT-OUTPUT", 2, 2}, {"LONG-OUTPUT", 256, 256}, {"NO-OUTPUT", 0, 0}}) {
        SCOPED_TRACE(c.keyword);
        const std::string extra = std::string(c.keyword) + "\nK_RANGE 0 1 0 1 0 0\nK_DIV 15 15 1\n";
        const Reader_Run run = Run_Search(Sat_File("P 1", {4, 4, 4, 90, 90, 90}, 1.5, 20.0, {0.3}, extra));
        ASSERT_EQ(run.flag, 0) << run.screen;
        EXPECT_EQ(Count(run.screen, "%  S:"), c.progress);
        EXPECT_EQ(Count(run.listing, "\n  Solution: "), c.solutions);
        EXPECT_EQ(Kvescan::State().Num_Accepted, 76 + 256);
    }
}

TEST_F(Kvescan_Search, SearchesThatCannotRunSaySo) {
    // Parents beyond the table: a large cell up to a large d*.
    const Reader_Run big = Run_Search(Sat_File("P 1", {60, 60, 60, 90, 90, 90}, 1.0, 0.01, {0.5}, ""));
    ASSERT_EQ(big.flag, 0);
    const std::string full = " => More than 50000 parent reflections would be needed: the search stops here";
    EXPECT_NE(big.screen.find(full), std::string::npos) << big.screen;
    EXPECT_NE(big.listing.find(full), std::string::npos);
    EXPECT_EQ(big.listing.find("Testing 90"), std::string::npos);
    // No observation to index.
    const Reader_Run none = Run_Search("CELL 4 4 4 90 90 90\n2THETA_LIST 0\n");
    ASSERT_EQ(none.flag, 0);
    EXPECT_NE(none.listing.find(" => No satellite positions to index: the search needs at least one observation\n"),
              std::string::npos);
    EXPECT_EQ(none.listing.find("Calculated H,K,L"), std::string::npos);
}

}  // namespace
