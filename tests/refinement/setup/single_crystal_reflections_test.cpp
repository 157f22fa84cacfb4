// Single-crystal reflection generation: sin(theta)/lambda and 2theta against the metric, counts
// against the library's generator, the copy into the intensity region, satellites of the
// propagation vectors and their equivalence test, the orientation matrix's interaction factor,
// two phases in their own blocks, the half-capacity limit and the index limit of the codes,
// phase codes above 8, an empty generation, the wavelength and the listing against gfortran.
#include "refinement/setup/single_crystal_reflections.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/reflections_generation.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace reflection_test;
using Refinement_Setup::Generate_Single_Crystal_Reflections;

constexpr double Rad = 3.14159265358979323846 / 180.0;

// A reflection of either block, decoded.
struct SX_Reflection {
    Stored_Reflection r;  // code, IHKL, MLT; position = REFS(.,2) = 2theta, d = REFS(.,4) = s
    int icod = 0;
    float gam = 0.0f, sigma = 0.0f;
};

SX_Reflection Slot(int n) {
    SX_Reflection x;
    x.r = Decode(n);
    x.icod = Reflection_Arrays.ICOD(n - 1, 0);
    x.gam = Reflection_Arrays.GAM(n - 1, 0);
    x.sigma = Reflection_Arrays.SIGM(n - 1, 0);
    return x;
}

class SX_Bench : public Reflection_Bench {
public:
    explicit SX_Bench(int max_reflx = 4000) : Reflection_Bench(max_reflx, 50) { Job.Cry = 4; }

    static void Range(float thmin, float thmax) {
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Thmin = thmin;
        p.Thmax = thmax;
    }

    static void Phase_SX(int n, const std::string& symbol, std::array<float, 3> lengths, std::array<float, 3> angles,
                         float lambda) {
        Phase_From(n, symbol, lengths, angles);
        Per_Pattern_Block[0].Phase[std::size_t(n - 1)].Lambda = lambda;
        Job.Nph = std::max(Job.Nph, n);
    }

    std::optional<std::string> Generate(int phase, std::optional<Real33> ub = std::nullopt) {
        return Run([&] { Generate_Single_Crystal_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, phase, ub); });
    }

    static const Phase_Pattern_Record& Pair(int phase) { return Per_Pattern_Block[0].Phase[std::size_t(phase - 1)]; }

    // The phase's bottom block (behind the lower phases' lists) and its intensity block (below
    // the lower phases' blocks at the top), reflection u of each.
    static int Bottom_Slot(int phase, int u) {
        int first = 0;
        for (int i = 1; i < phase; ++i) first += Pair(i).Reflection_Count;
        return first + u;
    }
    static int Top_Slot(int phase, int u) {
        int above = 0;
        for (int i = 1; i < phase; ++i) above += Pair(i).NrefInt;
        return Refinement_Limits.MaxREFLX - above - u + 1;
    }
    static std::vector<SX_Reflection> Bottom(int phase) {
        std::vector<SX_Reflection> out;
        for (int u = 1; u <= Pair(phase).Reflection_Count; ++u) out.push_back(Slot(Bottom_Slot(phase, u)));
        return out;
    }
    static std::vector<SX_Reflection> Top(int phase) {
        std::vector<SX_Reflection> out;
        for (int u = 1; u <= Pair(phase).NrefInt; ++u) out.push_back(Slot(Top_Slot(phase, u)));
        return out;
    }
};

using Key = std::tuple<int, int, int, int>;  // code h, k, l and IHKL

// The library's list of a phase between smin and smax.
std::vector<LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> Library_List(int phase, float smin, float smax) {
    using namespace LTMD_REFLECTIONS_UTILITIES;
    std::vector<Hkl_Entry_Type> list(20000);
    int num = 0;
    const auto& ph = Refinement_Model::Phase[std::size_t(phase - 1)];
    Generate_Reflection_List(ph.Cell, ph.Phase_Space_Group, true, smin, smax, num,
                             std::span<Hkl_Entry_Type>(list.data(), list.size()));
    list.resize(std::size_t(num));
    return list;
}

