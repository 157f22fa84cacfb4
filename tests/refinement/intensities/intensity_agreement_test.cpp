// Agreement factors of integrated-intensity phases against their textbook definitions computed
// here, and the lines of the final pass and of the simulated intensity file against lines that
// gfortran wrote with the same formats and values (data/intensity_agreement/expected_lines.f90).
#include "refinement/intensities/intensity_agreement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Intensities;

constexpr int Max_Reflections = 12;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "intensity_agreement" / name);
}

Phase_Pattern_Record& PP(int ph = 1) { return Per_Pattern_Block[0].Phase[std::size_t(ph - 1)]; }

// One reflection of a block as the reader and the intensity calculation leave it.
struct Reflection {
    int h, k, l;
    int icod;
    float fobs, sigma, ff, corr, s;
    int ivk = 0;
    int iww = 0;
};

struct Intensity_Agreement : ::testing::Test {
    test_support::Scratch_Directory dir{"intensity_agreement", true};
    Screen_Message_Capture screen;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxREFLX = Max_Reflections;
        Refinement_Limits.MaxPOINT = 40;
        Refinement_Limits.MaxPARAM = 20;
        Refinement_Limits.MaxOVERL = 20;
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Cry = 1;
        Job.Title = "Test job";
        Job.Control_File_Code = "job";
        Allocate_Refinement_Arrays(Process_Job);
        Max_Dif_Sig = 0.0f;
    }
    void TearDown() override {
        for (int u : {7, 8, 9, 10, 15, 17, 77}) runtime::Close(u);
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
    }

    // The block of phase ph, stored from the top of the phase's slots down in list order.
    static void Store(int ph, const std::vector<Reflection>& list) {
        int above = 0;
        for (int k = 1; k < ph; ++k) above += PP(k).NrefInt;
        PP(ph).NrefInt = int(list.size());
        PP(ph).Contribution = 1;
        PP(ph).Irf = 4;
        auto& a = Reflection_Arrays;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const Reflection& r = list[j];
            const std::size_t i = std::size_t(Max_Reflections - above - 1) - j;
            a.IREFS(i, 0) = 65536 * (r.h + 128) + 256 * (r.k + 128) + (r.l + 128);
            a.ICOD(i, 0) = r.icod;
            a.IHKL(i, 0) = r.ivk;
            a.FOBS(i, 0) = r.fobs;
            a.SIGM(i, 0) = r.sigma;
            a.FF(i, 0) = r.ff;
            a.CORR(i, 0) = r.corr;
            a.REFS(i, 3, 0) = r.s;
            Pattern_Point_Arrays.IWW(i, 0) = r.iww;
        }
    }
    // The density-map file of a final pass over the block `list` of phase 1.
    static std::vector<std::string> Final_Pass_Map_Rows(const std::vector<Reflection>& list, const std::string& tag) {
        Store(1, list);
        Reader_Sums(1, list);
        test_support::Report_File fourier(9, "intensity_agreement_" + tag + "_fou");
        {
            test_support::Report_File listing(7, "intensity_agreement_" + tag);
            test_support::Report_File summary(8, "intensity_agreement_" + tag + "_sum");
            Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Final, 1);
        }
        return test_support::Split_Lines(fourier.Output());
    }
    // The sums the intensity-file reader leaves for the block: observations with a non-zero
    // code and Fo >= Rmub sigma.
    static void Reader_Sums(int ph, const std::vector<Reflection>& list) {
        Phase_Pattern_Record& pp = PP(ph);
        pp.Nobserv = 0;
        pp.SumF = pp.SumF2 = 0.0f;
        for (const Reflection& r : list) {
            if (r.icod == 0 || r.fobs < pp.Rmub * r.sigma) continue;
            ++pp.Nobserv;
            pp.SumF += std::sqrt(r.fobs);
            pp.SumF2 += r.fobs;
        }
    }
};

