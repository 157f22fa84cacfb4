// The per-pattern step of the set-up: global-parameter lines against gfortran's output of the
// same layouts, observed data with their read-time corrections, calculated patterns, the size
// checks and the anode index.
#include "refinement/setup/pattern_data.hpp"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/format.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/sample_temperature.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Setup;
using Refinement_Model::Pattern_Record;
using observed_test::Observed_Bench;
using report_test::Has;

// Does not check that the file opened: a missing one gives the lines of an empty text and shows up
// in the caller's comparison. The text is split by the same Lines_Of that the bench uses for its
// listing and summary, so both sides are cut alike.
std::vector<std::string> Expected(const std::string& name) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/pattern_data/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return report_test::Lines_Of(text.str());
}

// The background coefficients of the expected listings: Bck_k = (k - 5) 1.25, codeword
// 10 (k + 2) + 1 for k a multiple of 3.
void Set_Background_Coefficients(Pattern_Record& p) {
    // The 24 coefficients go to indices 13 to 36, past places 1 to 12 (indices 0 to 11) that the
    // table's cases fill, so a case set afterwards leaves them whole. For k = 0 the value is -6.25
    // with code 21, for k = 3 it is -2.5 with code 51, and for k = 5 it is 0 with code 0.
    for (int k = 0; k <= 23; ++k) {
        p.Pattern_Value[std::size_t(13 + k)] = static_cast<float>(k - 5) * 1.25f;
        p.Pattern_Code[std::size_t(13 + k)] = k % 3 == 0 ? static_cast<float>(10 * (k + 2) + 1) : 0.0f;
    }
}

// Takes the 1-based place and writes value and codeword at the same 0-based index of the two
// arrays. The place must be 1 or more, since 0 would wrap round to a huge index.
void Set_Place(Pattern_Record& p, int place, float value, float code) {
    p.Pattern_Value[std::size_t(place - 1)] = value;
    p.Pattern_Code[std::size_t(place - 1)] = code;
}

// One layout to check. The name picks the expected files and names the scratch directory; set is a
// plain function pointer, so a lambda given for it may not capture anything.
struct Global_Case {
    const char* name;
    void (*set)(Pattern_Record&);
};

// Common start of the cases that differ mainly in their background. They call it first and then
// set their own fields, so what a case sets later wins.
void Debye_Scherrer(Pattern_Record& p) {
    p.Job = 1;
    p.Job_Ilo_Switch = true;
    Set_Place(p, 2, 0.12f, 51.0f);
    Set_Place(p, 3, -0.05f, 0.0f);
}

