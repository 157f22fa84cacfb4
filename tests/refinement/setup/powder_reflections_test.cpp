// Powder reflection generation: positions against Bragg's law from the metric, counts against
// the library's generator, the Lorentz-polarisation factor against the geometry's formula,
// wavelength components, satellites, layers, symmetry choices, the first intensities of profile
// matching, the list limit and the listing.
#include "refinement/setup/powder_reflections.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <set>
#include <span>
#include <tuple>

#include <gtest/gtest.h>

#include "library/crystal/reflections_generation.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace reflection_test;
using Refinement_Setup::Generate_Powder_Reflections;

constexpr double Rad = 3.14159265358979323846 / 180.0;

// Stored 2theta positions against 2 asin(lambda / 2d) with d from the direct metric; the
// block is sorted; the number of distinct reflections is what the library generates in the
// same window of sin(theta)/lambda.
struct Bragg_Case {
    const char* symbol;
    std::array<float, 3> lengths, angles;
};

class Bragg_Positions : public ::testing::TestWithParam<Bragg_Case> {};

TEST_P(Bragg_Positions, AgreeWithTheMetricAndTheLibraryCount) {
    const Bragg_Case& c = GetParam();
    Reflection_Bench bench;
    const float lambda = 1.5406f;
    bench.Pattern_2Theta(lambda, 10.0f, 0.05f, 110.0f);
    bench.Phase_From(1, c.symbol, c.lengths, c.angles);
    // profile matching, whose window reaches past Thmax by the peak window as any phase's
    Refinement_Model::Phase[0].Jbt = 2;
    Refinement_Model::Phase[0].Nat = 0;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));

    const auto stored = bench.Stored();
    ASSERT_GE(stored.size(), 10u);
    const std::array<double, 3> len{c.lengths[0], c.lengths[1], c.lengths[2]};
    const std::array<double, 3> ang{c.angles[0], c.angles[1], c.angles[2]};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& r = stored[i];
        const double d = D_Spacing({double(r.h), double(r.k), double(r.l)}, len, ang);
        const double two_theta = 2.0 * std::asin(lambda / (2.0 * d)) / Rad;
        EXPECT_NEAR(r.position, two_theta, 2e-3) << r.h << " " << r.k << " " << r.l;
        EXPECT_NEAR(r.d, d, 1e-4 * d);  // REFS(.,4) holds d
        EXPECT_EQ(r.phase, 1);
        EXPECT_EQ(r.w, 1);
        EXPECT_TRUE(std::isfinite(r.ff) && r.ff > 0.0f);
        if (i > 0) {
            EXPECT_LE(stored[i - 1].position, r.position);
        }
    }

    // The library's list over the s range of the pattern's window, with its multiplicities.
    using namespace LTMD_REFLECTIONS_UTILITIES;
    std::vector<Hkl_Entry_Type> list(5000);
    int num = 0;
    const float smin = std::sin(5.0 * Rad) / lambda, smax = std::sin(55.0 * Rad) / lambda;
    Generate_Reflection_List(Refinement_Model::Phase[0].Cell, Refinement_Model::Phase[0].Phase_Space_Group, true, smin,
                             smax, num, std::span<Hkl_Entry_Type>(list.data(), list.size()));
    std::set<std::tuple<int, int, int, int>> library, ours;
    for (int i = 0; i < num; ++i) library.insert({list[std::size_t(i)].Hkl[0], list[std::size_t(i)].Hkl[1],
                                                  list[std::size_t(i)].Hkl[2], list[std::size_t(i)].Mult});
    // Up to Thmax the library's list; past it the reflections the peak window reaches.
    for (const auto& r : stored)
        if (r.position <= 110.0f) ours.insert({r.h, r.k, r.l, r.mult});
    EXPECT_EQ(ours, library);
}

