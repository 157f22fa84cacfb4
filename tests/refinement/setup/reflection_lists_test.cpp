// The reflection-list step of the run set-up: plot range, anode column, the listing of the
// reflections with its headers, the multiplicities, which phases get scattering data, the
// services this build does not provide and the second decoding of the codes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using observed_test::Observed_Bench;

Phase_Pattern_Record& In(int p, int n) { return Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(p - 1)]; }

// A bench of two patterns with room for 300 reflections each.
class Reflection_Lists : public ::testing::Test {
protected:
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits.MaxREFLX = 300;
        Refinement_Limits.MaxPARAM = 20;
        Job.NPATT = 2;
        // The NPATT line's flags survive the model reset.
        for (Pattern_Record& p : Per_Pattern_Block) p.Pattern_Flag = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Reset_Reflection_Services();
    }
    void TearDown() override {
        Reset_Reflection_Services();
        for (Pattern_Record& p : Per_Pattern_Block) p.Pattern_Flag = 1;
    }
    Observed_Bench bench{2, 50};
};

// A reflection of pattern n at position r (1-based) with indices, code and columns derived
// from r, so that each listing line can be told apart.
void Put_Reflection(int n, int r) {
    auto& R = Reflection_Arrays;
    const std::int64_t i = r - 1, c = n - 1;
    const int h = r % 7, k = -(r % 5), l = r % 3, code = 1 + r % 2;
    R.IREFS(i, c) = code * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
    R.MLT(i, c) = 2 + r % 4;
    R.IHKL(i, c) = r % 2;
    for (int j = 0; j < 6; ++j) R.REFS(i, j, c) = float(r) + 0.1f * float(j + 1);
    R.HALFL(i, c) = 0.01f * float(r);
    R.HALFG(i, c) = 0.02f * float(r);
    R.GAM(i, c) = 0.5f;
}

TEST_F(Reflection_Lists, PlotRangeIsClippedToTheMeasuredRangeOutsideTheEndRegions) {
    struct Case {
        const char* what;
        float thmin, thmax;
        int nex;
        float low1, high1, low2, high2;
        float plot_low, plot_high;
        float want_low, want_high;
    };
    const std::vector<Case> cases = {
        {"0 to 0 becomes the measured range", 10, 120, 0, 0, 0, 0, 0, 0, 0, 10, 120},
        {"a user range inside stays", 10, 120, 0, 0, 0, 0, 0, 20, 100, 20, 100},
        {"a user range wider is cut", 10, 120, 0, 0, 0, 0, 0, 5, 150, 10, 120},
        {"Thmin inside the first region starts at its high end", 10, 120, 2, 5, 12, 118, 180, 0, 0, 12, 118},
        {"ends on the region limits stay", 10, 120, 2, 0, 10, 120, 180, 0, 0, 10, 120},
        {"a narrow user range (below 1% of Thmax) is replaced", 10, 120, 0, 0, 0, 0, 0, 50, 51, 10, 120},
    };
    for (const Case& c : cases) {
        Pattern_Record& p = Observed_Bench::Pattern(1);
        p.Thmin = c.thmin;
        p.Thmax = c.thmax;
        p.Nex = c.nex;
        p.LowT[0] = c.low1;
        p.HighT[0] = c.high1;
        p.LowT[1] = c.low2;
        p.HighT[1] = c.high2;
        p.Plot_Range_Low = c.plot_low;
        p.Plot_Range_High = c.plot_high;
        Clip_Plot_Range(Process_Job, 1);
        EXPECT_FLOAT_EQ(p.Plot_Range_Low, c.want_low) << c.what;
        EXPECT_FLOAT_EQ(p.Plot_Range_High, c.want_high) << c.what;
    }
}