// Textbook factors of observations (Fo, Gc, w): RF2 = 100 sum|Fo - Gc| / sum Fo,
// RF = 100 sum|sqrt Fo - sqrt Gc| / sum sqrt Fo, RF2w = 100 sqrt(sum w (Fo - Gc)^2 / sum w Fo^2),
// Chi2 = sum w (Fo - Gc)^2 / (N - P).
struct Observation {
    double fo, gc, w;
};
struct Textbook {
    double RF2, RF, RF2w, Chi2;
};
Textbook Factors(const std::vector<Observation>& obs, int params) {
    double b = 0, f2 = 0, a = 0, f = 0, c = 0, w2 = 0;
    for (const Observation& o : obs) {
        b += std::fabs(o.fo - o.gc);
        f2 += o.fo;
        a += std::fabs(std::sqrt(o.fo) - std::sqrt(o.gc));
        f += std::sqrt(o.fo);
        c += o.w * (o.fo - o.gc) * (o.fo - o.gc);
        w2 += o.w * o.fo * o.fo;
    }
    return {100 * b / f2, 100 * a / f, 100 * std::sqrt(c / w2), c / double(int(obs.size()) - params)};
}

void Expect_Factors(const Textbook& t) {
    const Intensity_Agreement_Values& f = Last_Intensity_Agreement;
    EXPECT_NEAR(f.RF2, t.RF2, 1e-4 * t.RF2 + 1e-5);
    EXPECT_NEAR(f.RF, t.RF, 1e-4 * t.RF + 1e-5);
    EXPECT_NEAR(f.RF2w, t.RF2w, 1e-4 * t.RF2w + 1e-5);
    EXPECT_NEAR(f.Chi2, t.Chi2, 1e-4 * t.Chi2 + 1e-6);
    EXPECT_FLOAT_EQ(PP().RF2, f.RF2);
    EXPECT_FLOAT_EQ(PP().Chi2_Int, f.Chi2);
}