// The stored fixed factor REFS(.,3) of a Bragg-Brentano pattern without absorption against
// (1 + Cthm cos^2 2theta) / (2 sin^2 theta cos theta) for X-rays and 1 / (2 sin^2 theta cos theta)
// for neutrons, theta from Bragg's law on the direct metric in double precision. The generator
// stores the factor alone; the set-up's multiplicity step then multiplies it by the multiplicity.
TEST_P(Bragg_Positions, LorentzPolarisationFactorFollowsTheGeometry) {
    const Bragg_Case& c = GetParam();
    const std::array<double, 3> len{c.lengths[0], c.lengths[1], c.lengths[2]};
    const std::array<double, 3> ang{c.angles[0], c.angles[1], c.angles[2]};
    const float lambda = 1.5406f;
    struct Beam {
        int job;
        float cthm;
    };
    // Neutrons; X-rays without monochromator, behind a graphite (002) monochromator for Cu
    // (cos^2 2theta_m = 0.8) and with an arbitrary term in between.
    for (const Beam beam : {Beam{1, 0.0f}, Beam{0, 0.0f}, Beam{0, 0.8f}, Beam{0, 0.3712f}}) {
        Reflection_Bench bench;
        bench.Pattern_2Theta(lambda, 10.0f, 0.05f, 110.0f);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Job = beam.job;
        p.Ilo = 0;
        p.Cthm = beam.cthm;
        p.muR = 0.0f;
        p.Sent0 = 0.0f;
        p.Ins = 0;
        p.Cor = 0;
        bench.Phase_From(1, c.symbol, c.lengths, c.angles);
        Refinement_Model::Phase[0].Jbt = 2;
        Refinement_Model::Phase[0].Nat = 0;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));

        const auto stored = bench.Stored();
        ASSERT_GE(stored.size(), 10u);
        std::vector<double> expected;
        for (const auto& r : stored) {
            const double d = D_Spacing({double(r.h), double(r.k), double(r.l)}, len, ang);
            const double th = std::asin(double(lambda) / (2.0 * d));
            const double s = std::sin(th), cs = std::cos(th), c2 = std::cos(2.0 * th);
            const double polarisation = beam.job == 0 ? 1.0 + double(beam.cthm) * c2 * c2 : 1.0;
            expected.push_back(polarisation / (2.0 * s * s * cs));
            EXPECT_NEAR(r.lp, expected.back(), 5e-6 * expected.back())
                << c.symbol << " job " << beam.job << " Cthm " << beam.cthm << ": " << r.h << " " << r.k << " " << r.l;
        }

        Refinement_Setup::Apply_Multiplicities(Refinement_Model::Process_Job, 1, 1);
        const auto multiplied = bench.Stored();
        for (std::size_t i = 0; i < multiplied.size(); ++i) {
            const auto& r = multiplied[i];
            EXPECT_GE(r.mult, 2);
            EXPECT_NEAR(r.lp, expected[i] * r.mult, 5e-6 * expected[i] * r.mult) << r.h << " " << r.k << " " << r.l;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, Bragg_Positions,
                         ::testing::Values(Bragg_Case{"F d -3 m", {5.4309f, 5.4309f, 5.4309f}, {90.0f, 90.0f, 90.0f}},
                                           Bragg_Case{"P 1 21/c 1", {5.12f, 7.31f, 9.24f}, {90.0f, 103.4f, 90.0f}},
                                           Bragg_Case{"P -1", {4.1f, 5.3f, 6.2f}, {82.0f, 97.0f, 104.0f}}));