// A new entry needs two expected files, globals_<name>.out and globals_<name>.sum. Nba and
// Nba_Sign are set together because the pair selects the background: debye1 and file1 both have
// Nba 1 and differ in the sign.
const Global_Case Global_Cases[] = {
    {"xray",
     [](Pattern_Record& p) {
         Set_Place(p, 1, -0.0125f, 11.0f);
         // The value is above 0.01 and the code above 0.5 in a pattern whose Uni is not set to 1
         // or 2, so the writer takes it as the new Lambda1. The test recognises this case by its
         // name, so renaming it would change what is expected of the wavelengths.
         Set_Place(p, 9, 1.5406f, 21.0f);
         p.MORE = 1;
         p.Ilo = 0;
         Set_Place(p, 10, 0.85f, 31.0f);
         Set_Place(p, 11, 0.1f, 0.0f);
         Set_Place(p, 12, 2.5f, 41.0f);
         // Nba 0 with sign 1 is the polynomial background whose origin line prints Bkpos, the same
         // setting that the origin test below uses.
         p.Nba = 0;
         p.Nba_Sign = 1;
         p.Bkpos = 40.0f;
         Set_Place(p, 2, 0.12f, 51.0f);
         Set_Place(p, 3, -0.05f, 0.0f);
     }},
    {"neutron3",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 3;
         p.Nba_Sign = -1;
         p.Bkpos = 55.5f;
         Set_Place(p, 9, 1.5406f, 0.0f);  // not refined: no wavelength lines
     }},
    {"fourier4",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 4;
         p.Nba_Sign = -1;
     }},
    {"cheb5",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 5;
         p.Nba_Sign = -1;
     }},
    {"debye1",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 1;
         p.Nba_Sign = -1;
     }},
    {"file1",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 1;
         p.Nba_Sign = 1;
         p.MORE = 1;
         p.Ilo = 2;  // microabsorption only for flat-plate and transmission geometries
     }},
    {"filter2",
     [](Pattern_Record& p) {
         Debye_Scherrer(p);
         p.Nba = 2;
         p.Nba_Sign = -1;
         p.Background_Filter_Window = 2.5f;
     }},
    {"tof10",
     [](Pattern_Record& p) {
         // Job -1 goes with Uni 1 in the time-of-flight patterns of these tests. It is Uni that
         // keeps place 9 from replacing Lambda1 here, although its value 1.9 and code 61 would
         // both pass the limits.
         p.Job = -1;
         p.Uni = 1;
         p.Npr = 10;
         p.Nba = 6;
         p.Nba_Sign = -1;
         Set_Place(p, 1, -3.75f, 11.0f);
         Set_Place(p, 2, 7450.0f, 21.0f);
         Set_Place(p, 3, -2.5f, 0.0f);
         Set_Place(p, 4, 1.5f, 31.0f);
         Set_Place(p, 5, 7300.0f, 41.0f);
         Set_Place(p, 6, -1.25f, 0.0f);
         Set_Place(p, 7, 0.375f, 51.0f);
         Set_Place(p, 8, 0.0625f, 0.0f);
         Set_Place(p, 9, 1.9f, 61.0f);  // the bank's 2 sin(theta): never a wavelength
         // Two effective values differ from their places, 7450.25 against 7450.0 at place 2 and
         // 7300.5 against 7300.0 at place 5, so the two sources can be told apart in print. The
         // other two equal places 3 and 6.
         p.Dtt1_Effective = 7450.25f;  // with the resolution file's share
         p.Dtt2_Effective = -2.5f;
         p.Dtt1t_Effective = 7300.5f;
         p.Dtt2t_Effective = -1.25f;
         p.Detector_2Theta = 145.0f;
     }},
    {"energy",
     [](Pattern_Record& p) {
         p.Job = 0;
         p.Uni = 2;
         p.Nba = 2;
         p.Nba_Sign = 1;
         Set_Place(p, 1, 0.25f, 0.0f);
         p.Dtt1_Effective = 36.5f;
         p.Dtt2_Effective = 0.125f;
         p.Detector_2Theta = 12.5f;
     }},
};

// Runs the writer once per table entry and compares the whole listing and summary with the stored
// text, then checks what the call did to the two wavelengths.
TEST(PatternData, GlobalParameterBlocksAsTheLayoutsWriteThem) {
    for (const Global_Case& c : Global_Cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop so that it is destroyed before the next one is made. The model is
        // global, and the constructor resets it, so nothing set by one case reaches the next.
        Observed_Bench bench(1, 50, std::string("globals_") + c.name);
        Pattern_Record& p = bench.Pattern(1);
        // Set before the writer runs because their ratio is what a refined wavelength must keep.
        // Both start values differ from the 1.5406 at place 9, so a replaced Lambda1 is visible.
        p.Lambda1 = 1.54056f;
        p.Lambda2 = 1.54439f;
        Set_Background_Coefficients(p);
        c.set(p);
        const bool refined_wavelength = std::string(c.name) == "xray";
        Write_Pattern_Global_Parameters(Refinement_Model::Process_Job, 1);
        // Listing and Summary close their units before reading the files back, so they come after
        // the last write.
        EXPECT_EQ(bench.Listing(), Expected(std::string("globals_") + c.name + ".out"));
        EXPECT_EQ(bench.Summary(), Expected(std::string("globals_") + c.name + ".sum"));
        EXPECT_FLOAT_EQ(p.Lambda1, refined_wavelength ? 1.5406f : 1.54056f);
        // A refined wavelength moves the doublet and keeps Lambda2/Lambda1.
        EXPECT_FLOAT_EQ(p.Lambda2, refined_wavelength ? 1.5406f * (1.54439f / 1.54056f) : 1.54439f);
    }
}

