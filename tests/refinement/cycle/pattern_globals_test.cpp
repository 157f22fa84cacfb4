// The pattern step of the cycle results: the shift rule of the 300 global slots, the
// wavelength, microabsorption, background and calibration corrections, and the lines of the
// listing, summary and parameter files.
#include "refinement/cycle/pattern_globals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/refined_parameter_arrays.hpp"

namespace {

using namespace Refinement_Model;
namespace fs = std::filesystem;

// Size given to the parameter arrays and to the stored flags; the numbers passed to Refine_Slot
// must lie in 1 to 20, and the tests use at most 7.
constexpr int Parameters = 20;

using test_support::Size_Parameter_Arrays;

// Refines slot k of pattern n with parameter number, multiplier, shift VX and variance.
void Refine_Slot(int n, int k, int number, float multiplier, float vx, float variance) {
    // Pattern, slot and parameter numbers count from 1 as in the listings, so each index drops by
    // one.
    Pattern_Record& p = Per_Pattern_Block[std::size_t(n - 1)];
    p.Pattern_Param_Number[std::size_t(k - 1)] = number;
    // This takes the bare multiplier, which scales and signs the shift; the parameter number is
    // kept apart in Pattern_Param_Number.
    p.Pattern_Code[std::size_t(k - 1)] = multiplier;
    Parameter_Arrays.VX[std::size_t(number - 1)] = vx;
    // The diagonal element serves as the variance, so a slot's sigma is the size of its multiplier
    // times the square root: 0.0009 with multiplier 2 gives 0.06.
    Parameter_Arrays.RJAC(number - 1, number - 1) = variance;
}

// Returns a reference, so a test uses it both to load a slot before Run and to read the result
// after it.
float& Slot(int n, int k) { return Per_Pattern_Block[std::size_t(n - 1)].Pattern_Value[std::size_t(k - 1)]; }

// Reads the whole file at once; a file that cannot be opened gives an empty string, the same as an
// empty one.
std::string Read_File(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A job of one constant-wavelength pattern whose three output files lie in a scratch directory. A
// test changes the model after SetUp, calls Run, and then compares the model and the three texts.
// Loops over cases call SetUp and TearDown themselves inside the test body, so both must stand
// being run again on top of the framework's own calls.
class Pattern_Globals : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since the settings below are laid over the defaults.
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        // Factor applied to the shift of a global slot; 1 applies it whole, so most tests can add
        // VX to the start value directly.
        Job.R_gl = 1.0f;
        Job.Nre = 0;
        Job.Rpa = 1;
        Size_Parameter_Arrays(Parameters);
        // One flag per parameter, cleared here so that no parameter counts as stored when a case
        // begins.
        stored.assign(std::size_t(Parameters), 0);
        labels.assign(std::size_t(Max_Patterns), "L.S.");
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Pattern_Flag = 1;
        p.Uni = 0;
        p.Nba = 0;
        p.Nba_Sign = 1;
        // Two different wavelengths make a doublet; a test of a single wavelength must set Lambda2
        // equal to Lambda1.
        p.Lambda1 = 1.5406f;
        p.Lambda2 = 1.5444f;
        p.Ratio = 0.5f;
        // The process number and test name keep tests that run at the same time out of each
        // other's files. A second SetUp in the same test gets the same directory again, which
        // create_directories accepts.
        dir = fs::temp_directory_path() / ("pattern_globals_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Units left connected by an earlier SetUp are released before they are opened again.
        Close_All();
        Open(Listing_Unit, "out");
        Open(Summary_Unit, "sum");
        Open(Parameter_File_Unit, "rpa");
    }
    void TearDown() override {
        Close_All();
        fs::remove_all(dir);
    }
    void Open(int unit, const std::string& ext) {
        runtime::Open_Options o;
        // Replace empties a file of the same name, so a repeated case does not read lines of the
        // one before it.
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        // A failed assertion returns from Open alone; the failure is recorded but SetUp and the
        // test body go on.
        ASSERT_TRUE(runtime::Open(unit, (dir / ("job." + ext)).string(), o).ok());
    }
    void Close_All() {
        runtime::Close(Listing_Unit);
        runtime::Close(Summary_Unit);
        runtime::Close(Parameter_File_Unit);
    }
    // Runs the pattern step once and loads the three files. The units are closed afterwards, so a
    // second Run in one test needs them opened again first, by SetUp or by Open.
    void Run(bool listing, bool final) {
        int out = 0;
        Refinement_Cycle::Write_Pattern_Global_Results(Refinement_Model::Process_Job, 3, listing, final, out, stored,
                                                       labels);
        // Closing before reading makes sure that buffered lines have reached the files.
        Close_All();
        listing_text = Read_File(dir / "job.out");
        summary_text = Read_File(dir / "job.sum");
        rpa_text = Read_File(dir / "job.rpa");
    }
    std::vector<unsigned char> stored;
    std::vector<std::string> labels;
    fs::path dir;
    std::string listing_text, summary_text, rpa_text;
};

TEST_F(Pattern_Globals, ShiftRuleStoresTheFirstPositiveMultiplier) {
    Job.R_gl = 0.5f;
    Slot(1, 1) = 0.10f;   // Zero, multiplier -1 first
    Slot(1, 14) = 100.0f; // background, same parameter, multiplier +2
    Slot(1, 15) = 3.0f;   // unrefined
    Refine_Slot(1, 1, 4, -1.0f, 0.2f, 0.0009f);
    // Slot 14 shares parameter 4 with slot 1. Number and multiplier are set by hand because the
    // shift and variance belong to the parameter and are already in place.
    Per_Pattern_Block[0].Pattern_Param_Number[13] = 4;
    Per_Pattern_Block[0].Pattern_Code[13] = 2.0f;
    Run(false, false);
    const auto& w = Refinement_Cycle::Last_Pattern_Globals(Refinement_Model::Process_Job);
    // The applied shift is R_gl x multiplier x VX = 0.5 x (-1) x 0.2 = -0.1, which brings the slot
    // to 0.
    EXPECT_FLOAT_EQ(Slot(1, 1), 0.10f - 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(w.Cycle_Shifts[0], -0.1f);
    // Sigma takes neither the sign of the multiplier nor R_gl: 1 x sqrt(0.0009) = 0.03.
    EXPECT_FLOAT_EQ(w.Cycle_Sigmas[0], 0.03f);
    EXPECT_FLOAT_EQ(Slot(1, 14), 100.0f + 0.5f * 2.0f * 0.2f);
    EXPECT_FLOAT_EQ(w.Cycle_Sigmas[13], 0.06f);
    // A slot without a parameter number keeps its value, and its shift and sigma are reported as
    // 0.
    EXPECT_FLOAT_EQ(Slot(1, 15), 3.0f);
    EXPECT_EQ(w.Cycle_Shifts[14], 0.0f);
    EXPECT_EQ(w.Cycle_Sigmas[14], 0.0f);
    // VALX, SVALX, DVX come from the slot with the positive multiplier.
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[4], Slot(1, 14));
    // VALX and SVALX are indexed by the parameter number itself, while DVX and the stored flags
    // use the number less one; hence 4 here and 3 below.
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[4], 0.06f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[3], 0.2f);
    EXPECT_EQ(stored[3], 1);
    // Without the listing flag nothing reaches the files.
    EXPECT_EQ(listing_text, "");
    EXPECT_EQ(summary_text, "");
    EXPECT_EQ(rpa_text, "");
}