// Every reflection of a phase without vectors: s = 1/(2d) and 2theta = 2 asin(lambda/2d) with
// d from the direct metric, ascending 2theta, one per library entry with its multiplicity,
// and the intensity block a copy of the sorted list with code 1 and sigma 0.1.
struct Metric_Case {
    const char* symbol;
    std::array<float, 3> lengths, angles;
};

class SX_Positions : public ::testing::TestWithParam<Metric_Case> {};

TEST_P(SX_Positions, AgreeWithTheMetricAndTheLibrary) {
    const Metric_Case& c = GetParam();
    SX_Bench bench;
    const float lambda = 0.71073f;
    bench.Range(5.0f, 50.0f);
    bench.Phase_SX(1, c.symbol, c.lengths, c.angles, lambda);
    // Values of an earlier list in every slot: none may survive in the new blocks.
    for (int n = 0; n < Refinement_Limits.MaxREFLX; ++n) {
        for (int k = 0; k < 6; ++k) Reflection_Arrays.REFS(n, k, 0) = 99.0f;
        Reflection_Arrays.MLT(n, 0) = -7;
    }
    ASSERT_FALSE(bench.Generate(1));

    const auto bottom = bench.Bottom(1);
    const auto top = bench.Top(1);
    ASSERT_GE(bottom.size(), 10u);
    const std::array<double, 3> len{c.lengths[0], c.lengths[1], c.lengths[2]};
    const std::array<double, 3> ang{c.angles[0], c.angles[1], c.angles[2]};
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        const auto& r = bottom[i].r;
        const double d = D_Spacing({double(r.h), double(r.k), double(r.l)}, len, ang);
        EXPECT_NEAR(r.d, 0.5 / d, 2e-6 / d) << r.h << " " << r.k << " " << r.l;
        EXPECT_NEAR(r.position, 2.0 * std::asin(lambda / (2.0 * d)) / Rad, 2e-3);
        EXPECT_EQ(r.phase, 1);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.j, 0);
        EXPECT_EQ(bottom[i].gam, 1.0f);
        if (i > 0) {
            EXPECT_LE(bottom[i - 1].r.position, r.position);
        }
    }
    ASSERT_EQ(top.size(), bottom.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        const auto &t = top[i].r, &b = bottom[i].r;
        EXPECT_EQ(std::tie(t.phase, t.h, t.k, t.l, t.j, t.mult), std::tie(b.phase, b.h, b.k, b.l, b.j, b.mult));
        EXPECT_EQ(t.position, b.position);
        EXPECT_EQ(t.d, b.d);
        EXPECT_EQ(top[i].icod, 1);
        EXPECT_EQ(top[i].sigma, 0.1f);
        EXPECT_EQ(top[i].gam, 1.0f);
        // The coefficient columns of the intensity block start at 0.
        const int slot = bench.Top_Slot(1, int(i) + 1) - 1;
        for (int k : {0, 2, 4, 5}) EXPECT_EQ(Reflection_Arrays.REFS(slot, k, 0), 0.0f) << k;
    }

    const auto library = Library_List(1, float(std::sin(2.5 * Rad) / lambda), float(std::sin(25.0 * Rad) / lambda));
    std::set<std::tuple<int, int, int, int>> expected, ours;
    for (const auto& e : library) expected.insert({e.Hkl[0], e.Hkl[1], e.Hkl[2], e.Mult});
    for (const auto& x : bottom) ours.insert({x.r.h, x.r.k, x.r.l, x.r.mult});
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(bottom.size(), library.size());

    const auto& pp = bench.Pair(1);
    EXPECT_EQ(pp.NrefInt, int(bottom.size()));
    EXPECT_EQ(pp.Nobserv, int(bottom.size()));
    EXPECT_EQ(std::make_tuple(pp.SumF, pp.SumF2, pp.SumF2w), std::make_tuple(1.0f, 1.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Phases, SX_Positions,
                         ::testing::Values(Metric_Case{"F d -3 m", {5.4309f, 5.4309f, 5.4309f}, {90.0f, 90.0f, 90.0f}},
                                           Metric_Case{"P 1 21/c 1", {5.12f, 7.31f, 9.24f}, {90.0f, 103.4f, 90.0f}},
                                           Metric_Case{"P -1", {4.1f, 5.3f, 6.2f}, {82.0f, 97.0f, 104.0f}}));

// 2theta from 0 (smin 0.001, dmax 500) to 60 degrees at 0.8 A with a user dmin of 1.0 A, which
// lowers smax from 0.625 to 0.5: the report to the column against gfortran's text.
TEST(SingleCrystalReflections, ReportWithUserDminAgainstGfortran) {
    SX_Bench bench;
    bench.Range(0.0f, 60.0f);
    bench.Phase_SX(1, "P m -3 m", {4.1f, 4.1f, 4.1f}, {90.0f, 90.0f, 90.0f}, 0.8f);
    Per_Pattern_Block[0].Phase[0].dlim = 1.0f;
    ASSERT_FALSE(bench.Generate(1));
    for (const auto& x : bench.Bottom(1)) EXPECT_LE(x.r.d, 0.5f);
    const auto listing = bench.Listing();
    const auto expected = report_test::Lines_Of(test_support::Read_File(
        std::filesystem::path(REFINORA_TEST_DATA) / "single_crystal" / "generation_report.txt"));
    ASSERT_EQ(expected.size(), 9u);
    ASSERT_EQ(listing.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listing[i], expected[i]) << i;
}

// One propagation vector t in P 1 (the identity is the only rotation, so no satellite is an
// image of another): the vector itself as satellite of the origin (multiplicity 2, or 1 when
// the vector count was given negative), H + t of every H, -H + t only of the H with a zero
// index, the fundamentals only with Irf 0; the expected set built here from the library's list.
TEST(SingleCrystalReflections, SatellitesOfOnePropagationVector) {
    const Real3 t{0.5f, 0.0f, 0.25f};
    const float lambda = 1.2f, thmin = 4.0f, thmax = 70.0f;
    for (int irf : {-1, 0})
        for (char minus_k : {'N', 'Y'}) {
            SCOPED_TRACE(testing::Message() << "Irf " << irf << " negative count " << minus_k);
            SX_Bench bench;
            bench.Range(thmin, thmax);
            bench.Phase_SX(1, "P 1", {4.0f, 5.0f, 6.0f}, {90.0f, 95.0f, 90.0f}, lambda);
            auto& ph = Refinement_Model::Phase[0];
            ph.Nvk = 1;
            ph.Propagation_Vectors[0] = t;
            ph.Minus_K_Distinct = minus_k;
            Per_Pattern_Block[0].Phase[0].Irf = irf;
            ASSERT_FALSE(bench.Generate(1));

            const float smin = float(std::sin(0.5 * thmin * Rad) / lambda);
            const float smax = float(std::sin(0.5 * thmax * Rad) / lambda);
            const auto in_window = [&](const std::array<double, 3>& v) {
                const double s = 0.5 / D_Spacing(v, {4.0, 5.0, 6.0}, {90.0, 95.0, 90.0});
                return s >= smin && s <= smax;
            };
            std::set<Key> expected{{0, 0, 0, 1}};
            const auto list = Library_List(1, smin, smax);
            for (const auto& e : list) {
                const int h = e.Hkl[0], k = e.Hkl[1], l = e.Hkl[2];
                if (irf == 0) expected.insert({h, k, l, 0});
                if (in_window({h + t[0], k + t[1], l + t[2]})) expected.insert({h, k, l, 1});
                if ((h == 0 || k == 0 || l == 0) && in_window({-h + t[0], -k + t[1], -l + t[2]}))
                    expected.insert({-h, -k, -l, 1});
            }
            std::set<Key> ours;
            const auto bottom = bench.Bottom(1);
            for (const auto& x : bottom) {
                const auto& r = x.r;
                ours.insert({r.h, r.k, r.l, r.j});
                if (r.h == 0 && r.k == 0 && r.l == 0) {
                    EXPECT_EQ(r.j, 1);
                    EXPECT_EQ(r.mult, minus_k == 'Y' ? 1 : 2);
                }
                // s of the scattering vector: the parent's indices plus the vector.
                const double d = D_Spacing({r.h + (r.j ? t[0] : 0.0), r.k + (r.j ? t[1] : 0.0), r.l + (r.j ? t[2] : 0.0)},
                                           {4.0, 5.0, 6.0}, {90.0, 95.0, 90.0});
                EXPECT_NEAR(r.d, 0.5 / d, 2e-6 / d);
            }
            EXPECT_EQ(ours.size(), bottom.size());  // nothing stored twice
            EXPECT_EQ(ours, expected);
            // A reflection without a zero index has no -H + t.
            EXPECT_EQ(ours.count({1, 1, 1, 1}), 1u);
            EXPECT_EQ(ours.count({-1, -1, -1, 1}), 0u);
            EXPECT_EQ(bench.Top(1).size(), bottom.size());
        }
}

// In P m m m with t = (0, 0, 1/2) the minus pass meets mirror images of stored vectors: no two
// stored vectors are images under the group's rotations (the sign changes of mmm, applied
// here), and every candidate of both passes is an image of a stored one.
TEST(SingleCrystalReflections, SatellitesKeepOneVectorOfEachOrbit) {
    SX_Bench bench;
    const float lambda = 1.5f, thmax = 80.0f;
    bench.Range(3.0f, thmax);
    bench.Phase_SX(1, "P m m m", {3.9f, 4.7f, 5.3f}, {90.0f, 90.0f, 90.0f}, lambda);
    auto& ph = Refinement_Model::Phase[0];
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.0f, 0.0f, 0.5f};
    ASSERT_FALSE(bench.Generate(1));

    using V = std::array<double, 3>;
    const auto images = [](const V& v, const V& w) {
        return std::fabs(std::fabs(v[0]) - std::fabs(w[0])) < 1e-4 && std::fabs(std::fabs(v[1]) - std::fabs(w[1])) < 1e-4 &&
               std::fabs(std::fabs(v[2]) - std::fabs(w[2])) < 1e-4;
    };
    std::vector<V> stored;
    for (const auto& x : bench.Bottom(1))
        stored.push_back({double(x.r.h), double(x.r.k), x.r.l + (x.r.j ? 0.5 : 0.0)});
    ASSERT_GE(stored.size(), 20u);
    for (std::size_t i = 0; i < stored.size(); ++i)
        for (std::size_t j = i + 1; j < stored.size(); ++j)
            EXPECT_FALSE(images(stored[i], stored[j])) << i << " " << j;

    const float smin = float(std::sin(1.5 * Rad) / lambda), smax = float(std::sin(0.5 * thmax * Rad) / lambda);
    for (const auto& e : Library_List(1, smin, smax)) {
        std::vector<V> candidates{{double(e.Hkl[0]), double(e.Hkl[1]), double(e.Hkl[2])},
                                  {double(e.Hkl[0]), double(e.Hkl[1]), e.Hkl[2] + 0.5}};
        if (e.Hkl[0] == 0 || e.Hkl[1] == 0 || e.Hkl[2] == 0)
            candidates.push_back({-double(e.Hkl[0]), -double(e.Hkl[1]), -e.Hkl[2] + 0.5});
        for (const V& c : candidates) {
            const double s = 0.5 / D_Spacing(c, {3.9, 4.7, 5.3}, {90.0, 90.0, 90.0});
            if (s < smin || s > smax) continue;
            EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const V& v) { return images(v, c); }))
                << c[0] << " " << c[1] << " " << c[2];
        }
    }
}