// A time-of-flight polynomial background has its origin in microseconds: 10,000 and more do
// not fit the F8.3 of an angle and are written in F12.3 (gfortran's text of each value in
// either width); an angle keeps F8.3 to the column.
TEST(PatternData, PolynomialOriginLineHoldsATimeOfFlight) {
    struct Case {
        int uni;
        float bkpos;
        const char* field;
    };
    // The wide field is needed when the number takes more than eight characters, sign and decimals
    // included. 9999.500 takes exactly eight and stays narrow, while -1500.000 takes nine and
    // moves to twelve columns although it is far below 10,000 in size.
    const Case cases[] = {
        {1, 10000.0f, "   10000.000"},
        {1, 125000.25f, "  125000.250"},
        {1, 9999.5f, "9999.500"},
        {1, -1500.0f, "   -1500.000"},
        {0, 40.0f, "  40.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bkpos);
        Observed_Bench bench(1, 50, "globals_origin");
        Pattern_Record& p = bench.Pattern(1);
        p.Uni = c.uni;
        p.Job = c.uni == 1 ? -1 : 0;
        p.Nba = 0;
        p.Nba_Sign = 1;
        p.Bkpos = c.bkpos;
        Set_Background_Coefficients(p);
        Write_Pattern_Global_Parameters(Refinement_Model::Process_Job, 1);
        const std::string line = std::string(" => Origin of polynomial at 2theta/TOF/E(KeV): ") + c.field + "  ";
        // The second Listing call is evaluated for the failure message alone. It can be repeated
        // because it reads the scratch file again each time.
        EXPECT_TRUE(Has(bench.Listing(), line)) << observed_test::Joined_Lines(bench.Listing());
    }
}

// Place 9 replaces Lambda1 when its code is above 0.5, its value above 0.01 and the pattern is not
// in time-of-flight or energy units. Lambda2 is then scaled by the same factor.
TEST(PatternData, WavelengthRefinedOnlyWithACodeAboveHalfAndAValueAbove0_01) {
    struct Row {
        int uni;
        float value, code;
        bool refined;
    };
    // Both limits are strict: a code of exactly 0.5 and a value of exactly 0.01 do not refine. The
    // code is compared with its sign, so -21 does not count, and the last row is refused for Uni 2
    // alone.
    const Row rows[] = {{0, 1.5406f, 0.5f, false}, {0, 1.5406f, 0.51f, true}, {0, 0.01f, 21.0f, false},
                        {0, 0.0101f, 21.0f, true}, {0, 1.5406f, -21.0f, false}, {2, 1.5406f, 21.0f, false}};
    for (const Row& r : rows) {
        Observed_Bench bench(1, 50);
        Pattern_Record& p = bench.Pattern(1);
        p.Uni = r.uni;
        // With 1 and 2 as start values the ratio is 2, so a refined 1.5406 must give Lambda2 =
        // 3.0812.
        p.Lambda1 = 1.0f;
        p.Lambda2 = 2.0f;
        Set_Place(p, 9, r.value, r.code);
        Write_Pattern_Global_Parameters(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(p.Lambda1, r.refined ? r.value : 1.0f) << r.value << " " << r.code;
        EXPECT_FLOAT_EQ(p.Lambda2, r.refined ? 2.0f * r.value : 2.0f);
        EXPECT_EQ(Has(bench.Summary(), " => Wavelength is refined"), r.refined);
    }
}

// --- observed data ---------------------------------------------------------------------

TEST(PatternData, MeasuredPatternIsReadReportedAndWeighted) {
    // Takes a small file through the full step: the driver opens it by name in the scratch
    // directory, reads 5 points ((12 - 10) / 0.5 + 1), sets weights and abscissae and writes the
    // range to both listing and summary.
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = 0;
    p.Ins = 0;
    p.Iwg = 2;
    p.Prf = 1;
    bench.Name_Data(1, "sample", ".dat");
    bench.Write_File("sample.dat", "  10.0  0.5  12.0\n 4 9 16 25 36\n");
    const auto stop = bench.Run([] { Set_Up_Pattern_Data(Refinement_Model::Process_Job, 1); });
    ASSERT_FALSE(stop) << *stop;
    EXPECT_EQ(p.NPTS, 5);
    EXPECT_EQ(p.Prf, 1);  // constant step keeps its profile output
    for (int i = 1; i <= 5; ++i) {
        // The file holds the squares 4 to 36, so point i is (i + 1) squared. With these
        // intensities a variance left at the count would be 4 or more, which the unit weight below
        // tells apart.
        EXPECT_FLOAT_EQ(bench.Y(i), float((i + 1) * (i + 1)));
        EXPECT_FLOAT_EQ(bench.VAR(i), 1.0f);  // Iwg 2: unit weights
        EXPECT_FLOAT_EQ(bench.TXV(i), 10.0f + 0.5f * float(i - 1));
    }
    EXPECT_TRUE(Has(bench.Screen(), " => Reading intensity file of pattern  1  sample.dat"));
    const std::vector<std::string> range = {
        " ==> Angular range, step and number of points:",
        "     2Thmin:      10.000000  2Thmax:      12.000000  Step:       0.500000  No. of points:      5"};
    const auto summary = bench.Summary();
    // Guards the iterator arithmetic that follows: end() - 2 on a shorter vector would be
    // undefined. Comparing the tail lets other lines come before the range block.
    ASSERT_GE(summary.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(summary.end() - 2, summary.end()), range);
    const auto listing = bench.Listing();
    EXPECT_EQ(std::vector<std::string>(listing.end() - 2, listing.end()), range);
}

// The range of an observed pattern is the data file's: a range line that says otherwise is
// noted on the screen (and nothing else changes); one that agrees, or is left 0, is not.
TEST(PatternData, RangeLineThatDiffersFromTheDataIsNoted) {
    // Small deviations are accepted: 10.1 and 11.9 are off by 0.1 with a step of 0.5 and give no
    // note, while 13.0 is off by 1.0 and does.
    struct Case {
        float thmin, step, thmax;
        bool noted;
    } cases[] = {{40.0f, 0.02f, 100.0f, true}, {10.0f, 0.5f, 12.0f, false}, {10.1f, 0.5f, 11.9f, false},
                 {0.0f, 0.0f, 0.0f, false}, {10.0f, 0.5f, 13.0f, true}};
    for (const Case& c : cases) {
        Observed_Bench bench(1, 50);
        Pattern_Record& p = bench.Pattern(1);
        p.Job = 0;
        p.Ins = 0;
        p.Thmin = c.thmin;
        p.Step = c.step;
        p.Thmax = c.thmax;
        bench.Name_Data(1, "sample", ".dat");
        bench.Write_File("sample.dat", "  10.0  0.5  12.0\n 4 9 16 25 36\n");
        const auto stop = bench.Run([] { Set_Up_Pattern_Data(Refinement_Model::Process_Job, 1); });
        ASSERT_FALSE(stop) << *stop;
        EXPECT_EQ(p.NPTS, 5);
        EXPECT_FLOAT_EQ(p.Thmin, 10.0f);
        EXPECT_FLOAT_EQ(p.Thmax, 12.0f);
        // Built from the case and not from the pattern, whose Thmin and Thmax hold the data file's
        // range by now.
        const std::string note = " => The range line " + runtime::Format("(F0.4,1X,F0.4,1X,F0.4)", c.thmin, c.step, c.thmax) +
                                 " is not used: the data file gives 10.0000 to 12.0000 (narrow the range with excluded regions)";
        EXPECT_EQ(Has(bench.Screen(), note), c.noted) << c.thmin << " " << c.thmax;
    }
}

// Uni alone selects the wording: T.O.F. range for 1, energy range for 2. Neither block prints a
// step, unlike the angular one.
TEST(PatternData, RangeLinesOfTimeOfFlightAndEnergyPatterns) {
    for (int uni : {1, 2}) {
        Observed_Bench bench(1, 50);
        Pattern_Record& p = bench.Pattern(1);
        p.Job = uni == 1 ? -1 : 0;
        p.Uni = uni;
        p.Ins = 0;
        // Keeps every second point. The nine points run from 1000 to 1020 in steps of 2.5, and the
        // five left still begin and end there, so the printed limits do not change.
        p.Ste = 2;
        bench.Name_Data(1, "tof", ".dat");
        bench.Write_File("tof.dat", " 1000.0 2.5 1020.0\n 1 2 3 4 5 6 7 8 9\n");
        ASSERT_FALSE(bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); }));
        EXPECT_EQ(p.NPTS, 5);  // every second point of nine: 1, 3, 5, 7, 9
        const auto listing = bench.Listing();
        ASSERT_GE(listing.size(), 4u);
        const std::vector<std::string> expected =
            uni == 1 ? std::vector<std::string>{" => The number of data points has been reduced by a factor of  2",
                                                " ==> T.O.F. range, and number of points:",
                                                "    TOFmin:    1000.000000  TOFmax:    1020.000000",
                                                "    No. of points:      5"}
                     : std::vector<std::string>{" => The number of data points has been reduced by a factor of  2",
                                                " ==> Energy range, and number of points:",
                                                "   Emin:    1000.000000  Emax:    1020.000000",
                                                "    No. of points:      5"};
        EXPECT_EQ(std::vector<std::string>(listing.end() - 4, listing.end()), expected) << uni;
    }
}