// A powder-intensity phase (iPow 1) with a group of three (two members with negative Fo, then
// the reflection that carries the observation), an excluded code, an insignificant observation
// and a plain one, under each weighting scheme; a refined parameter of the phase counts in N - P.
TEST_F(Intensity_Agreement, FactorsFollowTheirDefinitionsUnderEveryWeightingScheme) {
    const float sc1 = 2.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, -1.0f, 1.0f, 10.0f, 0.9f, 0.10f},   // group member
        {0, 1, 0, 1, -1.0f, 1.0f, 15.0f, 1.0f, 0.12f},   // group member
        {0, 0, 1, 1, 100.0f, 5.0f, 20.0f, 0.8f, 0.15f},  // closes the group: G = 18 + 30 + 32
        {1, 1, 0, 0, 40.0f, 4.0f, 30.0f, 1.0f, 0.20f},   // excluded code
        {1, 0, 1, 1, 1.5f, 2.0f, 5.0f, 1.0f, 0.25f},     // below Rmub sigma
        {1, 1, 1, 1, 64.0f, 4.0f, 36.0f, 0.95f, 0.30f},  // G = 68.4
    };
    const double g1 = 2.0 * (10.0 * 0.9 + 15.0 + 20.0 * 0.8), g2 = 2.0 * 36.0 * double(0.95f);
    struct Case {
        const char* what;
        int iwg;
        float rmuc, previous_chi2;
        float wght_c;
        double v1, v2;  // variances of the two observations
        double q1 = 1, q2 = 1;
    };
    const double mean = (25.0 + 16.0) / 2.0;
    const double p1 = (100.0 + 2 * g1) / 3, p2 = (64.0 + 2 * g2) / 3;
    // Scheme 3 with a = 0.1, b = 0.5, d = 1, e = 2, f = 1/3 and c as given.
    auto shelx = [](double fo, double g, double s, double sigma) {
        const double P = fo / 3 + 2 * g / 3;
        return sigma * sigma + 1.0 + 2.0 * s + 0.01 * P * P + 0.5 * P;
    };
    const Case cases[] = {
        {"plain sigma^2", 0, 0.0f, 0.0f, 0.0f, 25.0, 16.0},
        {"mean variance", 1, 0.0f, 0.0f, 0.0f, mean, mean},
        {"modified weight, the refinement's 0.01", 2, 0.0f, 0.0f, 0.0f, 25.0 + 0.01 * p1 * p1, 16.0 + 0.01 * p2 * p2},
        {"scheme 3 without angular factor", 3, 0.0f, 0.0f, 0.0f, shelx(100, g1, 0.15, 5), shelx(64, g2, 0.30, 4)},
        {"scheme 3 with c = -2", 3, 0.0f, 0.0f, -2.0f, shelx(100, g1, 0.15, 5), shelx(64, g2, 0.30, 4),
         1 - std::exp(-2 * 0.15 * 0.15), 1 - std::exp(-2 * 0.30 * 0.30)},
        {"scheme 3 with c in the dead band", 3, 0.0f, 0.0f, -1.0e-5f, shelx(100, g1, 0.15, 5), shelx(64, g2, 0.30, 4)},
        {"Rmuc 0.95 with a previous Chi2 of 2", 0, 0.95f, 2.0f, 0.0f, 50.0, 32.0},
        {"Rmuc 0.95 with a previous Chi2 of 0.05", 0, 0.95f, 0.05f, 0.0f, 25.0, 16.0},
        {"Rmuc 0.9 does not rescale", 0, 0.9f, 2.0f, 0.0f, 25.0, 16.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Per_Pattern_Block[0].Iwg = c.iwg;
        Weighting_Scheme& w = Reflection_Arrays.WGHT[0];
        w.Coefficient[0] = 0.1f;
        w.Coefficient[1] = 0.5f;
        w.Coefficient[2] = c.wght_c;
        w.Coefficient[3] = 1.0f;
        w.Coefficient[4] = 2.0f;
        w.Coefficient[5] = 1.0f / 3.0f;
        PP().iPow = 1;
        PP().Rmub = 1.0f;
        PP().Rmuc = c.rmuc;
        PP().Chi2_Int = c.previous_chi2;
        PP().MeanVariance = float(mean);
        PP().Profile_Value[0] = sc1;
        PP().Profile_Param_Number[0] = 1;  // the scale refined: Chi2 over Nobserv - 1
        Store(1, list);
        Reader_Sums(1, list);
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
        Expect_Factors(Factors({{100, g1, c.q1 / c.v1}, {64, g2, c.q2 / c.v2}}, 1));
        EXPECT_EQ(Last_Intensity_Agreement.Observations, 2);
    }
}


// Negative observed values close a group whatever iPow says, as the refinement fits them: the
// group of two members and their closing reflection is one observation for an iPow 0 file as
// for an iPow 1 one (with iPow 0 each member was taken for an excluded observation of its own
// and the closing one compared with its own intensity alone).
TEST_F(Intensity_Agreement, NegativeObservationsFormGroupsWhateverIPow) {
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, -1.0f, 1.0f, 10.0f, 0.9f, 0.10f},
        {0, 1, 0, 2, -1.0f, 1.0f, 15.0f, 1.0f, 0.12f},
        {0, 0, 1, 1, 100.0f, 5.0f, 20.0f, 0.8f, 0.15f},
        {1, 1, 1, 1, 64.0f, 4.0f, 36.0f, 0.95f, 0.30f},
    };
    const double sc1 = 2.0, sc2 = 0.5;
    const double g1 = sc1 * 10.0 * double(0.9f) + sc2 * 15.0 + sc1 * 20.0 * double(0.8f), g2 = sc1 * 36.0 * double(0.95f);
    for (int ipow : {0, 1}) {
        SCOPED_TRACE(ipow);
        PP().iPow = ipow;
        PP().Rmub = 1.0f;
        PP().Profile_Value[0] = float(sc1);
        PP().Profile_Value[1] = float(sc2);
        Store(1, list);
        Reader_Sums(1, list);
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
        Expect_Factors(Factors({{100, g1, 1.0 / 25.0}, {64, g2, 1.0 / 16.0}}, 0));
        EXPECT_EQ(Last_Intensity_Agreement.Observations, 2);
    }
}