TEST_F(Reflection_Lists, AnodeColumnFromTheIntensityWavelength) {
    struct Case {
        int jtyp, irf;
        float lambda;
        int pattern_anode;
        int want;
        int cry = 0;
        float job_lambda = 0.0f;  // the single-crystal line's (Cry 4)
    };
    const std::vector<Case> cases = {
        {0, 4, 1.5406f, 0, 3},   // copper
        {0, 4, 0.7107f, 0, 4},   // molybdenum
        {2, -4, 2.5f, 0, 1},     // beyond chromium
        {4, 4, 0.3f, 0, 5},      // below silver: capped at 5
        {-2, 4, 1.9373f, 0, 2},  // iron, |Jtyp| counts
        {1, 4, 1.5406f, 3, 3},   // neutrons: the pattern's column
        {0, 0, 0.7107f, 3, 3},   // profile list: the pattern's column
        {0, 2, 0.7107f, 0, 0},   // no column
        // A single-crystal calculation: the single-crystal line's wavelength, or the phase's.
        {0, 0, 0.0f, 5, 4, 4, 0.71073f},
        {0, 4, 0.0f, 5, 3, 4, 1.5406f},
        {0, 4, 2.2897f, 5, 1, 4, 0.71073f},
        {1, 0, 0.0f, 0, 0, 4, 0.71073f},  // neutrons
    };
    for (const Case& c : cases) {
        Job.Cry = c.cry;
        Job.Lambda = c.job_lambda;
        In(1, 1).Jtyp = c.jtyp;
        In(1, 1).Irf = c.irf;
        In(1, 1).Lambda = c.lambda;
        Observed_Bench::Pattern(1).Anode_Index = c.pattern_anode;
        EXPECT_EQ(Scattering_Anode_Index(Process_Job, 1, 1), c.want) << c.jtyp << " " << c.irf << " " << c.lambda << " Cry " << c.cry;
    }
    Job.Cry = 0;
}

TEST_F(Reflection_Lists, ListingHeadersCountOverThePatternAndMultiplicitiesFollowTheListing) {
    // Phase 1 with 130 reflections, phase 2 with 100: headers before positions 1, 61, 121
    // (phase 1) and 181 (phase 2), none where phase 2 starts.
    Job.Nph = 2;
    In(1, 1).Reflection_Count = 130;
    In(2, 1).Reflection_Count = 100;
    In(1, 1).Npr = 5;
    In(2, 1).Npr = 5;
    for (int r = 1; r <= 230; ++r) Put_Reflection(1, r);
    Write_Reflection_Listing(Process_Job, 1, 1);
    Apply_Multiplicities(Process_Job, 1, 1);
    Write_Reflection_Listing(Process_Job, 1, 2);
    Apply_Multiplicities(Process_Job, 1, 2);
    const std::vector<std::string> listing = bench.Listing();
    const std::string header =
        "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing      TOF_alpha      TOF_Beta";
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < listing.size(); ++i)
        if (listing[i] == header) at.push_back(i);
    ASSERT_EQ(at.size(), 4u);
    // Each header is followed by a blank line and then the reflection at 1, 61, 121, 181.
    const std::vector<int> first_after = {1, 61, 121, 181};
    for (std::size_t j = 0; j < at.size(); ++j) {
        EXPECT_EQ(listing[at[j] + 1], "");
        EXPECT_EQ(std::stoi(listing[at[j] + 2].substr(1, 4)), first_after[j]);
    }
    EXPECT_EQ(listing.size(), 230u + 2u * 4u);
    // Reflection 1: code 2, h 1, k -1, l 1, mult 3; the Lorentz factor before the multiplicity
    // (1x,2i4,3x,3i4,i6,2f12.3,4f14.4).
    EXPECT_EQ(listing[2],
              "    1   2      1  -1   1     3       1.100       1.200        1.3000        1.4000        1.5000"
              "        1.6000");
    for (int r : {1, 130, 131, 230})
        EXPECT_FLOAT_EQ(Reflection_Arrays.REFS(r - 1, 2, 0), (float(r) + 0.1f * float(3)) * float(2 + r % 4)) << r;
}