// With an orientation matrix the interaction factor is 1 - z^2/|UB v|^2, (x, y, z) = UB v,
// computed here in double precision; the intensity block carries it.
TEST(SingleCrystalReflections, InteractionFactorFromTheOrientationMatrix) {
    SX_Bench bench;
    bench.Range(5.0f, 60.0f);
    bench.Phase_SX(1, "P 1 21/c 1", {5.12f, 7.31f, 9.24f}, {90.0f, 103.4f, 90.0f}, 0.9f);
    const Real33 ub{{{0.12f, -0.05f, 0.02f}, {0.07f, 0.11f, -0.03f}, {-0.01f, 0.04f, 0.10f}}};
    ASSERT_FALSE(bench.Generate(1, ub));
    const auto top = bench.Top(1);
    ASSERT_GE(top.size(), 20u);
    for (const auto& x : top) {
        double v[3] = {double(x.r.h), double(x.r.k), double(x.r.l)}, u[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) u[i] += double(ub[std::size_t(i)][std::size_t(j)]) * v[j];
        const double q2 = 1.0 - u[2] * u[2] / (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        EXPECT_NEAR(x.gam, q2, 1e-5) << x.r.h << " " << x.r.k << " " << x.r.l;
    }
}

// Two phases: the second one's list goes behind the first one's at the bottom and below the
// first one's block at the top, and leaves every value of the first phase as it was.
TEST(SingleCrystalReflections, SecondPhaseKeepsItsOwnBlocks) {
    SX_Bench bench;
    bench.Range(5.0f, 55.0f);
    bench.Phase_SX(1, "F m -3 m", {4.05f, 4.05f, 4.05f}, {90.0f, 90.0f, 90.0f}, 0.71f);
    bench.Phase_SX(2, "P 1 21/c 1", {5.12f, 7.31f, 9.24f}, {90.0f, 103.4f, 90.0f}, 0.71f);
    ASSERT_FALSE(bench.Generate(1));
    const auto bottom1 = bench.Bottom(1), top1 = bench.Top(1);
    ASSERT_GE(bottom1.size(), 5u);
    ASSERT_FALSE(bench.Generate(2));

    const auto same = [](const std::vector<SX_Reflection>& a, const std::vector<SX_Reflection>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto &x = a[i].r, &y = b[i].r;
            if (std::tie(x.phase, x.h, x.k, x.l, x.j, x.mult, x.position, x.d) !=
                    std::tie(y.phase, y.h, y.k, y.l, y.j, y.mult, y.position, y.d) ||
                a[i].icod != b[i].icod || a[i].sigma != b[i].sigma || a[i].gam != b[i].gam)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same(bench.Bottom(1), bottom1));
    EXPECT_TRUE(same(bench.Top(1), top1));

    const auto bottom2 = bench.Bottom(2), top2 = bench.Top(2);
    ASSERT_GE(bottom2.size(), 50u);
    EXPECT_EQ(bench.Bottom_Slot(2, 1), int(bottom1.size()) + 1);
    EXPECT_EQ(bench.Top_Slot(2, 1), Refinement_Limits.MaxREFLX - int(top1.size()));
    for (std::size_t i = 0; i < bottom2.size(); ++i) {
        EXPECT_EQ(bottom2[i].r.phase, 2);
        EXPECT_EQ(top2[i].r.phase, 2);
        EXPECT_EQ(std::tie(top2[i].r.h, top2[i].r.k, top2[i].r.l), std::tie(bottom2[i].r.h, bottom2[i].r.k, bottom2[i].r.l));
        EXPECT_EQ(top2[i].r.position, bottom2[i].r.position);
        if (i > 0) {
            EXPECT_LE(bottom2[i - 1].r.position, bottom2[i].r.position);
        }
    }
}

// The pattern's stored reflections, all phases together, stay below MaxREFLX/2: with MaxREFLX
// 60, phase 1 (15 reflections) leaves 14 for phase 2, and the two regions never meet. A phase
// with more reflections in its window than fit stops the job with "Too many reflections", the
// listing naming how many fitted; a capacity twice the count plus 2 holds them all.
TEST(SingleCrystalReflections, HalfCapacityHoldsEveryReflectionOrStops) {
    const auto second_phase = [](SX_Bench& bench) {
        bench.Phase_SX(2, "P -1", {4.1f, 5.3f, 6.2f}, {82.0f, 97.0f, 104.0f}, 0.8f);
        Per_Pattern_Block[0].Phase[1].dlim = 1.2f;
    };
    {
        SX_Bench bench(60);
        bench.Range(0.0f, 60.0f);
        bench.Phase_SX(1, "P m -3 m", {4.1f, 4.1f, 4.1f}, {90.0f, 90.0f, 90.0f}, 0.8f);
        Per_Pattern_Block[0].Phase[0].dlim = 1.0f;
        second_phase(bench);
        ASSERT_FALSE(bench.Generate(1));
        ASSERT_EQ(bench.Pair(1).Reflection_Count, 15);
        const auto stop = bench.Generate(2);
        ASSERT_TRUE(stop);
        EXPECT_EQ(*stop, " Too many reflections");
        EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  Too many reflections    60"));
        EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  For pattern number:      1"));
        EXPECT_TRUE(report_test::Has(bench.Listing(), " => The reflection arrays hold    14 reflections of phase  2 and no more: raise MaxREFLX or give a larger dmin"));
    }
    // Phase 2 alone: the library's count N of its window, then a capacity of 2N + 2.
    std::size_t n = 0;
    {
        SX_Bench bench(60);
        bench.Range(0.0f, 60.0f);
        second_phase(bench);
        n = Library_List(2, 0.001f, 0.5f / 1.2f).size();
        ASSERT_GT(n, 29u);
        const auto stop = bench.Generate(2);
        ASSERT_TRUE(stop);
        EXPECT_TRUE(report_test::Has(bench.Listing(), " => The reflection arrays hold    29 reflections of phase  2 and no more: raise MaxREFLX or give a larger dmin"));
    }
    SX_Bench bench(int(2 * n + 2));
    bench.Range(0.0f, 60.0f);
    second_phase(bench);
    ASSERT_FALSE(bench.Generate(2));
    EXPECT_EQ(std::size_t(bench.Pair(2).Reflection_Count), n);
    EXPECT_EQ(std::size_t(bench.Pair(2).NrefInt), n);
    EXPECT_TRUE(bench.Screen().empty());
}

// The reflection codes hold indices from -127 to 127: a cell whose long axis gives l = 128
// inside the window stops with the reflection named instead of losing it.
TEST(SingleCrystalReflections, IndexBeyondTheCodesStops) {
    SX_Bench bench(20000);
    bench.Range(0.0f, 90.0f);
    bench.Phase_SX(1, "P 4/m m m", {3.0f, 3.0f, 100.0f}, {90.0f, 90.0f, 90.0f}, 0.7f);
    const auto stop = bench.Generate(1);
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find(" has an index beyond +/-127"), std::string::npos) << *stop;
    EXPECT_NE(stop->find("128"), std::string::npos) << *stop;
    EXPECT_TRUE(report_test::Has(bench.Listing(), " => give a larger dmin or a smaller 2theta max"));
    // With dmin 1 A (l at most 100 on c = 100 A) every reflection is kept.
    SX_Bench limited(20000);
    limited.Range(0.0f, 90.0f);
    limited.Phase_SX(1, "P 4/m m m", {3.0f, 3.0f, 100.0f}, {90.0f, 90.0f, 90.0f}, 0.7f);
    Per_Pattern_Block[0].Phase[0].dlim = 1.0f;
    ASSERT_FALSE(limited.Generate(1));
    EXPECT_EQ(std::size_t(limited.Pair(1).Reflection_Count), Library_List(1, 0.001f, 0.5f).size());
}