// The final pass of an F2 phase: the listing lines with the excluded marker, the factors on the
// summary and the listing, the bad-reflection file (no listing pass before: every d not 0) and
// the phase's profile file ordered by sin(theta)/lambda.
TEST_F(Intensity_Agreement, FinalPassWritesItsLinesToTheColumn) {
    Per_Pattern_Block[0].Prf = 1;
    PP().Rmub = 1.0f;
    PP().Profile_Value[0] = 2.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 95.0f, 5.0f, 50.0f, 0.9f, 0.1f},
        {0, 2, 0, 1, 30.0f, 3.0f, 20.0f, 1.0f, 0.2f},
        {0, 0, 3, 0, 12.0f, 2.0f, 0.0f, 1.0f, 0.3f},
    };
    Store(1, list);
    Reader_Sums(1, list);
    {
        test_support::Report_File listing(7, "intensity_agreement_out");
        test_support::Report_File summary(8, "intensity_agreement_sum");
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Final, 1);
        EXPECT_EQ(test_support::Split_Lines(listing.Output()), Fixture("final_listing.txt"));
        EXPECT_EQ(test_support::Split_Lines(summary.Output()), Fixture("final_summary.txt"));
    }
    EXPECT_EQ(test_support::Read_Lines("job_bad_refl.hkl"), Fixture("final_bad_refl.txt"));
    EXPECT_EQ(test_support::Read_Lines("job.prf"), Fixture("final_profile.txt"));
    EXPECT_FALSE(runtime::Is_Connected(77));
    EXPECT_FALSE(runtime::Is_Connected(17));
}

// The final pass of a group (iPow 1): the member line with its free text and no Dif/sig, the
// two closing lines with the group's sum; the closing reflection's magnetic intensity and its
// interaction vector with the part perpendicular to H (cubic cell, H along a).
TEST_F(Intensity_Agreement, GroupLinesOfTheFinalPass) {
    PP().iPow = 1;
    PP().Rmub = 1.0f;
    PP().Profile_Value[0] = 1.0f;
    LTMD_Unit_Cell::Cell_Type& cell = Phase[0].Cell;
    cell.Lengths = {4.0f, 4.0f, 4.0f};
    cell.Cr_Orth_cel = {{{4.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, 4.0f}}};
    cell.Orth_Cr_cel = {{{0.25f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.25f}}};
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, -1.0f, 1.0f, 30.0f, 1.0f, 0.1f},
        {2, 0, 0, 1, 60.0f, 5.0f, 25.0f, 0.8f, 0.2f},
    };
    Store(1, list);
    Reader_Sums(1, list);
    Refinement_Setup::Store_Reflection_Free_Text(Process_Job, Max_Reflections, 1, "twin A");
    const int closing = Max_Reflections - 1;
    Pattern_Point_Arrays.BK(Refinement_Limits.MaxPOINT - Max_Reflections + closing - 1, 0) = 5.0f;
    Reflection_Arrays.Mhv(0, closing - 1) = {1.0f, 0.5f};
    Reflection_Arrays.Mhv(1, closing - 1) = {2.0f, 0.0f};
    test_support::Report_File listing(7, "intensity_agreement_group");
    test_support::Report_File summary(8, "intensity_agreement_groups");
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Final, 1);
    std::vector<std::string> lines = test_support::Split_Lines(listing.Output());
    ASSERT_GE(lines.size(), 5u);
    lines.resize(5);  // the factors follow
    EXPECT_EQ(lines, Fixture("group_listing.txt"));
}