// The stored list up to Thmax against cctbx's unique reflections and powder multiplicities
// (scripts/refinement/powder_generation_reference.py) in hexagonal, trigonal (both settings),
// acentric and centred monoclinic groups; Thmax lies just past the last reference reflection,
// which must be kept.
TEST(PowderReflections, ListAndMultiplicitiesAgreeWithCctbx) {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "reflections" / "powder_generation_reference.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.rfind("case;", 0), 0u) << line;
        std::stringstream fields(line.substr(5));
        std::string symbol, cell_text, thmax_text, count_text;
        std::getline(fields, symbol, ';');
        std::getline(fields, cell_text, ';');
        std::getline(fields, thmax_text, ';');
        std::getline(fields, count_text, ';');
        std::array<float, 3> lengths{}, angles{};
        std::stringstream cell(cell_text);
        cell >> lengths[0] >> lengths[1] >> lengths[2] >> angles[0] >> angles[1] >> angles[2];
        const float thmax = std::stof(thmax_text);
        std::vector<std::pair<double, int>> reference(std::size_t(std::stoi(count_text)));
        for (auto& r : reference) {
            ASSERT_TRUE(std::getline(in, line));
            std::stringstream(line) >> r.first >> r.second;
        }
        ++cases;

        Reflection_Bench bench;
        bench.Pattern_2Theta(1.5406f, 5.0f, 0.05f, thmax);
        bench.Phase_From(1, symbol, lengths, angles);
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        std::vector<std::pair<double, int>> ours;
        for (const auto& r : bench.Stored())
            if (r.position <= thmax) ours.push_back({r.position, r.mult});
        ASSERT_EQ(ours.size(), reference.size()) << symbol;
        // Reflections of equal 2theta may come in either order: compare multiplicities in
        // groups of coinciding positions.
        std::size_t i = 0;
        while (i < ours.size()) {
            std::size_t j = i;
            std::multiset<int> a, b;
            while (j < ours.size() && std::fabs(reference[j].first - reference[i].first) < 1e-3) {
                EXPECT_NEAR(ours[j].first, reference[j].first, 2e-3) << symbol << " reflection " << j;
                a.insert(ours[j].second);
                b.insert(reference[j].second);
                ++j;
            }
            EXPECT_EQ(a, b) << symbol << " at 2theta " << reference[i].first;
            i = j;
        }
    }
    EXPECT_EQ(cases, 5);
}

TEST(PowderReflections, TwoWavelengthsStoreEveryReflectionTwice) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 20.0f, 0.05f, 80.0f);
    Per_Pattern_Block[0].Lambda2 = 1.5444f;
    Per_Pattern_Block[0].Ratio = 0.5f;
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[0].Jbt = 2;
    Refinement_Model::Phase[0].Nat = 0;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    const auto stored = bench.Stored();
    int first = 0, second = 0;
    for (const auto& r : stored) {
        const double d = 4.0 / std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l));
        const double lambda = r.w == 1 ? 1.5406 : 1.5444;
        EXPECT_NEAR(r.position, 2.0 * std::asin(lambda / (2.0 * d)) / Rad, 2e-3);
        (r.w == 1 ? first : second)++;
        // The second component carries the weight of its wavelength in its correction.
        EXPECT_NEAR(r.corr, r.w == 1 ? 1.0f : 0.5f, 1e-6);
    }
    EXPECT_EQ(first, second);
    EXPECT_GT(first, 5);

    // Lambda2 = 0: one component.
    Per_Pattern_Block[0].Lambda2 = 0.0f;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    EXPECT_EQ(bench.Count(), first);
}