// Phases 9 to 16 store q = phase - 8 with a negative sign: phase 10 has q = 2.
TEST(SingleCrystalReflections, PhaseTenCodes) {
    SX_Bench bench;
    bench.Range(5.0f, 40.0f);
    bench.Phase_SX(10, "P m -3 m", {4.1f, 4.1f, 4.1f}, {90.0f, 90.0f, 90.0f}, 0.8f);
    ASSERT_FALSE(bench.Generate(10));
    ASSERT_GT(bench.Pair(10).NrefInt, 0);
    for (int u = 1; u <= bench.Pair(10).NrefInt; ++u) {
        const int code = Reflection_Arrays.IREFS(bench.Top_Slot(10, u) - 1, 0);
        EXPECT_LT(code, 0);
        EXPECT_EQ(-code >> 27, 2);
        EXPECT_EQ(Slot(bench.Top_Slot(10, u)).r.phase, 10);
    }
}

// A window below the first reflection: no reflection and no origin satellite either, counts
// at 0, the report written with 0.
TEST(SingleCrystalReflections, EmptyGenerationStoresNothing) {
    SX_Bench bench;
    bench.Range(0.0f, 1.0f);
    bench.Phase_SX(1, "P m m m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, 1.0f);
    Refinement_Model::Phase[0].Nvk = 1;
    Refinement_Model::Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    ASSERT_FALSE(bench.Generate(1));
    const auto& pp = bench.Pair(1);
    EXPECT_EQ(std::make_tuple(pp.Reflection_Count, pp.NrefInt, pp.Nobserv), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Reflection_Arrays.IREFS(0, 0), 0);
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " => The number of primary reflections generated is:      0"));
    EXPECT_TRUE(report_test::Has(listing, " => The final number of reflections is:      0"));
}