// The listing pass records the largest |Delta/sigma|; the final pass writes only the
// reflections above 0.6 of it; the screen gets the phase and its factors.
TEST_F(Intensity_Agreement, ListingPassSetsTheBadReflectionThreshold) {
    PP().Rmub = 1.0f;
    PP().Profile_Value[0] = 1.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 110.0f, 10.0f, 100.0f, 1.0f, 0.1f},  // d = 1
        {0, 1, 0, 1, 50.0f, 2.0f, 40.0f, 1.0f, 0.2f},     // d = 5
        {0, 0, 1, 1, 80.0f, 2.0f, 73.0f, 1.0f, 0.3f},     // d = 3.5
    };
    Store(1, list);
    Reader_Sums(1, list);
    {
        test_support::Report_File listing(7, "intensity_agreement_pass0");
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Listing, 0);
        const auto lines = test_support::Split_Lines(listing.Output());
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], " => Phase:  1");
    }
    EXPECT_FLOAT_EQ(Max_Dif_Sig, 5.0f);
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_NE(screen.Lines().front().find("Phase:"), std::string::npos);
    {
        test_support::Report_File listing(7, "intensity_agreement_pass1");
        test_support::Report_File summary(8, "intensity_agreement_pass1s");
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Final, 1);
    }
    const auto bad = test_support::Read_Lines("job_bad_refl.hkl");
    ASSERT_EQ(bad.size(), 7u);  // five heading lines, d = 5 and d = 3.5
    EXPECT_EQ(bad[5].substr(0, 16), "   0   1   0   0");
    EXPECT_EQ(bad[6].substr(0, 16), "   0   0   1   0");
}

// Zero denominators: no included observation, Nobserv not above the phase's parameters. Every
// factor is 0 and finite, and the Chi2 kept for the next pass too.
TEST_F(Intensity_Agreement, ZeroDenominatorsGiveZeroFactors) {
    PP().Rmub = 3.0f;
    PP().Profile_Value[0] = 1.0f;
    PP().Profile_Param_Number[0] = 1;  // the scale and an atom parameter refined
    Phase[0].Nat = 1;
    Atom[0].Param_Number[0] = 2;
    struct Case {
        const char* what;
        std::vector<Reflection> list;
    };
    const Case cases[] = {
        {"nothing significant", {{1, 0, 0, 1, 2.0f, 1.0f, 3.0f, 1.0f, 0.1f}, {0, 1, 0, 0, 50.0f, 1.0f, 3.0f, 1.0f, 0.1f}}},
        {"as many observations as parameters",
         {{1, 0, 0, 1, 20.0f, 1.0f, 3.0f, 1.0f, 0.1f}, {0, 1, 0, 1, 50.0f, 1.0f, 30.0f, 1.0f, 0.2f}}},
        {"empty block", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(1, c.list);
        Reader_Sums(1, c.list);
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
        const Intensity_Agreement_Values& f = Last_Intensity_Agreement;
        for (float v : {f.RF2, f.RF, f.RF2w, f.Chi2}) EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(f.Chi2, 0.0f);
        EXPECT_TRUE(std::isfinite(PP().Chi2_Int));
        if (PP().Nobserv == 0) {
            EXPECT_EQ(f.RF2, 0.0f);
        }
    }
}

// Flipping ratios of a nuclear and magnetic phase: no scale, the four flipping factors by their
// definitions, and the listing's Dif/sig the plain (Fo - FF)/sigma.
TEST_F(Intensity_Agreement, FlippingRatioFactors) {
    Phase[0].Jbt = 10;
    PP().Itypdata = 2;
    PP().Rmub = 0.0f;
    PP().Profile_Value[0] = 3.0f;  // a scale that flipping ratios do not take
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 1.20f, 0.02f, 1.18f, 1.0f, 0.1f},
        {0, 1, 0, 1, 0.85f, 0.01f, 0.88f, 1.0f, 0.2f},
        {0, 0, 1, 1, 1.05f, 0.05f, 1.00f, 1.0f, 0.3f},
    };
    Store(1, list);
    double b = 0, c = 0, one = 0, sflip = 0, sflip2 = 0, f2w = 0;
    for (const Reflection& r : list) {
        const double w = 1.0 / (double(r.sigma) * r.sigma);
        b += std::fabs(r.fobs - r.ff);
        c += w * (r.fobs - r.ff) * (r.fobs - r.ff);
        one += std::fabs(1.0 - r.fobs);
        f2w += w * (r.fobs - 1.0) * (r.fobs - 1.0);
        sflip += r.fobs;
        sflip2 += w * r.fobs * r.fobs;
    }
    PP().Nobserv = 3;
    PP().SumF2 = float(one);
    PP().SumF = float(one);
    PP().SumR = float(sflip);
    PP().SumRw = float(sflip2);
    {
        test_support::Report_File listing(7, "intensity_agreement_flip");
        test_support::Report_File summary(8, "intensity_agreement_flips");
        Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Final, 1);
        const auto lines = test_support::Split_Lines(listing.Output());
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], " => Flipping Ratios (I+/I-):");
        // Dif/sig of the first reflection: (1.20 - 1.18)/0.02 = 1 in the third F12.4 column.
        EXPECT_EQ(lines[2].substr(22, 36), "      1.2000      1.1800      1.0000");
    }
    const Intensity_Agreement_Values& f = Last_Intensity_Agreement;
    EXPECT_NEAR(f.RFlip, 100 * b / sflip, 1e-3);
    EXPECT_NEAR(f.RFlipW, 100 * std::sqrt(c / sflip2), 1e-3);
    EXPECT_NEAR(f.RF2, 100 * b / one, 1e-3);
    EXPECT_NEAR(f.RF2w, 100 * std::sqrt(c / f2w), 1e-3);
    EXPECT_NEAR(f.Chi2, c / 3, 1e-3 * c);
}