// The abscissae 10.0, 10.7 and 11.1 have unequal gaps of 0.7 and 0.4. Reading them clears
// Constant_Step and changes a Prf of 1 to -3, where the constant-step pattern above keeps its 1.
TEST(PatternData, VariableStepDataTurnProfileOutputToMinusThree) {
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = 1;
    p.Ins = 10;
    p.Prf = 1;
    bench.Name_Data(1, "xys", ".dat");
    // Six lines, a title and five more, stand before the first data row of this format; the rows
    // give abscissa, intensity and deviation.
    bench.Write_File("xys.dat", "title\n!\n!\n!\n!\n!\n10.0 100 10\n10.7 200 14\n11.1 300 17\n");
    ASSERT_FALSE(bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(p.Constant_Step, 0);
    EXPECT_EQ(p.Prf, -3);
}

// Incident-spectrum normalisation at read time: Y/f and VAR/f^2 + (Y/f)^2 s/f^2 (first-order
// propagation) with f = d1 + d2 x and s = var(f) = c1^2 + c2^2 x^2; a point where f = 0 is kept.
TEST(PatternData, IncidentSpectrumNormalisationGuardsZeroIntensityAndZeroModel) {
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = -1;
    p.Uni = 1;
    p.Ins = 0;
    // Cor, Cor_Kind and Cor_Variable choose the model, and Cor_Points is its number of
    // coefficients. For this model Cor_Abscissa holds the deviations of the coefficients, not
    // abscissae.
    p.Cor = 2;
    p.Cor_Kind = 2;
    p.Cor_Variable = 1;
    p.Cor_Points = 2;
    p.Cor_Value[0] = 2.0f;      // d1
    p.Cor_Value[1] = -0.5f;     // d2: f = 2 - x/2 is 0 at x = 4
    p.Cor_Abscissa[0] = 0.1f;   // c1
    p.Cor_Abscissa[1] = 0.02f;  // c2
    bench.Name_Data(1, "spectrum", ".dat");
    // Abscissae 1 to 5. At x = 1, f = 1.5 and s = 0.0104, so 40 becomes 26.667 with variance
    // 17.778 + 3.287 = 21.065. At x = 5, f is -0.5 and the result is the negative -500.
    bench.Write_File("spectrum.dat", " 1.0 1.0 5.0\n 40 0 90 160 250\n");
    ASSERT_FALSE(bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); }));
    const double y[] = {40, 0, 90, 160, 250};
    for (int i = 1; i <= 5; ++i) {
        const double x = i, f = 2.0 - 0.5 * x, s = 0.01 + 0.0004 * x * x;
        SCOPED_TRACE(i);
        // The exact comparison works because 0.5 times 4 has no rounding in binary. The point
        // keeps its raw intensity and variance, both 160.
        if (f == 0.0) {
            EXPECT_FLOAT_EQ(bench.Y(i), 160.0f);
            EXPECT_FLOAT_EQ(bench.VAR(i), 160.0f);
            continue;
        }
        // The absolute 1e-6 is needed at x = 2, where the intensity is 0 and the relative
        // tolerance vanishes.
        EXPECT_NEAR(bench.Y(i), y[i - 1] / f, 1e-4 * std::fabs(y[i - 1] / f) + 1e-6);
        const double q = y[i - 1] / f, var = y[i - 1] / (f * f) + q * q * s / (f * f);
        EXPECT_NEAR(bench.VAR(i), var, 1e-4 * std::fabs(var) + 1e-6);
    }
    EXPECT_TRUE(bench.All_Finite());
}