TEST_F(Reflection_Lists, ListingLayoutsOfPseudoVoigtAndPropagationVectors) {
    Job.Nph = 1;
    In(1, 1).Reflection_Count = 1;
    Put_Reflection(1, 1);
    struct Case {
        int npr, nvk;
        std::string header, line;
    };
    const std::vector<Case> cases = {
        {7, 1,
         "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       L-factor       HwL       HwG     ETA ",
         // (1x,2i4,3x,3i4,i5,i6,2f12.3,f14.4,3f8.3)
         "    1   2      1  -1   1    1     3       1.100       1.200        1.3000   0.010   0.020   0.500"},
        {7, 0,
         "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL       HWG     ETA ",
         // (1x,2i4,3x,3i4,i6,2f12.3,f14.4,3f8.3)
         "    1   2      1  -1   1     3       1.100       1.200        1.3000   0.010   0.020   0.500"},
        {5, 2,
         "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       L-factor    d-spacing      TOF_alpha  "
         "    TOF_Beta",
         // (1x,2i4,3x,3i4,i6,i5,2f12.3,4f14.4)
         "    1   2      1  -1   1     1    3       1.100       1.200        1.3000        1.4000        1.5000"
         "        1.6000"},
    };
    for (const Case& c : cases) {
        runtime::Close(Listing_Unit);
        test_support::Report_File listing_file(Listing_Unit, "reflection_listing");
        In(1, 1).Npr = c.npr;
        Phase[0].Nvk = c.nvk;
        Write_Reflection_Listing(Process_Job, 1, 1);
        const std::vector<std::string> listing = report_test::Lines_Of(listing_file.Output());
        ASSERT_EQ(listing.size(), 3u) << c.npr << " " << c.nvk;
        EXPECT_EQ(listing[0], c.header);
        EXPECT_EQ(listing[2], c.line);
    }
}

// Running numbers of five and six digits are written whole: five take the leading blank so
// the columns stay, six push the line one place to the right.
TEST_F(Reflection_Lists, RunningNumbersPastFourDigitsAreWrittenWhole) {
    TearDown();
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits.MaxREFLX = 100001;
    Allocate_Refinement_Arrays(Process_Job);
    Job.Nph = 2;
    In(1, 1).Npr = 5;
    In(2, 1).Npr = 5;
    Phase[1].Nvk = 0;
    struct Case {
        int before;  // reflections of phase 1, not listed
        std::vector<std::string> numbers;
    } cases[] = {
        {9997, {" 9998", " 9999", "10000", "10001"}},
        {99997, {"99998", "99999", "100000", "100001"}},
    };
    for (const Case& c : cases) {
        runtime::Close(Listing_Unit);
        test_support::Report_File listing_file(Listing_Unit, "reflection_numbers");
        In(1, 1).Reflection_Count = c.before;
        In(2, 1).Reflection_Count = 4;
        for (int r = c.before + 1; r <= c.before + 4; ++r) Put_Reflection(1, r);
        Write_Reflection_Listing(Process_Job, 1, 2);
        std::vector<std::string> rows;
        for (const std::string& line : report_test::Lines_Of(listing_file.Output()))
            if (!line.empty() && line.find("No.") == std::string::npos) rows.push_back(line);
        ASSERT_EQ(rows.size(), 4u) << c.before;
        for (std::size_t j = 0; j < 4; ++j) {
            const std::string& number = c.numbers[j];
            EXPECT_EQ(rows[j].substr(0, number.size()), number) << rows[j];
            // The code column follows the number directly, as in the four-digit lines.
            EXPECT_EQ(rows[j].substr(number.size(), 4), "   " + std::to_string(1 + (c.before + 1 + int(j)) % 2)) << rows[j];
            EXPECT_EQ(rows[j].size(), rows[0].size() + number.size() - c.numbers[0].size()) << rows[j];
        }
    }
}

// One X-ray pattern and one phase of kind jbt with nat atoms, the first one given; the pattern.
Pattern_Record& One_Phase_One_Atom(int jbt, int nat, const char* label, const char* typ) {
    Job.Nph = 1;
    Job.NPATT = 1;
    Job.Cry = 0;
    Phase[0].Jbt = jbt;
    Phase[0].Nat = nat;
    Atom[0].Atom = label;
    Atom[0].Typ = typ;
    Atom[0].Pattern_Species[0] = {0, 0};
    Pattern_Record& p = Observed_Bench::Pattern(1);
    p.Job = 0;
    p.Nsc = 0;
    return p;
}