// The lambda/2 harmonic: slots numbered over the reflections whose harmonic is allowed, as the
// intensity calculation numbers them; an excluded code takes its scale from IWW.
TEST_F(Intensity_Agreement, HarmonicSlotsPairAsTheIntensityCalculationFillsThem) {
    PP().Rmub = 0.0f;
    PP().Profile_Value[0] = 2.0f;
    PP().Profile_Value[1] = 5.0f;        // Sc2
    PP().Profile_Value[34] = 0.0002f;    // x-Lambda/2
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 10.0f, 1.0f, 4.0f, 1.0f, 0.1f, 0, 1},  // harmonic slot 1
        {0, 1, 0, 1, 10.0f, 1.0f, 4.0f, 1.0f, 0.1f, 0, 0},  // no harmonic allowed
        {0, 0, 1, 0, 10.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0, 2},  // excluded, harmonic slot 2 with Sc2
    };
    Store(1, list);
    Reader_Sums(1, list);
    auto& a = Reflection_Arrays;
    // Slots below the block: MaxREFLX - Ntotal - k.
    const std::size_t s1 = Max_Reflections - 3 - 1 - 1, s2 = Max_Reflections - 3 - 2 - 1;
    a.FF(s1, 0) = 3.0f;
    a.CORR(s1, 0) = 0.5f;
    a.FF(s2, 0) = 7.0f;
    a.CORR(s2, 0) = 1.0f;
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
    // G of the two included: 2*4 + 2*0.0002*1.5 and 2*4; B = their deviations.
    const double g1 = 8.0 + 2.0 * 0.0002 * 1.5, g2 = 8.0;
    EXPECT_NEAR(Last_Intensity_Agreement.RF2, 100 * (std::fabs(10 - g1) + std::fabs(10 - g2)) / 20.0, 1e-4);
    // In a simulation run the excluded one takes its harmonic 5 * 0.0002 * 7 as its value.
    Job.Cry = 4;
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
    EXPECT_NEAR(a.FOBS(Max_Reflections - 3, 0), 5.0 * 0.0002 * 7.0, 1e-7);
    EXPECT_NEAR(a.FOBS(Max_Reflections - 1, 0), g1, 1e-5);
}

// Density-map rows of a group: one row per member, an excluded member in its own row without a
// calculated modulus, the others scaled by sqrt(Fo/G).
TEST_F(Intensity_Agreement, MapRowsOfAGroupKeepEveryMember) {
    Per_Pattern_Block[0].Fou = 4;
    PP().iPow = 1;
    PP().Rmub = 0.0f;
    PP().Profile_Value[0] = 1.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, -1.0f, 1.0f, 16.0f, 1.0f, 0.1f},
        {0, 1, 0, 0, -1.0f, 1.0f, 0.0f, 1.0f, 0.1f},
        {0, 0, 1, 1, 100.0f, 5.0f, 9.0f, 1.0f, 0.1f},  // G = 25: r = 2
    };
    const auto rows = Final_Pass_Map_Rows(list, "map");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "   1   0   0      8.0000      4.0000      0.0000");
    EXPECT_EQ(rows[1], "   0   1   0      0.0000      0.0000      0.0000");
    EXPECT_EQ(rows[2], "   0   0   1      6.0000      3.0000      0.0000");
}