// A Maxwellian model with an even coefficient count: its last further term would need the
// coefficient after the last one given, so it is left out; nothing beyond the count is read.
TEST(PatternData, MaxwellianModelWithEvenCountReadsNoCoefficientBeyondIt) {
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = -1;
    p.Uni = 1;
    p.Ins = 0;
    p.Cor = 2;
    p.Cor_Kind = 2;
    p.Cor_Variable = 2;
    p.Cor_Points = 4;
    const float d[] = {1.5f, 40.0f, 2.0f, 0.8f};
    for (int u = 0; u < 4; ++u) p.Cor_Value[std::size_t(u)] = d[u];
    // A huge value just past the count: if the reader used it, the intensities would fall far from
    // the expected ones or stop being finite.
    p.Cor_Value[4] = 1.0e30f;     // d5: not in the file
    p.Cor_Abscissa[4] = 1.0e30f;  // its deviation
    bench.Name_Data(1, "maxwell", ".dat");
    bench.Write_File("maxwell.dat", " 1.0 0.5 3.0\n 10 20 30 40 50\n");
    ASSERT_FALSE(bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); }));
    for (int i = 1; i <= 5; ++i) {
        const double x = 1.0 + 0.5 * (i - 1), y = 10.0 * i;
        // Holds three of the four coefficients, since d4 = 0.8 would need d5 as its partner. At x
        // = 1, f = 1.5 + 40 exp(-2) = 6.913, so the intensity 10 becomes about 1.446.
        const double f = d[0] + d[1] * std::exp(-d[2] / (x * x)) / std::pow(x, 5);
        EXPECT_NEAR(bench.Y(i), y / f, 1e-4 * y / f) << x;
    }
    EXPECT_TRUE(bench.All_Finite());
}