// One propagation vector k = (1/2, 0, 0): the vector itself as a satellite of the origin,
// H + k and -H + k of every H, no vector stored twice (or with its negative).
TEST(PowderReflections, SatellitesOfAPropagationVector) {
    for (int irf : {0, -1}) {
        Reflection_Bench bench;
        bench.Pattern_2Theta(2.4f, 5.0f, 0.05f, 60.0f);
        bench.Phase_From(1, "P m m m", {4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f});
        auto& ph = Refinement_Model::Phase[0];
        ph.Jbt = 1;
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        Per_Pattern_Block[0].Phase[0].Irf = irf;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        const auto stored = bench.Stored();
        std::vector<std::array<float, 3>> vectors;
        bool origin = false, plus = false, minus = false;
        for (const auto& r : stored) {
            if (irf == -1) {
                EXPECT_NE(r.j, 0);
            }
            const float kx = r.j == 1 ? 0.5f : 0.0f;
            vectors.push_back({float(r.h) + kx, float(r.k), float(r.l)});
            if (r.h == 0 && r.k == 0 && r.l == 0) {
                origin = true;
                EXPECT_EQ(r.j, 1);
                EXPECT_EQ(r.mult, 2);
            }
            if (r.h == 0 && r.k == 1 && r.l == 1 && r.j == 1) plus = true;
            if (r.h == 0 && r.k == -1 && r.l == -1 && r.j == 1) minus = true;
        }
        EXPECT_TRUE(origin);
        EXPECT_TRUE(plus);
        EXPECT_TRUE(minus);
        for (std::size_t a = 0; a < vectors.size(); ++a)
            for (std::size_t b = a + 1; b < vectors.size(); ++b) {
                bool same = true, opposite = true;
                for (int c = 0; c < 3; ++c) {
                    same = same && std::fabs(vectors[a][c] - vectors[b][c]) < 1e-4f;
                    opposite = opposite && std::fabs(vectors[a][c] + vectors[b][c]) < 1e-4f;
                }
                EXPECT_FALSE(same || opposite) << a << " " << b;
            }
    }
}

TEST(PowderReflections, LayeredPhaseKeepsMultiplesOfTheOrder) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 2.0f, 0.05f, 150.0f);
    bench.Phase_From(1, "P 4/m m m", {3.0f, 3.0f, 2.5f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[0].Layer_Axis = 3;
    Refinement_Model::Phase[0].Layer_Order = 3;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    std::set<int> axial;
    for (const auto& r : bench.Stored())
        if (r.h == 0 && r.k == 0) axial.insert(r.l);
    EXPECT_EQ(axial, (std::set<int>{3}));  // 0 0 6 of the 2.5 angstrom c lies beyond 180 degrees
    bool general = false;
    for (const auto& r : bench.Stored()) general = general || (r.l == 1 && r.h != 0);
    EXPECT_TRUE(general);
}

TEST(PowderReflections, HighPhaseNumbersGiveNegativeCodes) {
    Reflection_Bench bench;
    Job.Nph = 9;
    bench.Pattern_2Theta(1.5406f, 20.0f, 0.05f, 60.0f);
    bench.Phase_From(9, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[8].Nvk = 1;
    Refinement_Model::Phase[8].Jbt = 1;
    Refinement_Model::Phase[8].Propagation_Vectors[0] = {0.0f, 0.0f, 0.5f};
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 9); }));
    ASSERT_GT(bench.Count(9), 0);
    for (int n = 1; n <= bench.Count(9); ++n) {
        EXPECT_LT(Reflection_Arrays.IREFS(n - 1, 0), 0);
        EXPECT_EQ(Decode(n).phase, 9);
    }
}