TEST_F(Pattern_Globals, PatternsThatDoNotTakePartKeepTheirSlots) {
    Job.NPATT = 3;
    // SetUp fills the first record alone, so the other two patterns start as copies of it, taken
    // before the flags that tell them apart are set.
    Per_Pattern_Block[1] = Per_Pattern_Block[0];
    Per_Pattern_Block[2] = Per_Pattern_Block[0];
    Per_Pattern_Block[0].Pattern_Flag = 0;
    Per_Pattern_Block[1].Int = true;  // integrated intensities, not Laue
    Per_Pattern_Block[2].Int = true;
    Per_Pattern_Block[2].Uni = 10;    // a Laue pattern takes part all the same
    // Each pattern gets a parameter of its own with shift 0.5, so a slot still at 0 shows that its
    // pattern was passed over.
    for (int n = 1; n <= 3; ++n) Refine_Slot(n, 1, n, 1.0f, 0.5f, 0.01f);
    Run(true, true);
    EXPECT_EQ(Slot(1, 1), 0.0f);
    EXPECT_EQ(Slot(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(Slot(3, 1), 0.5f);
    EXPECT_EQ(listing_text.find("PATTERN#  1"), std::string::npos);
    EXPECT_EQ(listing_text.find("PATTERN#  2"), std::string::npos);
    EXPECT_NE(listing_text.find(" ==> GLOBAL PARAMETERS FOR PATTERN#  3\n"), std::string::npos);
    EXPECT_NE(listing_text.find(" => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS"),
              std::string::npos);
    // No R factors are written for a Laue pattern here.
    EXPECT_EQ(listing_text.find("RELIABILITY"), std::string::npos);
}

TEST_F(Pattern_Globals, RefinedWavelengthKeepsTheDoubletRatio) {
    // The slot starts at the same value as Lambda1, because the shifted slot becomes the new
    // Lambda1: 1.5406 + 0.001 = 1.5416.
    Slot(1, 9) = 1.5406f;
    Refine_Slot(1, 9, 2, 1.0f, 0.001f, 1.0e-8f);
    Slot(1, 13) = 0.5f;
    Refine_Slot(1, 13, 3, 1.0f, -0.02f, 1.0e-4f);
    Run(false, false);
    const Pattern_Record& p = Per_Pattern_Block[0];
    EXPECT_FLOAT_EQ(p.Lambda1, 1.5416f);
    // Lambda2 is scaled by the same factor, 1.5444 x 1.5416 / 1.5406 = 1.54540. Had it stayed at
    // 1.5444, the quotient would be off by about 6.5e-4, far beyond the tolerance.
    EXPECT_NEAR(p.Lambda2 / p.Lambda1, 1.5444 / 1.5406, 1e-6);
    EXPECT_GT(p.Lambda2, p.Lambda1);
    // Slot 13 carries the intensity ratio of the doublet: 0.5 - 0.02 = 0.48.
    EXPECT_FLOAT_EQ(p.Ratio, 0.48f);
}

TEST_F(Pattern_Globals, SingleWavelengthFollowsTheRefinedValue) {
    Pattern_Record& p = Per_Pattern_Block[0];
    // Equal wavelengths stand for a single one, and they must still be equal after the shift.
    p.Lambda2 = p.Lambda1;
    Slot(1, 9) = 1.5406f;
    Refine_Slot(1, 9, 2, 1.0f, 0.001f, 1.0e-8f);
    Run(false, false);
    EXPECT_FLOAT_EQ(p.Lambda1, 1.5416f);
    EXPECT_FLOAT_EQ(p.Lambda2, 1.5416f);
}

// P0, Cp, Tau after the shift and which of them go back.
struct Micro_Case {
    float p0, cp, tau;          // values after the shift
    // In the order P0, Cp, Tau, which are slots 10, 11 and 12.
    bool restored[3];
    // Cp and Tau share one warning, so a single flag covers both.
    bool p0_warning, negative_warning;
};

TEST_F(Pattern_Globals, MicroabsorptionOutOfRangeGoesBackWithHalvedMultiplier) {
    const Micro_Case cases[] = {
        {1.2f, 0.1f, 0.1f, {true, false, false}, true, false},
        {0.9f, -0.1f, -0.2f, {false, true, false}, false, true},
        {0.9f, 0.1f, -0.2f, {false, false, true}, false, true},
        {0.9f, 0.1f, 0.2f, {false, false, false}, false, false},
    };
    // In the second case Cp and Tau both end up negative, yet just Cp goes back; Tau stays at -0.2
    // with its multiplier whole. One run thus pulls back the first negative value it meets.
    for (const Micro_Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].MORE = 1;
        const float target[3] = {c.p0, c.cp, c.tau};
        for (int k = 0; k < 3; ++k) {
            // Starting 0.05 below the target lets the shift of 0.05 land on it. P0 goes from 1.15
            // to 1.2 and is put back to 1.15: the previous value is restored even though it is
            // above 1, not cut to the limit.
            Slot(1, 10 + k) = target[k] - 0.05f;
            Refine_Slot(1, 10 + k, 5 + k, 1.0f, 0.05f, 1.0e-4f);
        }
        // The capture has to exist before Run, or the screen lines of the step would be missed.
        Screen_Message_Capture screen;
        Run(false, false);  // the warnings are written whatever the listing flag
        for (int k = 0; k < 3; ++k) {
            const float expected = c.restored[k] ? target[k] - 0.05f : target[k];
            EXPECT_NEAR(Slot(1, 10 + k), expected, 1e-6f) << c.p0 << " " << k;
            EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Pattern_Code[std::size_t(9 + k)], c.restored[k] ? 0.5f : 1.0f);
            // VALX keeps the value of the shift step.
            EXPECT_NEAR(Parameter_Arrays.VALX[std::size_t(5 + k)], target[k], 1e-6f);
        }
        const bool p0_line = listing_text.find(" ----> Warning! Microabsorption parameter P0 >1 !") != std::string::npos;
        const bool neg_line = listing_text.find(" ----> Warning! Some microabsorption parameter is negative!") != std::string::npos;
        EXPECT_EQ(p0_line, c.p0_warning);
        EXPECT_EQ(neg_line, c.negative_warning);
        // Counts screen lines: the P0 warning takes one, the negative warning two, the second of
        // them ending in its remark on the previous values.
        std::size_t warnings = 0;
        for (const std::string& line : screen.Lines())
            if (line.find("Warning!") != std::string::npos || line.find("previous values!") != std::string::npos) ++warnings;
        EXPECT_EQ(warnings, std::size_t((c.p0_warning ? 1 : 0) + (c.negative_warning ? 2 : 0)));
        TearDown();
    }
}