// --- calculated patterns and the size checks ---------------------------------------------

TEST(PatternData, CalculatedPatternGetsItsAbscissae) {
    Observed_Bench bench(1, 300);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = 2;
    // Starts at 0 so that the 1 expected below can come from the set-up alone.
    p.Constant_Step = 0;
    p.Thmin = 10.0f;
    p.Step = 0.05f;
    p.Thmax = 20.0f;
    ASSERT_FALSE(bench.Run([] { Set_Up_Pattern_Data(Refinement_Model::Process_Job, 1); }));
    EXPECT_EQ(p.Constant_Step, 1);
    // (20 - 10) / 0.05 + 1. The step 0.05 has no exact binary form, and the count must still not
    // lose its last point. MaxPOINT is 300 here to make room.
    EXPECT_EQ(p.NPTS, 201);
    EXPECT_FLOAT_EQ(bench.TXV(1), 10.0f);
    EXPECT_NEAR(bench.TXV(201), 20.0f, 1e-4f);
    EXPECT_FALSE(Has(bench.Listing(), " ==> Angular range, step and number of points:"));
    EXPECT_EQ(Calculated_Pattern_Points(10.0f, 0.05f, 20.0f), 201);
    EXPECT_EQ(Calculated_Pattern_Points(10.0f, 0.0f, 20.0f) > 300, true);  // refused by the check
}