// Symmetry used: a triclinic magnetic phase in "P 1" is generated (and kept) in "P -1"; a
// magnetic phase given by magnetic operators uses only its lattice conditions.
TEST(PowderReflections, SymmetryChoices) {
    {
        Reflection_Bench bench;
        bench.Pattern_2Theta(1.5406f, 20.0f, 0.05f, 40.0f);
        bench.Phase_From(1, "P 1", {4.0f, 5.0f, 6.0f}, {80.0f, 95.0f, 100.0f});
        Refinement_Model::Phase[0].Jbt = 1;
        Refinement_Model::Phase[0].Isy = 1;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        EXPECT_EQ(Refinement_Model::Phase[0].Space_Group_Symbol, "P -1");
        const auto listing = bench.Listing();
        EXPECT_TRUE(report_test::Has(listing, " => Laue symmetry -1    will be used to generate HKL for pattern#   1"));
        EXPECT_TRUE(report_test::Has(listing, " => A new file with relevant HKLs for the present model will be written"));
    }
    {
        Reflection_Bench bench;
        bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 60.0f);
        bench.Phase_From(1, "I 41/a m d", {4.0f, 4.0f, 9.0f}, {90.0f, 90.0f, 90.0f});
        Refinement_Model::Phase[0].Jbt = 10;
        Refinement_Model::Phase[0].Magnetic_Symmetry_Given = 1;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        const auto listing = bench.Listing();
        EXPECT_TRUE(report_test::Has(listing, " => Laue symmetry 4/mmm will be used to generate HKL for pattern#   1"));
        EXPECT_TRUE(
            report_test::Has(listing, " => Only Lattice reflection conditions are considered (magnetic phase)"));
        // I 4/m m m keeps 2 0 0, which the glide of I 41/a m d removes.
        bool h00 = false;
        for (const auto& r : bench.Stored()) h00 = h00 || (r.h == 2 && r.k == 0 && r.l == 0) || (r.h == 0 && r.k == 2 && r.l == 0);
        EXPECT_TRUE(h00);
    }
    {
        // The cubic class m-3m: I a -3 d read with magnetic symmetry is generated in I m -3 m,
        // which keeps 2 0 0 (multiplicity 6) that the d glide removes.
        Reflection_Bench bench;
        bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 60.0f);
        bench.Phase_From(1, "I a -3 d", {6.0f, 6.0f, 6.0f}, {90.0f, 90.0f, 90.0f});
        Refinement_Model::Phase[0].Jbt = 10;
        Refinement_Model::Phase[0].Magnetic_Symmetry_Given = 1;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        EXPECT_TRUE(report_test::Has(bench.Listing(), " => Laue symmetry m-3m  will be used to generate HKL for pattern#   1"));
        int h00 = 0;
        for (const auto& r : bench.Stored())
            if (std::abs(r.h) + std::abs(r.k) + std::abs(r.l) == 2 && r.h * r.k * r.l == 0 && (r.h == 0) + (r.k == 0) + (r.l == 0) == 2)
                h00 = r.mult;
        EXPECT_EQ(h00, 6);
    }
    {
        // The trigonal class -3m on a primitive lattice: "P -3 m" names no group, the lattice
        // conditions are those of P -3 m 1 (1 0 0 with multiplicity 6, 0 0 1 with 2).
        Reflection_Bench bench;
        bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 60.0f);
        bench.Phase_From(1, "P -3 m 1", {4.0f, 4.0f, 6.0f}, {90.0f, 90.0f, 120.0f});
        Refinement_Model::Phase[0].Phase_Space_Group.Laue_Class = "-3m";
        Refinement_Model::Phase[0].Jbt = 10;
        Refinement_Model::Phase[0].Magnetic_Symmetry_Given = 1;
        ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
        int m100 = 0, m001 = 0;
        for (const auto& r : bench.Stored()) {
            if (r.l == 0 && std::abs(r.h) + std::abs(r.k) == 1) m100 = r.mult;
            if (r.h == 0 && r.k == 0 && std::abs(r.l) == 1) m001 = r.mult;
        }
        EXPECT_EQ(m100, 6);
        EXPECT_EQ(m001, 2);
    }
}

float Stub_Structure_Factor(Refinement_Model::Refinement_Job&, int, int n, int phase, int, int nat, int, int, const std::array<float, 3>&, float s2) {
    return float(100 * phase + nat) + s2 * 0.0f + float(n) * 0.0f;
}

TEST(PowderReflections, ProfileMatchingWithAtomsUsesTheStructureFactorEngine) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 20.0f, 0.05f, 60.0f);
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[0].Jbt = -2;
    Refinement_Model::Phase[0].Nat = 3;
    Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
    const auto stop = bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find("Structure factors of a profile-matching phase with atoms"), std::string::npos);

    Refinement_Setup::Profile_Matching_Structure_Factor = Stub_Structure_Factor;
    EXPECT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
    ASSERT_GT(bench.Count(), 0);
    for (const auto& r : bench.Stored()) {
        EXPECT_FLOAT_EQ(r.ff, 103.0f);
    }
}