TEST_F(Pattern_Globals, TransformingCoefficientsOutOfRangeAreReset) {
    Pattern_Record& p = Per_Pattern_Block[0];
    // Kind 1 with a positive sign selects the transforming coefficients a, b, c, d in slots 14 to
    // 17; the same kind with a negative sign gives the Debye background used further down.
    p.Nba = 1;
    p.Nba_Sign = 1;
    Slot(1, 14) = 1.0f;
    Slot(1, 15) = 0.2f;
    Slot(1, 16) = 0.2f;   // c: 0.25 after the shift
    Slot(1, 17) = 2.9f;   // d: 2.95 after the shift, kept
    Refine_Slot(1, 16, 1, 1.0f, 0.05f, 1.0e-4f);
    Refine_Slot(1, 17, 2, 1.0f, 0.05f, 1.0e-4f);
    Run(true, true);
    // Unlike the microabsorption parameters, a coefficient out of range is not put back to its
    // previous 0.2 but set to 0.
    EXPECT_EQ(Slot(1, 16), 0.0f);
    EXPECT_FLOAT_EQ(Slot(1, 17), 2.95f);
    // The sigma of c would be sqrt(1.0e-4) = 0.01, as it is for d; 0.9999 replaces it when c is
    // reset. The shift column of the listing still shows the 0.05.
    EXPECT_FLOAT_EQ(Refinement_Cycle::Last_Pattern_Globals(Refinement_Model::Process_Job).Cycle_Sigmas[15], 0.9999f);
    EXPECT_NE(listing_text.find(" => Background transforming coefficients ==>\n"
                                "                  1.000000        0.000000        0.000000\n"
                                "                  0.200000        0.000000        0.000000\n"
                                "                  0.000000        0.050000        0.999900\n"
                                "                  2.950000        0.050000        0.010000\n"),
              std::string::npos)
        << listing_text;
    // The summary turns the table round: one row of the four values, then one of their sigmas,
    // without the shifts.
    EXPECT_NE(summary_text.find(" => Background transforming coefficients  ==>\n\n"
                                "         a/Sa          b/Sb          c/Sc          d/Sd \n\n"
                                "       1.00000       0.20000       0.00000       2.95000\n"
                                "       0.00000       0.00000       0.99990       0.01000\n"),
              std::string::npos)
        << summary_text;
    EXPECT_NE(rpa_text.find("BACT   0.1000E+01  0.2000E+00  0.0000E+00  0.2950E+01\n"), std::string::npos) << rpa_text;
}