TEST(PatternData, CalculatedRangeBeyondMaxPointStopsBeforeStoringAbscissae) {
    // Two patterns are allocated so that pattern 1 has a neighbour in the arrays, and MaxPOINT is
    // one less than the 21 points of the range.
    Observed_Bench bench(2, 20);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = 3;
    p.Thmin = 10.0f;
    p.Step = 0.5f;
    p.Thmax = 20.0f;  // 21 points
    bench.TXV(1, 2) = -7.0f;
    const auto stop = bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); });
    ASSERT_TRUE(stop);
    // This is the last screen line without its prefix. The message checked below with
    // NPTS>MaxPOINT is a separate screen line, so it is looked up in the full capture.
    EXPECT_EQ(*stop, " Too many data points");
    EXPECT_FLOAT_EQ(bench.TXV(1, 2), -7.0f);  // the next pattern's column is untouched
    EXPECT_TRUE(Has(bench.Screen(), " =>  Too many data points NPTS>MaxPOINT!"));
    const auto listing = bench.Listing();
    EXPECT_TRUE(Has(listing, " => Program can handle only   20 points"));
    EXPECT_TRUE(Has(listing, "        21 points were input"));
}

// A count past five digits is written whole in the stop's listing lines.
TEST(PatternData, PointCountPastFiveDigitsIsWrittenWhole) {
    Observed_Bench bench(2, 70000);
    Pattern_Record& p = bench.Pattern(1);
    p.Job = 3;
    p.Thmin = 10.0f;
    p.Step = 0.001f;
    p.Thmax = 130.0f;  // (130 - 10) / 0.001 + 1 = 120001 points
    const auto stop = bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); });
    ASSERT_TRUE(stop);
    const auto listing = bench.Listing();
    // The limit is written in five columns: 20 leaves three blanks after "only", as in the test
    // above, and 70000 leaves none. The six digits of 120001 do not fit five columns, so that
    // field has to widen.
    EXPECT_TRUE(Has(listing, " => Program can handle only70000 points"));
    EXPECT_TRUE(Has(listing, "     120001 points were input"));
}

TEST(PatternData, FourierFilterTransformSize) {
    struct Row {
        int npts;
        float window;
        long long size;
    };
    // The size is the first power of two, from 2 up, that is not below 2 (npts + window), with the
    // window rounded to a whole number, halves away from zero. 4 and 0.5 give 2 (4 + 1) = 10, so
    // 16; 5 and -3.5 give 2 (5 - 4) = 2. An exact power is kept: 1024 points give 2048, and 1025
    // give 4096.
    const Row rows[] = {{1000, 2.5f, 2048}, {1000, 2.4f, 2048}, {0, 0.0f, 2}, {1, 0.0f, 2}, {1, 0.4f, 2},
                        {2, 0.0f, 4},       {3, 0.0f, 8},       {4, 0.5f, 16}, {1024, 0.0f, 2048}, {1025, 0.0f, 4096},
                        {5, -3.5f, 2}};
    for (const Row& r : rows)
        EXPECT_EQ(Fourier_Filter_Size(r.npts, r.window), r.size) << r.npts << " " << r.window;
}