// sigma(F) of the density-map rows against the propagation of sigma(F2) on the absolute
// scale: F2 = Fo / (S CORR) with the deviation sigma / (S CORR), sigma(F) = sigma(F2) / (2 F).
// Members of a group share the group's relative deviation sigma / (2 Fo). The scale, the
// correction and |Fcalc| are not 1, so that a formula missing a factor of |F| shows.
TEST_F(Intensity_Agreement, MapRowSigmaIsTheDeviationOfTheObservedModulus) {
    Per_Pattern_Block[0].Fou = 1;
    PP().iPow = 1;
    PP().Rmub = 0.0f;
    PP().Profile_Value[0] = 2.0f;  // Sc1
    const float S = 2.0f, corr = 0.8f, sigma = 4.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 50.0f, sigma, 25.0f, corr, 0.1f},  // alone: G = 40
        {0, 1, 0, 1, -1.0f, 1.0f, 16.0f, corr, 0.1f},   // a group of two: G = 25.6 + 14.4 = 40
        {0, 0, 1, 1, 60.0f, sigma, 9.0f, corr, 0.1f},
    };
    auto rows = Final_Pass_Map_Rows(list, "sigma");
    ASSERT_EQ(rows.size(), 4u);  // the phase line, then the rows
    rows.erase(rows.begin());
    auto sigma_f = [](const std::string& row) { return std::stod(row.substr(45, 10)); };
    // The lone reflection.
    const double f2 = 50.0 / (S * corr), s2 = sigma / (S * corr);
    EXPECT_NEAR(sigma_f(rows[0]), s2 / (2.0 * std::sqrt(f2)), 1e-4);
    // The group: each member's modulus carries the relative deviation of the group's Fo.
    const double r = std::sqrt(60.0 / 40.0);
    EXPECT_NEAR(sigma_f(rows[1]), 4.0 * r * sigma / (2.0 * 60.0), 1e-4);
    EXPECT_NEAR(sigma_f(rows[2]), 3.0 * r * sigma / (2.0 * 60.0), 1e-4);
}

// The simulated intensity file: rows in the layout its second line declares, each phase its
// own rows (the second phase's block lies below the first's), GAM outside (0, 1) skipped
// without vectors; the orientation matrix row by row.
TEST_F(Intensity_Agreement, SimulatedIntensityFileOfEachPhase) {
    Job.Cry = 4;
    Job.Nph = 2;
    Job.Polarp = 0.95f;
    Job.Polarm = -0.9f;
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    PP(1).Lambda = 0.84f;
    PP(1).Profile_Value[0] = 2.0f;
    Store(1, {{1, 0, 0, 1, 0.0f, 0.1f, 50.0f, 0.9f, 0.1f}, {0, 1, 0, 1, 0.0f, 0.1f, 10.0f, 0.8f, 0.1f, 1}});
    auto& a = Reflection_Arrays;
    a.GAM(Max_Reflections - 1, 0) = 0.25f;
    a.GAM(Max_Reflections - 2, 0) = 1.0f;
    PP(2).Lambda = 1.2f;
    PP(2).Profile_Value[0] = 3.0f;
    Phase[1].Has_UB_Matrix = true;
    Phase[1].UB_Matrix = {{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}}};
    Store(2, {{2, 2, 0, 1, 0.0f, 0.1f, 7.0f, 1.0f, 0.1f}, {3, 0, 0, 1, 0.0f, 0.1f, 2.0f, 1.0f, 0.1f}});
    a.GAM(Max_Reflections - 3, 0) = 0.5f;
    a.GAM(Max_Reflections - 4, 0) = 0.0f;
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
    runtime::Close(15);
    EXPECT_EQ(test_support::Read_Lines("job.int"), Fixture("simulated_vectors.txt"));
    Write_Intensity_Agreement_Factors(Process_Job, 1, 2, Agreement_Silent, 0);
    EXPECT_FALSE(runtime::Is_Connected(15));  // written whole: closed, under its name, once complete
    EXPECT_EQ(test_support::Read_Lines("job_2.int"), Fixture("simulated_second_phase.txt"));
    // The second phase's file leaves the first phase's rows in place.
    EXPECT_EQ(test_support::Read_Lines("job.int"), Fixture("simulated_vectors.txt"));
    // Intensities keep the row whose q is 0 (above); flipping ratios leave it out.
    PP(2).Itypdata = 2;
    Write_Simulated_Intensity_File(Process_Job, 1, 2);
    runtime::Close(15);
    const auto flipping = test_support::Read_Lines("job_2.int");
    ASSERT_GE(flipping.size(), 2u);
    EXPECT_EQ(flipping.back().substr(0, 12), "   2   2   0");
    EXPECT_EQ(flipping.size(), Fixture("simulated_second_phase.txt").size() - 1);
}