TEST_F(Pattern_Globals, CalibrationConstantsFollowTheirShiftedSlots) {
    struct Case {
        int uni;
        int npr;
    } cases[] = {{1, 0}, {1, 10}, {2, 0}};
    // Time of flight with one and with two pairs of constants, then energy dispersion. Each case
    // starts from a fresh SetUp, which also reopens the files that Run closed.
    for (const Case& c : cases) {
        SetUp();
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = c.uni;
        p.Npr = c.npr;
        p.Dtt1_i = 5000.0f;
        p.Dtt2_i = -2.0f;
        p.Dtt1t_i = 100.0f;
        p.Dtt2t_i = 3.0f;
        Slot(1, 2) = 1.5f;
        Slot(1, 3) = 0.25f;
        Slot(1, 5) = 2.0f;
        Slot(1, 6) = -1.0f;
        Refine_Slot(1, 2, 1, 1.0f, 0.5f, 0.04f);
        Run(true, true);
        // The effective constant is the starting constant plus the shifted slot: 5000 + (1.5 +
        // 0.5) = 5002. Slot 3 is not refined but is added all the same: -2 + 0.25 = -1.75.
        EXPECT_FLOAT_EQ(p.Dtt1_Effective, 5002.0f);
        EXPECT_FLOAT_EQ(p.Dtt2_Effective, -1.75f);
        // Profile 10 has a second pair of constants, fed by slots 5 and 6: 100 + 2 = 102 and 3 - 1
        // = 2.
        if (c.npr == 10) {
            EXPECT_FLOAT_EQ(p.Dtt1t_Effective, 102.0f);
            EXPECT_FLOAT_EQ(p.Dtt2t_Effective, 2.0f);
            EXPECT_NE(listing_text.find(" => T.O.F.- dtt1t(    TOFo=dtt1t*dsp   ):    2.0000    0.0000    0.0000\n"),
                      std::string::npos)
                << listing_text;
        }
        // The files print the slot, 2.00, and not the sum 5002. The listing gives value, shift and
        // sigma (sqrt(0.04) = 0.20), the summary leaves the shift out.
        if (c.uni == 1)
            EXPECT_NE(listing_text.find("\n => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):      2.00      0.50      0.20\n"),
                      std::string::npos)
                << listing_text;
        else
            EXPECT_NE(summary_text.find(" => Energy-StE1 (       Eo=StE1*s       ):     2.00000     0.20000\n"),
                      std::string::npos)
                << summary_text;
        TearDown();
    }
}