TEST(PatternData, FourierFilterLargerThanMaxPointStops) {
    // Sets NPTS directly and calls the size check alone, with no data loaded. The window of 2.5
    // counts as 3 in the sums below.
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    p.Nba = 2;
    p.Nba_Sign = -1;
    p.Background_Filter_Window = 2.5f;
    p.NPTS = 20;  // 2 (20 + 3) = 46 -> 64 > 50
    auto stop = bench.Run([] { Check_Pattern_Size(Refinement_Model::Process_Job, 1); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " You should diminish your maximum 2Theta/TOF/En !");
    EXPECT_TRUE(Has(bench.Screen(), " =>  Too many data points for Fourier filtering, NPTS= 20"));
    EXPECT_TRUE(Has(bench.Screen(), " =>  Power of 2 higher than 2*(NPTS+FWINDOW)-> M(2^k)= 64"));
    EXPECT_TRUE(Has(bench.Screen(), " =>  M(2^k) should be less than 50"));

    p.NPTS = 10;  // 2 (10 + 3) = 26 -> 32
    EXPECT_FALSE(bench.Run([] { Check_Pattern_Size(Refinement_Model::Process_Job, 1); }));
    p.Nba_Sign = 1;  // linear interpolation over two points: no filtering
    // The 20 points that were stopped above pass now: they fit in 50 places, and it was the
    // transform's 64 that did not.
    p.NPTS = 20;
    EXPECT_FALSE(bench.Run([] { Check_Pattern_Size(Refinement_Model::Process_Job, 1); }));
}

// --- anode index -------------------------------------------------------------------------

TEST(PatternData, AnodeIndexByWavelengthAndRadiation) {
    struct Row {
        float lambda;
        int index;
    };
    // Two wavelengths per index show that ranges are matched and not single values: 1.5406 and
    // 1.45 both give 3, and 0.1 still gives 5. The exact limits between the ranges are not pinned
    // here.
    const Row rows[] = {{2.28970f, 1}, {2.2f, 1},   {1.93604f, 2}, {1.85f, 2}, {1.5406f, 3},
                        {1.45f, 3},    {0.7093f, 4}, {0.61f, 4},  {0.5594f, 5}, {0.1f, 5}};
    for (const Row& r : rows) EXPECT_EQ(Anode_Index_For_Wavelength(r.lambda), r.index) << r.lambda;

    Observed_Bench bench(3, 50);
    Refinement_Model::Job.NPATT = 3;
    bench.Pattern(1).Job = 1;  // neutrons
    bench.Pattern(2).Job = 0;
    // A negative Job other than -1 is indexed by its wavelength, just as Job 0 is.
    bench.Pattern(3).Job = -4;
    for (int n = 1; n <= 3; ++n) bench.Pattern(n).Lambda1 = 1.5406f;
    bench.Pattern(1).Anode_Index = 4;  // stale value of an earlier run
    // Pattern 4 lies beyond NPATT = 3. Its old index must be cleared as well, so the routine has
    // to go past the patterns in use.
    bench.Pattern(4).Anode_Index = 2;
    Set_Anode_Indices(Refinement_Model::Process_Job);
    EXPECT_EQ(bench.Pattern(1).Anode_Index, 0);
    EXPECT_EQ(bench.Pattern(2).Anode_Index, 3);
    EXPECT_EQ(bench.Pattern(3).Anode_Index, 3);
    EXPECT_EQ(bench.Pattern(4).Anode_Index, 0);
}

TEST(PatternData, SequentialRunReadsTheTemperatureFile) {
    Observed_Bench bench(1, 50);
    Pattern_Record& p = bench.Pattern(1);
    // A calculated pattern needs no data file, so run17.dat is not written. Its name and extension
    // serve to find the row of the temperature file.
    p.Job = 2;
    p.Thmin = 10.0f;
    p.Step = 1.0f;
    p.Thmax = 12.0f;
    bench.Name_Data(1, "run17", ".dat");
    bench.Write_File("temps.txt", "run17.dat  TSAMP  295.5\n");
    // These settings are globals that the test changes, so their values are kept here to be put
    // back.
    const int mode = Sequential_Mode;
    const std::string file = Temperature_File_Name;
    const bool given = Temperature_File_Given;
    Sequential_Mode = 1;
    Temperature_File_Name = "temps.txt";
    Temperature_File_Given = true;
    const auto stop = bench.Run([] { Load_Pattern_Points(Refinement_Model::Process_Job, 1); });
    // Restored before the assertion, because a failing ASSERT leaves the test at once and would
    // carry the sequential mode into later tests of the process. Run has already caught a reader's
    // stop, so these lines are reached in that case too.
    Sequential_Mode = mode;
    Temperature_File_Name = file;
    Temperature_File_Given = given;
    ASSERT_FALSE(stop);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 295.5f);
}

}  // namespace