// Without atoms, the first intensity is the observed height over the lattice density, LP,
// scale, correction and multiplicity.
TEST(PowderReflections, ProfileMatchingFirstIntensityFromTheObservedHeight) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 20.0f, 0.05f, 60.0f);
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[0].Jbt = 2;
    Refinement_Model::Phase[0].Nat = 0;
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 2.0f;  // scale
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    const float volume = Refinement_Model::Phase[0].Cell.Volume;
    for (const auto& r : bench.Stored()) {
        const double theta = r.position * Rad / 2.0;
        const double density = volume * 0.8772982 * 0.05 / std::pow(1.5406, 3);
        const double D = density * std::sin(theta) * std::sin(theta) * std::cos(theta);
        const double expected = std::max(90.0 * r.width / std::max(1.0, D), 0.001) / (r.lp * 2.0 * r.corr * r.mult);
        EXPECT_NEAR(r.ff, expected, 1e-4 * expected);
    }
}

TEST(PowderReflections, TimeOfFlightGeneratesFromZeroAndKeepsTheWindow) {
    Reflection_Bench bench;
    Pattern_Record& p = bench.Pattern_Grid(1, 2000.0f, 5.0f, 12000.0f, 2001);
    p.Job = -1;
    p.Npr = 9;
    p.Pattern_Value[1] = 5000.0f;  // Dtt1
    p.Pattern_Value[8] = 2.0f * std::sin(float(45.0 * Rad));
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Per_Pattern_Block[0].Phase[0].Npr = 9;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    const auto stored = bench.Stored();
    ASSERT_FALSE(stored.empty());
    const float dmin = 0.4f - 0.05f;
    for (const auto& r : stored) {
        const double d = 4.0 / std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l));
        EXPECT_NEAR(r.position, 5000.0 * d, 0.05);
        EXPECT_LE(r.d, 12000.0f / 5000.0f + 1e-4f);  // d beyond dmax falls outside the window
        EXPECT_GE(r.position, 5000.0f * dmin - 0.01f);
    }
    // 1 0 0 (d = 4 > dmax = 2.4) is generated from s = 0 and dropped by the window.
    for (const auto& r : stored) {
        EXPECT_FALSE(r.h + r.k + r.l == 1 && r.h * r.k * r.l == 0 && r.h * r.h + r.k * r.k + r.l * r.l == 1);
    }
}

TEST(PowderReflections, FullListStops) {
    Reflection_Bench bench(100);
    bench.Pattern_2Theta(1.5406f, 5.0f, 0.05f, 150.0f);
    bench.Phase_From(1, "P 1 21/c 1", {9.12f, 11.31f, 12.24f}, {90.0f, 103.4f, 90.0f});
    const auto stop = bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Too many reflections");
    EXPECT_TRUE(report_test::Has(bench.Listing(), "  100  Too many reflections"));
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  Too many reflections   100"));
    for (int n = 1; n <= 100; ++n) {
        EXPECT_TRUE(std::isfinite(Reflection_Arrays.REFS(n - 1, 1, 0)));
    }
}

// The generation report of an S pattern (S = 1/d): limits 0.1 .. 0.5 in s, every line to the
// column, against the text gfortran writes with the same layouts (data/reflections/).
TEST(PowderReflections, GenerationReportLayout) {
    Reflection_Bench bench;
    bench.Pattern_Grid(4, 0.2f, 0.001f, 1.0f, 801);
    bench.Phase_From(1, "P m -3 m", {4.1f, 4.1f, 4.1f}, {90.0f, 90.0f, 90.0f});
    Refinement_Model::Phase[0].Isy = 1;
    Per_Pattern_Block[0].Phase[0].Irf = -1;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    const auto listing = bench.Listing();
    const auto expected = report_test::Lines_Of(test_support::Read_File(
        std::filesystem::path(REFINORA_TEST_DATA) / "reflections" / "generation_report.txt"));
    ASSERT_FALSE(expected.empty());
    ASSERT_GE(listing.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listing[i], expected[i]) << i;
    }
}

}  // namespace