TEST_F(Pattern_Globals, ConstantWavelengthLayout) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Job_Ilo_Switch = false;
    Slot(1, 1) = 0.0123f;
    Refine_Slot(1, 1, 1, 1.0f, 0.001f, 0.0004f);
    // Slots 14 to 19 hold the six polynomial coefficients, 10 to 60; the shift below takes the
    // first to 11.
    for (int k = 14; k <= 19; ++k) Slot(1, k) = float(k - 13) * 10.0f;
    Refine_Slot(1, 14, 2, 1.0f, 1.0f, 4.0f);
    Slot(1, 9) = 1.5406f;
    // A refined wavelength with zero shift keeps its value and still has a sigma, sqrt(1.0e-8) =
    // 0.0001.
    Refine_Slot(1, 9, 3, 1.0f, 0.0f, 1.0e-8f);
    Run(true, true);
    const std::string expected_listing =
        "\n"
        " ==> GLOBAL PARAMETERS FOR PATTERN#  1\n"
        "\n"
        "\n"
        " => Zero-point:     0.0133    0.0010    0.0200\n"
        " => Refined wavelength:   1.540600  0.000000  0.000100\n"
        " => Background Polynomial Parameters ==>\n"
        "      0.11000E+02 0.10000E+01 0.20000E+01\n"
        "      0.20000E+02 0.00000E+00 0.00000E+00\n"
        "      0.30000E+02 0.00000E+00 0.00000E+00\n"
        "      0.40000E+02 0.00000E+00 0.00000E+00\n"
        "      0.50000E+02 0.00000E+00 0.00000E+00\n"
        "      0.60000E+02 0.00000E+00 0.00000E+00\n"
        "\n"
        " => Cos( theta)-shift parameter :   0.0000  0.0000  0.0000\n"
        " => Sin(2theta)-shift parameter :   0.0000  0.0000  0.0000\n";
    // Compared from the first character, so a blank line too many or too few fails the test;
    // whatever follows this part is left unchecked.
    EXPECT_EQ(listing_text.substr(0, expected_listing.size()), expected_listing) << listing_text;
    const std::string expected_summary =
        "\n"
        " ==> GLOBAL PARAMETERS FOR PATTERN#  1\n"
        "\n"
        "\n"
        " => Zero-point:     0.0133    0.0200\n"
        " => Refined wavelength:   1.540600  0.000100\n"
        " => Background Polynomial Parameters ==>\n"
        "                              0.11000E+02 0.20000E+01\n"
        "                              0.20000E+02 0.00000E+00\n";
    EXPECT_EQ(summary_text.substr(0, expected_summary.size()), expected_summary) << summary_text;
    // The parameter file puts all six coefficients in one row and their sigmas in the next, unlike
    // the one row per coefficient above.
    EXPECT_NE(rpa_text.find("ZERO    0.01330   0.02000\nLAMB    1.54060   0.00010\n"
                            "BACK   0.1100E+02  0.2000E+02  0.3000E+02  0.4000E+02  0.5000E+02  0.6000E+02\n"
                            "SIGM   0.2000E+01  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\n"),
              std::string::npos)
        << rpa_text;
}