// A phase with a propagation vector: fundamentals and satellites each against their own sums;
// a part whose SumF is not above 1 gives zero factors.
TEST_F(Intensity_Agreement, FundamentalAndSatelliteFactors) {
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vectors[0] = {0.0f, 0.0f, 0.5f};
    PP().Rmub = 0.0f;
    PP().Profile_Value[0] = 1.0f;
    const std::vector<Reflection> list = {
        {1, 0, 0, 1, 100.0f, 10.0f, 90.0f, 1.0f, 0.1f, 0},
        {0, 1, 0, 1, 49.0f, 7.0f, 64.0f, 1.0f, 0.2f, 0},
        {0, 0, 0, 1, 4.0f, 1.0f, 1.0f, 1.0f, 0.3f, 1},
    };
    Store(1, list);
    Reader_Sums(1, list);
    Phase_Pattern_Record& pp = PP();
    pp.SumF_fund = 17.0f;
    pp.SumF2_fund = 149.0f;
    pp.SumF_sat = 2.0f;
    pp.SumF2_sat = 4.0f;
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
    const Textbook fund = Factors({{100, 90, 0.01}, {49, 64, 1.0 / 49}}, 0);
    const Textbook sat = Factors({{4, 1, 1.0}}, 0);
    const Intensity_Agreement_Values& f = Last_Intensity_Agreement;
    EXPECT_NEAR(f.RF2_fund, fund.RF2, 1e-4);
    EXPECT_NEAR(f.RF_fund, fund.RF, 1e-4);
    EXPECT_NEAR(f.RF2w_fund, fund.RF2w, 1e-4);
    EXPECT_NEAR(f.RF2_sat, sat.RF2, 1e-4);
    EXPECT_NEAR(f.RF_sat, sat.RF, 1e-4);
    EXPECT_NEAR(f.RF2w_sat, sat.RF2w, 1e-4);
    pp.SumF_sat = 1.0f;
    Write_Intensity_Agreement_Factors(Process_Job, 1, 1, Agreement_Silent, 0);
    EXPECT_EQ(Last_Intensity_Agreement.RF2_sat, 0.0f);
    EXPECT_EQ(Last_Intensity_Agreement.RF2w_sat, 0.0f);
    EXPECT_GT(Last_Intensity_Agreement.RF2_fund, 0.0f);
}

// The installer points the cycle's hook at the routine.
TEST_F(Intensity_Agreement, InstallerSetsTheCycleHook) {
    const auto saved = Refinement_Cycle::Cycle_Routines;
    Install_Intensity_Agreement_Routines();
    EXPECT_EQ(Refinement_Cycle::Cycle_Routines.Intensity_Agreement, &Write_Intensity_Agreement_Factors);
    Refinement_Cycle::Cycle_Routines = saved;
}

}  // namespace