// The wavelength: the phase's in the pattern, else the job's single-crystal one; neither
// positive stops with a message.
TEST(SingleCrystalReflections, Wavelength) {
    struct Case {
        float phase_lambda, job_lambda;
        const char* used;  // the report line, or nullptr for the stop
    };
    const Case cases[] = {
        {0.8f, 1.5f, " => The wavelength used for getting limits is:     0.8000"},
        {0.0f, 1.5f, " => The wavelength used for getting limits is:     1.5000"},
        {-1.0f, 0.0f, nullptr},
        {0.0f, std::nanf(""), nullptr},
    };
    for (const Case& c : cases) {
        SX_Bench bench;
        bench.Range(5.0f, 40.0f);
        bench.Phase_SX(1, "P m -3 m", {4.1f, 4.1f, 4.1f}, {90.0f, 90.0f, 90.0f}, c.phase_lambda);
        Job.Lambda = c.job_lambda;
        const auto stop = bench.Generate(1);
        if (c.used == nullptr) {
            ASSERT_TRUE(stop);
            EXPECT_EQ(*stop, " Single-crystal reflections: the wavelength (Lambda) is not positive");
            continue;
        }
        ASSERT_FALSE(stop);
        EXPECT_TRUE(report_test::Has(bench.Listing(), c.used));
    }
}