TEST_F(Pattern_Globals, LaueHistogramRowsAndNoRowsForTwo) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Uni = 10;
    p.Int = true;
    for (const int histogram : {5, 2}) {
        p.Inc_Spect = histogram;
        for (int i = 1; i <= 5; ++i) {
            // Positions 0.6 to 1.0 go with the values 1 to 5 in slots 41 to 45, one pair for each
            // expected row.
            p.Background_Position[std::size_t(i - 1)] = 0.5f + 0.1f * float(i);
            Slot(1, 40 + i) = float(i);
        }
        // The first Run closed the units. Opening them again also empties the files; otherwise the
        // rows of histogram 5 could still be found in the second pass.
        if (histogram == 2) {
            Open(Listing_Unit, "out");
            Open(Summary_Unit, "sum");
            Open(Parameter_File_Unit, "rpa");
        }
        Run(true, true);
        // The first and the last of the five rows stand for the whole table.
        const bool rows = listing_text.find("        0.60000        1.00000        0.00000        0.00000\n") != std::string::npos &&
                          listing_text.find("        1.00000        5.00000        0.00000        0.00000\n") != std::string::npos;
        EXPECT_EQ(rows, histogram == 5) << listing_text;
        EXPECT_EQ(listing_text.find("Histogram coefficients") != std::string::npos, histogram == 5);
    }
}

}  // namespace