TEST_F(Reflection_Lists, ScatteringDataFollowThePhaseKindAndAnExcludedPatternGetsNoList) {
    // Pattern 1 is excluded on the NPATT line: generation is skipped, the plot range is still
    // clipped and the scattering data are still loaded, unless the phase kind needs none.
    struct Case {
        int jbt, nat;
        bool loaded;
    };
    const std::vector<Case> cases = {{0, 1, true}, {2, 1, true}, {2, 0, false}, {3, 1, false}, {-3, 1, false}};
    for (const Case& c : cases) {
        Pattern_Record& p = One_Phase_One_Atom(c.jbt, c.nat, "Si", "SI");
        p.Pattern_Flag = 0;
        p.Thmin = 10;
        p.Thmax = 100;
        p.Plot_Range_Low = p.Plot_Range_High = 0;
        In(1, 1).Contribution = 1;
        In(1, 1).Irf = 0;
        In(1, 1).Jtyp = 0;
        In(1, 1).Reflection_Count = 0;
        ASSERT_FALSE(bench.Run([] { Set_Up_Phase_Reflections(Process_Job, 1); })) << c.jbt;
        EXPECT_EQ(In(1, 1).Reflection_Count, 0);
        EXPECT_FLOAT_EQ(p.Plot_Range_Low, 10);
        EXPECT_FLOAT_EQ(p.Plot_Range_High, 100);
        EXPECT_EQ(Atom[0].Pattern_Species[0][0] != 0, c.loaded) << "Jbt " << c.jbt << " Nat " << c.nat;
    }
    for (const std::string& line : bench.Screen()) EXPECT_EQ(line.find("Generating reflections"), std::string::npos);
}

// The wavelength of integrated intensities is known once their file has been read: the f' and
// f'' loaded for the phase are those of the anode column of that wavelength (International
// Tables Vol. IV values of lead), also for a profile-matching phase with atoms.
float Intensity_File_Lambda = 0.0f;

TEST_F(Reflection_Lists, AnomalousTermsOfIntegratedIntensitiesFollowTheWavelengthOfTheirFile) {
    struct Case {
        int jbt;
        float lambda;
        float dfp, dfpp;
    };
    const std::vector<Case> cases = {
        {0, 0.7107f, -4.131f, 10.105f},  // Mo K-alpha
        {0, 1.5406f, -4.822f, 8.501f},   // Cu
        {0, 0.5594f, -1.913f, 6.927f},   // Ag
        {0, 2.2897f, -5.159f, 15.569f},  // Cr
        {2, 1.5406f, -4.822f, 8.501f},   // profile matching with atoms
    };
    for (const Case& c : cases) {
        Pattern_Record& p = One_Phase_One_Atom(c.jbt, 1, "Pb", "PB");
        p.Pattern_Flag = 1;
        p.Anode_Index = 0;
        In(1, 1).Contribution = 1;
        In(1, 1).Irf = 4;
        In(1, 1).Jtyp = 0;
        In(1, 1).Lambda = 0.0f;
        In(1, 1).Reflection_Count = 0;
        Intensity_File_Lambda = c.lambda;
        Reflection_Services().Read_Integrated_Intensities = [](Refinement_Job&, int n, int ph) {
            Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)].Lambda = Intensity_File_Lambda;
        };
        ASSERT_FALSE(bench.Run([] { Set_Up_Phase_Reflections(Process_Job, 1); })) << c.lambda;
        const int k = Atom[0].Pattern_Species[0][0];
        ASSERT_GE(k, 1) << c.lambda;
        const Scattering_Factor_Entry& e = p.Scattering_Factor[std::size_t(k - 1)];
        EXPECT_FLOAT_EQ(e.Dfp, c.dfp) << "Jbt " << c.jbt << " lambda " << c.lambda;
        EXPECT_FLOAT_EQ(e.Dfpp, c.dfpp) << "Jbt " << c.jbt << " lambda " << c.lambda;
    }
}