// The unique reflections of oblique, hexagonal, rhombohedral (hexagonal axes), centred and
// acentric groups against cctbx (scripts/refinement/single_crystal_generation_reference.py):
// each orbit of the Laue class within the 2theta window is hit by exactly one stored
// reflection, with cctbx's multiplicity and sin(theta)/lambda, and nothing else is stored.
TEST(SingleCrystalReflections, UniqueSetsAgainstCctbx) {
    const auto lines = test_support::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / "single_crystal" /
                                                "cctbx_unique_sets.txt");
    std::size_t at = 0;
    int cases = 0;
    while (at < lines.size()) {
        ASSERT_EQ(lines[at].rfind("case ", 0), 0u) << lines[at];
        std::vector<std::string> f;
        std::istringstream head(lines[at].substr(5));
        for (std::string item; std::getline(head, item, '|');) f.push_back(item);
        ASSERT_EQ(f.size(), 6u) << lines[at];
        std::istringstream cell(f[1]);
        std::array<float, 3> lengths{}, angles{};
        cell >> lengths[0] >> lengths[1] >> lengths[2] >> angles[0] >> angles[1] >> angles[2];
        const float lambda = std::stof(f[2]);
        const int orbits = std::stoi(f[5]);
        ++at;
        // Orbit of every member index; its multiplicity and s.
        std::map<std::tuple<int, int, int>, int> orbit_of;
        std::vector<std::pair<float, int>> orbit_values;
        for (int o = 0; o < orbits; ++o, ++at) {
            std::istringstream row(lines[at]);
            float s = 0.0f;
            int mult = 0;
            row >> s >> mult;
            for (int h, k, l; row >> h >> k >> l;) orbit_of[{h, k, l}] = o;
            orbit_values.push_back({s, mult});
        }
        ++cases;
        SX_Bench bench;
        bench.Range(std::stof(f[3]), std::stof(f[4]));
        bench.Phase_SX(1, f[0], lengths, angles, lambda);
        ASSERT_FALSE(bench.Generate(1)) << f[0];
        std::vector<int> hits(std::size_t(orbits), 0);
        for (const auto& x : bench.Top(1)) {
            const auto found = orbit_of.find({x.r.h, x.r.k, x.r.l});
            ASSERT_NE(found, orbit_of.end()) << f[0] << ": " << x.r.h << " " << x.r.k << " " << x.r.l;
            const int o = found->second;
            ++hits[std::size_t(o)];
            EXPECT_EQ(x.r.mult, orbit_values[std::size_t(o)].second) << f[0] << ": " << x.r.h << " " << x.r.k << " " << x.r.l;
            EXPECT_NEAR(x.r.d, orbit_values[std::size_t(o)].first, 2e-6f) << f[0];
        }
        for (int o = 0; o < orbits; ++o) EXPECT_EQ(hits[std::size_t(o)], 1) << f[0] << " orbit at s " << orbit_values[std::size_t(o)].first;
        EXPECT_EQ(bench.Pair(1).NrefInt, orbits) << f[0];
    }
    EXPECT_GT(cases, 0);
}

}  // namespace