namespace {

// Every block of every background kind and Laue setting reaches its file: a format the
// formatted-I/O layer refused would write nothing at all.
struct Block_Case {
    int uni, nba, sign, more, abs_model, inc_spect, det_eff;
    bool points_refined;
    // Texts that must occur somewhere in each file. An empty list checks nothing; it does not
    // claim that the file is empty.
    std::vector<std::string> listing, summary, rpa;
};

TEST_F(Pattern_Globals, EveryBlockOfEveryKindIsWritten) {
    const std::vector<Block_Case> cases = {
        {0, 1, -1, 3, 0, 0, 0, false,
         {" => Background Polynomial Parameters ==>", " => Background Debye-Parameters ==>",
          "     Bc       DBc       SBc           d       Dd        Sd", " => Microabsorption parameters ==> ",
          " => Additional background coefficients (linear combination of user-given profiles)"},
         {" => Background Debye-Parameters ==>", "      Bc        SBc            d       Sd",
          " => Microabsorption parameters ==> ", " => Additional background coefficients"},
         {"BACK ", "BACQ ", "BACD ", "MICR "}},
        {0, 3, -1, 0, 0, 0, 0, true,
         {" => Background Parameters (linear interpolation)  ==>", " => Background Polynomial Parameters ==>"},
         {" => Background Parameters (linear interpolation)  ==>", " => Background Polynomial Parameters ==>"},
         {"BACK ", "SIGM "}},
        {0, 4, -1, 0, 0, 0, 0, false,
         {" =>  Cosine Fourier Background Parameters ==>"}, {" => Cosine Fourier Background Parameters ==>"}, {"BACK "}},
        {0, 5, -1, 0, 0, 0, 0, false,
         {" =>  Chebychev Polynomials Background Parameters ==>"}, {" => Chebychev Polynomials Background Parameters ==>"},
         {"BACK "}},
        {10, 0, 1, 0, 1, 1, 1, false,
         {" => Global parameters of Laue pattern", " => Chebychev coefficients for modelling the incident spectrum",
          " => Coefficients for modelling the absorption correction", " -> Absorption Chebychev coefficients for vertical variable ",
          " -> Detector Efficiency correction coefficients ", "    The First coefficient is the synchrotron polarisation: rho ",
          " Sigmas: "},
         {" => Global parameters of Laue pattern", " => Chebychev coefficients for modelling the incident spectrum"},
         {}},
        {10, 0, 1, 0, 2, 0, 0, false,
         {" -> Absorption Coefficients for pseudo-spherical correction ", " Values: "}, {}, {}},
    };
    for (const Block_Case& c : cases) {
        // Resets the model as well as the files, so settings of one kind of background cannot
        // carry over to the next.
        SetUp();
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = c.uni;
        // Laue patterns are run as integrated intensities; Int with another Uni would keep the
        // pattern out of the step altogether.
        p.Int = c.uni == 10;
        p.Nba = c.nba;
        p.Nba_Sign = c.sign;
        p.MORE = c.more;
        p.N_Background_Profiles = 2;
        p.Abs_Model = c.abs_model;
        p.Inc_Spect = c.inc_spect;
        p.Det_Eff = c.det_eff;
        p.Background_Refined = c.points_refined;
        // Fills the slots with distinct values from 0.001 to 0.300. The microabsorption slots get
        // 0.010 to 0.012, within range, so no correction comes between the model and the blocks.
        for (int k = 1; k <= 300; ++k) Slot(1, k) = 0.001f * float(k);
        Run(true, true);
        // Labels a failure with 100 x Uni + Nba, for example 3 for linear interpolation; both Laue
        // cases show 1000.
        SCOPED_TRACE(c.uni * 100 + c.nba);
        // Only the headings and row names are searched for, and the whole file is printed when one
        // is absent.
        for (const std::string& t : c.listing) EXPECT_NE(listing_text.find(t), std::string::npos) << t << "\n" << listing_text;
        for (const std::string& t : c.summary) EXPECT_NE(summary_text.find(t), std::string::npos) << t << "\n" << summary_text;
        for (const std::string& t : c.rpa) EXPECT_NE(rpa_text.find(t), std::string::npos) << t << "\n" << rpa_text;
        TearDown();
    }
}

}  // namespace