namespace {

// A special reflection of the phase gets SPEC_REF and the number of its first parameter; the
// user's d-limit narrows the window and is reported.
TEST(PowderReflections, SpecialReflectionsAndTheUserDlim) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 120.0f);
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    auto& table = Refinement_Model::Special_Reflections;
    table.Capacity = 2;
    table.Phases = 1;
    table.Patterns = 1;
    table.Entry.assign(2, {0, 0, 0, 0});
    table.At(1, 1, 1) = {1, 1, 0, 0};
    table.At(2, 1, 1) = {1, 1, 1, 0};
    Per_Pattern_Block[0].Phase[0].Nsp_Ref = 2;
    Refinement_Model::Phase[0].Last_Further_Slot = 100;
    Per_Pattern_Block[0].Phase[0].dlim = 1.5f;
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    int special = 0;
    for (int n = 1; n <= bench.Count(); ++n) {
        const auto r = Decode(n);
        EXPECT_GE(4.0 / std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l)), 1.5 - 1e-4);
        const bool marked = Reflection_Arrays.SPEC_REF(n - 1, 0) != 0;
        if (r.h == 1 && r.k == 1 && r.l == 0) {
            EXPECT_TRUE(marked);
            EXPECT_EQ(Reflection_Arrays.ICOD(n - 1, 0), 101);
        } else if (r.h == 1 && r.k == 1 && r.l == 1) {
            EXPECT_TRUE(marked);
            EXPECT_EQ(Reflection_Arrays.ICOD(n - 1, 0), 106);
        } else {
            EXPECT_FALSE(marked);
        }
        special += marked;
    }
    EXPECT_EQ(special, 2);
    table = Refinement_Model::Special_Reflection_Table{};

    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(
        listing, " => Generation of reflections limited by user to d > dmin:       1.500000 Angstroms"));
    const std::string label = std::string(41, ' ') + "2Theta(max) = ";
    bool window = false;
    for (const auto& line : listing)
        if (line.rfind(label, 0) == 0) {
            window = true;
            EXPECT_EQ(line.size(), label.size() + 14 + std::string(" degrees ").size());
            EXPECT_NEAR(std::stod(line.substr(label.size(), 14)), 2.0 * std::asin(1.5406 / 3.0) / Rad, 2e-6 * 62);
        }
    EXPECT_TRUE(window);
    char count[80];
    std::snprintf(count, sizeof count, " => The effective number of generated reflections is: %8d", bench.Count());
    EXPECT_TRUE(report_test::Has(listing, count));
}

}  // namespace

namespace {

// Energy-dispersive pattern: E = StE1/d, the window from Thmin to Thmax in keV.
TEST(PowderReflections, EnergyPositionsFollowTheConversionConstant) {
    Reflection_Bench bench;
    Pattern_Record& p = bench.Pattern_Grid(2, 10.0f, 0.05f, 61.0f, 1021);
    p.Job = 0;
    p.Npr = 5;
    p.Pattern_Value[1] = 40.0f;  // StE1 (keV angstrom)
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    ASSERT_FALSE(bench.Run([] { Generate_Powder_Reflections(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    const auto stored = bench.Stored();
    ASSERT_FALSE(stored.empty());
    std::set<int> shells;
    for (const auto& r : stored) {
        const int q = r.h * r.h + r.k * r.k + r.l * r.l;
        const double d = 4.0 / std::sqrt(double(q));
        EXPECT_NEAR(r.position, 40.0 / d, 1e-3);
        EXPECT_GE(r.position, 10.0f);
        EXPECT_LE(r.position, 61.0f);
        shells.insert(q);
    }
    // d from 4 (E = 10) to 0.656 (E = 61): h^2 + k^2 + l^2 from 1 to 37, 7, 15, 23, 28 and 31 missing.
    EXPECT_EQ(shells.size(), 37u - 5u);
}

}  // namespace