TEST_F(Reflection_Lists, IllegalIrfAndMissingServicesStopNamingThemselves) {
    Job.Nph = 1;
    In(1, 1).Contribution = 1;
    struct Case {
        int irf, uni, cry;
        std::string stop;
    };
    const std::vector<Case> cases = {
        {5, 0, 0, "Illegal IRF value"},
        {-5, 0, 0, "Illegal IRF value"},
        {4, 10, 0, "Read_Laue_Intensities: not available"},
    };
    for (const Case& c : cases) {
        In(1, 1).Irf = c.irf;
        Observed_Bench::Pattern(1).Uni = c.uni;
        Job.Cry = c.cry;
        const auto stop = bench.Run([] { Obtain_Phase_Reflection_List(Process_Job, 1, 1); });
        ASSERT_TRUE(stop.has_value()) << c.irf;
        EXPECT_NE(stop->find(c.stop), std::string::npos) << *stop;
    }
    // The other services this build lacks say so in the same way.
    const std::vector<std::pair<std::string, std::function<void()>>> missing = {
        {"Build_Wavelength_Histogram", [] { Reflection_Services().Build_Wavelength_Histogram(Process_Job); }},
        {"Magnetic_Form_Factor_Value", [] { Reflection_Services().Magnetic_Form_Factor(Process_Job, 1, 1, 1, 0.1f); }},
        {"Orbital_Form_Factor_Options", [] { Reflection_Services().Orbital_Form_Factor(Process_Job, 1, 1, 0.1f); }},
    };
    for (const auto& [name, call] : missing) {
        const auto stop = bench.Run(call);
        ASSERT_TRUE(stop.has_value()) << name;
        EXPECT_EQ(*stop, " " + name + ": not available") << name;
    }
    // The flipping-ratio simulation only adjusts starting scales: without it nothing is
    // rescaled, and the screen says so.
    std::array<float, Max_Phases> ratios{};
    EXPECT_FALSE(bench.Run([&] { ratios = Reflection_Services().Simulate_Flipping_Ratios(Process_Job, 1); }));
    for (float r : ratios) EXPECT_EQ(r, 1.0f);
    EXPECT_NE(bench.Screen().back().find("Simulate_Flipping_Ratios is not available"), std::string::npos);
    // A service put in place is called with the phase's numbers and orientation matrix.
    static int calls = 0;
    static bool had_ub = false;
    Reflection_Services().Generate_Single_Crystal = [](Refinement_Job&, int n, int max_reflections, int p, std::optional<Real33> ub) {
        ++calls;
        had_ub = ub.has_value() && (*ub)[0][0] == 2.0f;
        EXPECT_EQ(n, 1);
        EXPECT_EQ(p, 1);
        EXPECT_EQ(max_reflections, 300);
    };
    Phase[0].Has_UB_Matrix = true;
    Phase[0].UB_Matrix[0][0] = 2.0f;
    Job.Cry = 4;
    EXPECT_FALSE(bench.Run([] { Obtain_Phase_Reflection_List(Process_Job, 1, 1); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(had_ub);
    // Without a matrix of its own the phase takes the control file's single-crystal one.
    Phase[0].Has_UB_Matrix = false;
    Job.UB_Given = true;
    Job.UB_matrix[0][0] = 2.0f;
    had_ub = false;
    EXPECT_FALSE(bench.Run([] { Obtain_Phase_Reflection_List(Process_Job, 1, 1); }));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(had_ub);
}

TEST_F(Reflection_Lists, InitialMagneticFormFactorsOfOrbitalAtoms) {
    Job.Nph = 2;
    Phase[0].Nat = 1;
    Phase[1].Nat = 2;
    Atom[1].Atom = "Fe1";
    Atom[1].Typ = "MPOL";
    Atom[1].Pattern_Species[0] = {0, 7};
    Atom[2].Atom = "O1";
    Atom[2].Typ = "O";
    static std::vector<int> indexes;
    Reflection_Services().Magnetic_Form_Factor = [](Refinement_Job& job, int n, int index, int atom, float s2) {
        EXPECT_EQ(&job, &Process_Job);
        indexes.push_back(index);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(atom, 2);
        return 1.0f - s2;
    };
    Write_Initial_Magnetic_Form_Factors(Process_Job, 1, 2);
    const std::vector<std::string> listing = bench.Listing();
    ASSERT_EQ(listing.size(), 12u);
    EXPECT_EQ(listing[0], " => Initial magnetic form-factor for atom: Fe1  MPOL");
    EXPECT_EQ(listing[1],
              "    100 values starting at sinTheta/Lambda=0.01 and ending at sinTheta/Lambda=1.00 (step=0.01): ");
    // (10f12.5): s = 0.01 .. 0.10 on the first line, 0.91 .. 1.00 on the last.
    EXPECT_EQ(listing[2].substr(0, 24), "     0.99990     0.99960");
    EXPECT_EQ(listing[11].substr(108), "     0.00000");
    ASSERT_EQ(indexes.size(), 100u);
    EXPECT_EQ(indexes.front(), -7);
    EXPECT_NEAR(Initial_Magnetic_Form_Factors[49], 0.75f, 1e-6f);
}

TEST_F(Reflection_Lists, SecondDecodingEndsTheSetUpOnACodesError) {
    Job.Nph = 1;
    Phase[0].Nat = 1;
    In(1, 1).Contribution = 1;
    // A codeword beyond MaxPARAM (20).
    Atom[0].Code[0] = 10.0f * 25.0f + 1.0f;
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    EXPECT_FALSE(Check_Codes_After_Reflections(Process_Job));
    EXPECT_GE(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 1);
    ASSERT_FALSE(bench.Screen().empty());
    EXPECT_EQ(bench.Screen().back(), " => W A R N I N G : error after modifying codes!");

    // With a good code the phases without atom codes are flagged; a Laue pattern asks for
    // the histogram first.
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    Atom[0].Code[0] = 0.0f;
    Phase[0].Phase_Without_Atom_Codes = false;
    static int histograms = 0;
    Reflection_Services().Build_Wavelength_Histogram = [] (Refinement_Model::Refinement_Job&) { ++histograms; };
    Observed_Bench::Pattern(2).Uni = 10;
    EXPECT_TRUE(Check_Codes_After_Reflections(Process_Job));
    EXPECT_EQ(histograms, 1);
    EXPECT_TRUE(Phase[0].Phase_Without_Atom_Codes);
}

TEST_F(Reflection_Lists, ListingBlocksMatchGfortran) {
    // The four reflection-listing layouts and the form-factor block, against the output of
    // data/run_setup/reflection_listing.f90.
    Job.Nph = 2;
    Phase[0].Nat = 0;
    Phase[1].Nat = 1;
    Atom[0].Atom = "Fe1";
    Atom[0].Typ = "MPOL";
    In(1, 1).Reflection_Count = 1;
    Put_Reflection(1, 1);
    for (const auto& [npr, nvk] : {std::pair{7, 1}, std::pair{7, 0}, std::pair{5, 1}, std::pair{5, 0}}) {
        In(1, 1).Npr = npr;
        Phase[0].Nvk = nvk;
        Write_Reflection_Listing(Process_Job, 1, 1);
    }
    Reflection_Services().Magnetic_Form_Factor = [](Refinement_Job&, int, int, int, float s2) { return 1.0f - s2; };
    Write_Initial_Magnetic_Form_Factors(Process_Job, 1, 2);
    std::vector<std::string> listing = bench.Listing();
    // Leave out the two lines naming the atom before the values.
    ASSERT_EQ(listing.size(), 12u + 12u);
    listing.erase(listing.begin() + 12, listing.begin() + 14);
    const std::vector<std::string> expected = report_test::Lines_Of(
        test_support::Read_File(std::filesystem::path(REFINORA_TEST_DATA) / "run_setup" / "reflection_listing.txt"));
    EXPECT_EQ(listing, expected);
}

}  // namespace
