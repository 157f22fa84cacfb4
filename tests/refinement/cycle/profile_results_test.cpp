// The profile step of the cycle results for one phase in one pattern: the slot shifts with
// their clamps, the positivity clamps, the propagation vectors, the cell from the refined
// metric (against a cell obtained here by inverting the metric in double precision), and the
// profile blocks of the listing, summary and parameter files.
#include "refinement/cycle/profile_results.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/profile_listing.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cell_metric_oracle.hpp"
#include "tests/refinement/refined_parameter_arrays.hpp"

namespace {

using namespace Refinement_Model;
namespace fs = std::filesystem;
using cell_oracle::Six;

// Parameter numbers run from 1 to this value. Refine indexes VX and RJAC with number - 1 without a
// check, so a case needing a higher number must raise it first.
constexpr int Parameters = 30;

using cell_oracle::Cell_Of;
using cell_oracle::Coefficients_Of;
using cell_oracle::Volume_Of;
using test_support::Size_Parameter_Arrays;

// Patterns and phases are counted from 1 here, as in the listing, while the records are
// zero-based. The reference goes to the global record, so what a case writes through it is what
// the tested call reads.
Phase_Pattern_Record& Pair(int p = 1, int q = 1) { return Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(q - 1)]; }
// Slots are counted from 1 too, so slot 6 is element 5 of Profile_Value.
float& Value(int s, int p = 1) { return Pair(p).Profile_Value[std::size_t(s - 1)]; }
// The multiplier scales the parameter's shift before it reaches the slot. It is also what the
// clamps halve, so cases read it back after a call.
float& Mult(int s, int p = 1) { return Pair(p).Profile_Code[std::size_t(s - 1)]; }

// Refines slot s with parameter number, multiplier, shift VX and variance.
void Refine(int s, int number, float multiplier, float vx, float variance, int p = 1) {
    // Several slots may name the same number and then move together. VX and RJAC are held per
    // parameter, so a second Refine with that number overwrites both entries and has to repeat the
    // same shift and variance.
    Pair(p).Profile_Param_Number[std::size_t(s - 1)] = number;
    Pair(p).Profile_Code[std::size_t(s - 1)] = multiplier;
    Parameter_Arrays.VX[std::size_t(number - 1)] = vx;
    // Only the diagonal element is set, which leaves parameters uncorrelated in the cases. The
    // deviation expected later is its square root, so a variance of 1e-6 gives 0.001.
    Parameter_Arrays.RJAC(number - 1, number - 1) = variance;
}

// Writes one cell in both forms: the metric coefficients in slots 6 to 11 and the constants in
// Direct_Cell. The two must agree, because the listed cell shifts are the new constants minus the
// old Direct_Cell.
void Set_Metric(const Six& cell, int p = 1) {
    const Six x = Coefficients_Of(cell);
    for (int k = 0; k < 6; ++k) {
        // Slot 6 + k holds coefficient k, so A, B, C, D, E, F occupy slots 6 to 11. The narrowing
        // to float is why the cell checks allow tolerances near 1e-5.
        Value(6 + k, p) = float(x[std::size_t(k)]);
        Pair(p).Direct_Cell[std::size_t(k)] = float(cell[std::size_t(k)]);
    }
}

// An empty file and one that cannot be opened both come back as an empty string, so a check that
// text is absent says nothing about whether the file exists.
std::string Read_File(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The model lives in globals, so SetUp rebuilds it completely and opens the three output units on
// fresh files. A case makes one or more calls, then Finish closes the units and loads the texts.
// Table-driven cases run SetUp and TearDown again for each row, so both must tolerate being
// repeated.
class Profile_Results : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, since every assignment below is a departure from the defaults and
        // would be lost if made earlier.
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 1;
        // This factor multiplies every shift. At 1 a slot moves by exactly multiplier times VX,
        // which keeps the expected values in the cases simple.
        Job.R_pr = 1.0f;
        // Zero selects the path on which the slot clamps act; the box limit case sets 1 to leave
        // it.
        Job.Nre = 0;
        Job.Rpa = 1;
        Size_Parameter_Arrays(Parameters);
        // One flag per parameter, handed to each call and kept between calls. Clearing it starts a
        // case with no parameter recorded yet in VALX and SVALX.
        stored.assign(std::size_t(Parameters), 0);
        Pattern_Record& pat = Per_Pattern_Block[0];
        pat.Pattern_Flag = 1;
        pat.Uni = 0;
        pat.Npr = 5;
        Pair().Contribution = 1;
        Pair().Irf = 0;
        Pair().Npr = 0;
        Phase[0].Laue = 3;
        Phase[0].Str = 0;
        Phase[0].Jbt = 0;
        // A positive scale keeps the clamp on slot 1 out of cases that are about something else.
        Value(1) = 0.01f;
        // Right angles and unequal edges give a metric that can be inverted, so cases that do not
        // care about the cell still get through the cell step.
        Set_Metric({5.0, 6.0, 7.0, 90.0, 90.0, 90.0});
        // The process number and the test name keep test processes running side by side out of
        // each other's files.
        dir = fs::temp_directory_path() / ("profile_results_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // In table-driven cases gtest has already run SetUp once when the loop runs it again, so
        // the units may still be open and must be released before they are reopened.
        Close_All();
        for (const auto& [unit, ext] : {std::pair{Listing_Unit, "out"}, {Summary_Unit, "sum"}, {Parameter_File_Unit, "rpa"}}) {
            runtime::Open_Options o;
            // Replace empties a file left by the preceding SetUp, so text from one row cannot
            // satisfy the checks of the next.
            o.status = runtime::Status::Replace;
            o.access = runtime::Access::Write;
            ASSERT_TRUE(runtime::Open(unit, (dir / (std::string("job.") + ext)).string(), o).ok());
        }
    }
    // After a table loop this runs once more for gtest. That is harmless, because remove_all on a
    // directory that is already gone does nothing.
    void TearDown() override {
        Close_All();
        fs::remove_all(dir);
    }
    void Close_All() {
        runtime::Close(Listing_Unit);
        runtime::Close(Summary_Unit);
        runtime::Close(Parameter_File_Unit);
    }
    // One call for phase 1 in pattern p, then the files are read.
    void Run(bool listing, bool final, int p = 1) {
        Call(listing, final, p);
        Finish();
    }
    // Leaves the units open, so calls for successive patterns add to the same files. Finish has to
    // follow before any of the texts are looked at.
    void Call(bool listing, bool final, int p = 1) {
        Refinement_Cycle::Write_Profile_Results(Refinement_Model::Process_Job, p, 1, out_of_limits, listing, final,
                                                stored);
    }
    void Finish() {
        // Closing comes before reading so that buffered output is on disk. The units stay closed
        // until the next SetUp.
        Close_All();
        listing_text = Read_File(dir / "job.out");
        summary_text = Read_File(dir / "job.sum");
        rpa_text = Read_File(dir / "job.rpa");
    }
    // The search resumes one character after each hit, so overlapping occurrences would count
    // separately.
    int Count(const std::string& text, const std::string& what) const {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Gives the work record of the latest call for the job by reference, so values needed from an
    // earlier call have to be read before the next one.
    const Refinement_Cycle::Profile_Results_Work& work() const { return Refinement_Cycle::Last_Profile_Results(Refinement_Model::Process_Job); }
    std::vector<unsigned char> stored;
    int out_of_limits = 0;
    fs::path dir;
    std::string listing_text, summary_text, rpa_text;
};

TEST_F(Profile_Results, SlotShiftsStoreTheFirstPositiveMultiplier) {
    Job.R_pr = 0.8f;
    Value(3) = 0.02f;
    Value(5) = 0.01f;
    // The slot moves by 0.8 x -1 x 0.01 = -0.008, from 0.02 to 0.012. Its deviation takes the size
    // of the multiplier without the sign: 1 x 0.001.
    Refine(3, 2, -1.0f, 0.01f, 1.0e-6f);     // U with multiplier -1 first
    // Here the move is 0.8 x 0.5 x 0.01 = 0.004, from 0.01 to 0.014, with deviation 0.5 x 0.001 =
    // 0.0005.
    Refine(5, 2, 0.5f, 0.01f, 1.0e-6f);      // W shares the parameter with +0.5
    Value(2) = 0.4f;                         // Bov not refined
    Run(false, false);
    EXPECT_FLOAT_EQ(Value(3), 0.02f - 0.008f);
    EXPECT_FLOAT_EQ(Value(5), 0.01f + 0.004f);
    EXPECT_FLOAT_EQ(work().Profile_Slot_Shifts[2], -0.008f);
    EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[2], 0.001f);
    EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[4], 0.0005f);
    EXPECT_FLOAT_EQ(Value(2), 0.4f);
    EXPECT_EQ(work().Profile_Slot_Shifts[1], 0.0f);
    // Slot 3 comes first but has a negative multiplier, so parameter 2 is recorded from slot 5.
    // VALX and SVALX are indexed by the parameter number itself, whereas DVX, like VX, uses number
    // - 1.
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[2], Value(5));
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[2], 0.0005f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DVX[1], 0.004f);
    // Without the listing flag and without a clamp, a call writes no text at all.
    EXPECT_EQ(listing_text, "");
    EXPECT_EQ(summary_text, "");
}

// A clamp of the unbounded path: the slot, the value it is shifted to, and what follows.
struct Clamp_Case {
    // The slot is counted from 1; uni, npr and res go into the pattern record and decide whether a
    // clamp applies to that slot.
    int uni, npr, res, iabscor, slot;
    float after_shift;
    float expected;
    float multiplier;  // after the call, from 1
    // The shift rule alone gives sqrt(0.01) = 0.1. A clamp to a fixed floor replaces that with 1,
    // and a return to the previous value replaces it with 0.
    float sigma;
    const char* message;  // nullptr: no clamp
};

TEST_F(Profile_Results, UnboundedClampsOfTheSlotPath) {
    // Some clamping rows have a twin where the same slot must be left negative: slot 15 is clamped
    // for profile 7 but not 5, and slot 47 for Res 0 but not 1. Widening a clamp's condition
    // therefore shows up as a failure in the twin.
    const Clamp_Case cases[] = {
        {0, 7, 0, 0, 15, -0.002f, 0.0001f, 0.5f, 1.0f, " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2"},
        {0, 5, 0, 0, 15, -0.002f, -0.002f, 1.0f, 0.1f, nullptr},
        {0, 4, 0, 0, 16, -0.002f, 0.0001f, 0.5f, 1.0f, " WARNING, parameter Y < 0, fixed to 0.0001: Multiplier divided by 2"},
        {0, 7, 0, 0, 33, -0.5f, 0.00001f, 0.5f, 1.0f,
         " WARNING, parameter L_Aniso_Strain < 0, fixed to 0.00001: Multiplier divided by 2"},
        {1, 9, 0, 0, 47, -0.05f, 0.05f, 0.5f, 0.0f,
         " WARNING, Lorentzian gamma-1 < 0, fixed to previous value: Multiplier divided by 2"},
        {1, 9, 1, 0, 47, -0.05f, -0.05f, 1.0f, 0.1f, nullptr},
        {1, 9, 0, 0, 4, -0.05f, 0.05f, 0.5f, 0.0f,
         " WARNING, Gaussian sigma-1 < 0, fixed to previous value: Multiplier divided by 2"},
    };
    for (const Clamp_Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].Uni = c.uni;
        Per_Pattern_Block[0].Npr = c.npr;
        Per_Pattern_Block[0].Res = c.res;
        Value(c.slot) = 0.05f;
        // Starting from 0.05 with multiplier 1, the shift is chosen to land on after_shift: for
        // -0.002 it is -0.052. The start value is also what the rows fixed to the previous value
        // return to.
        Refine(c.slot, 1, 1.0f, c.after_shift - 0.05f, 0.01f);
        // The capture has to exist before the call to collect its screen lines, and being local to
        // the loop body it holds one row's lines only.
        Screen_Message_Capture screen;
        Run(false, false);  // the warnings are written whatever the listing flag
        SCOPED_TRACE(c.slot);
        EXPECT_NEAR(Value(c.slot), c.expected, 1e-7f);
        EXPECT_FLOAT_EQ(Mult(c.slot), c.multiplier);
        EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[std::size_t(c.slot - 1)], c.sigma);
        // VALX and SVALX follow the clamped value and deviation.
        EXPECT_NEAR(Parameter_Arrays.VALX[1], c.expected, 1e-7f);
        if (c.message) {
            EXPECT_EQ(Count(listing_text, c.message), 1) << listing_text;
            int shown = 0;
            // The + 1 skips the leading blank of the listing text, so the screen line is matched
            // whether or not it begins with one.
            for (const std::string& line : screen.Lines()) shown += line.find(c.message + 1) != std::string::npos;
            EXPECT_EQ(shown, 1);
        } else {
            EXPECT_EQ(listing_text.find("WARNING"), std::string::npos);
        }
        TearDown();
    }
}

TEST_F(Profile_Results, BoxLimitsReplaceTheSlotClampsButNotThePositivityClamps) {
    // A nonzero Nre takes the bounded path, where slot 15 may stay at 0.001 - 0.003 = -0.002 with
    // its multiplier intact. Slot 13 goes to 0.5 - 0.7 = -0.2 and is still set to 0 with its
    // multiplier halved.
    Job.Nre = 1;
    Per_Pattern_Block[0].Npr = 7;
    Value(15) = 0.001f;
    Refine(15, 1, 1.0f, -0.003f, 0.01f);  // X below 0: no box for it, no clamp on this path
    Value(13) = 0.5f;
    Refine(13, 2, 1.0f, -0.7f, 0.01f);    // Pref2 below 0: the positivity clamp still acts
    Run(false, false);
    EXPECT_FLOAT_EQ(Value(15), -0.002f);
    EXPECT_FLOAT_EQ(Mult(15), 1.0f);
    EXPECT_EQ(Value(13), 0.0f);
    EXPECT_FLOAT_EQ(Mult(13), 0.5f);
}

// Positivity clamps: slot, value after the shift, Irf, Nor, Uni, expected value and the
// listing line and screen text that must appear.
struct Positivity_Case {
    // What a slot means depends on the other fields: slot 12 is a preferred orientation parameter
    // with nor 1, but the sixth scale factor with irf 4.
    int slot;
    float after_shift;
    int irf, nor, uni;
    float expected;
    const char* listing;
    const char* screen;
    // Defaulted so that rows without domains can leave it out. With domains, the names count
    // fractions after the scale in slot 1, so slot 20 is Scale7 without domains and Dom_x6 with 8.
    int domains = 0;
};

TEST_F(Profile_Results, PositivityClampsHalveTheMultiplier) {
    // The replacement value belongs to the parameter and not to the clamp as such: 1.E-10 for
    // scales and fractions, 0 or 1 for the two ends of slot 13, 1 for slot 12 and 0.0001 for
    // extinction.
    const Positivity_Case cases[] = {
        {1, -0.01f, 0, 0, 0, 1.0e-10f, " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative Scale factor for phase:       1"},
        {13, -0.2f, 0, 0, 0, 0.0f, " WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2",
         "WARNING, Pref. Or. parameter < 0"},
        {13, 1.3f, 0, 0, 0, 1.0f, " WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2",
         "WARNING, Fraction Pref. Or."},
        {12, -0.3f, 0, 1, 0, 1.0f, " WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2",
         "WARNING, M-D Pref. Or."},
        {17, -0.3f, 0, 0, 1, 0.0001f, " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2",
         "WARNING, Negative Extinction for phase:       1"},
        // integrated intensities: the parameter named, a domain fraction as such
        {12, -0.3f, 4, 0, 0, 1.0e-10f, " WARNING, Scale6_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative Scale factor: Scale6_ph1_pat1"},
        {20, -0.3f, 4, 0, 0, 1.0e-10f, " WARNING, Scale7_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative Scale factor: Scale7_ph1_pat1"},
        {2, -0.3f, 4, 0, 0, 1.0e-10f, " WARNING, Dom_x1_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative domain fraction: Dom_x1_ph1_pat1", 2},
        {20, -0.3f, 4, 0, 0, 1.0e-10f, " WARNING, Dom_x6_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative domain fraction: Dom_x6_ph1_pat1", 8},
        {1, -0.3f, 4, 0, 0, 1.0e-10f, " WARNING, Scale_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2",
         "WARNING, Negative Scale factor: Scale_ph1_pat1", 2},
    };
    for (const Positivity_Case& c : cases) {
        SetUp();
        Pair().Irf = c.irf;
        Per_Pattern_Block[0].Nor = c.nor;
        Per_Pattern_Block[0].Uni = c.uni;
        Phase[0].N_Domains = c.domains;
        // Whichever of these slots count as scales or fractions in a row, 0.5 keeps them clear of
        // a clamp, so the one warning comes from the slot under test. That slot is set afterwards
        // because it may be in this list.
        for (const int s : {1, 2, 3, 4, 5, 12, 13, 20}) Value(s) = 0.5f;
        Value(c.slot) = 0.1f;
        Refine(c.slot, 1, 1.0f, c.after_shift - 0.1f, 0.01f);
        Screen_Message_Capture screen;
        Run(false, false);
        SCOPED_TRACE(c.listing);
        EXPECT_NEAR(Value(c.slot), c.expected, 1e-7f);
        EXPECT_FLOAT_EQ(Mult(c.slot), 0.5f);
        // The deviation is left as the shift rule made it.
        EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[std::size_t(c.slot - 1)], 0.1f);
        EXPECT_EQ(Count(listing_text, c.listing), 1) << listing_text;
        int shown = 0;
        for (const std::string& line : screen.Lines()) shown += line.find(c.screen) != std::string::npos;
        EXPECT_EQ(shown, 1);
        TearDown();
    }
}

// A domain fraction that keeps running below 0 is held at 1.E-10 and its multiplier halved in
// every cycle, which damps its shift; its standard deviation stays the fit's, sqrt(RJAC(n, n)),
// in the listing and in SVALX, where the halved multiplier would halve it each time. A
// multiplier the user gave (0.5) does not scale it either: the derivative is for the value.
TEST_F(Profile_Results, ClampedDomainFractionKeepsTheDeviationOfTheFit) {
    Pair().Irf = 4;
    Phase[0].N_Domains = 2;
    Value(2) = 0.1f;
    // The first cycle goes from 0.1 to -0.2 and is clamped. Later ones start at 1.E-10 and move by
    // -0.15, -0.075 and -0.0375, so every cycle clamps again and the multiplier ends at 1/16.
    Refine(2, 1, 1.0f, -0.3f, 0.0004f);
    for (int cycle = 1; cycle <= 4; ++cycle) {
        SCOPED_TRACE(cycle);
        // Each pass stands for a new cycle, so the flags are cleared to let the parameter be
        // recorded afresh; otherwise SVALX could still hold the value of an earlier pass.
        stored.assign(stored.size(), 0);
        Parameter_Arrays.VX[0] = -0.3f;
        Run(false, false);
        EXPECT_NEAR(Value(2), 1.0e-10f, 1e-12f);
        EXPECT_FLOAT_EQ(Mult(2), std::ldexp(1.0f, -cycle));
        EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[1], 0.02f);
        EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[1], 0.02f);
    }
    Mult(2) = 0.5f;
    Value(2) = 0.2f;
    Parameter_Arrays.VX[0] = 0.1f;
    stored.assign(stored.size(), 0);
    Run(false, false);
    // The multiplier does scale the shift, 0.2 + 0.5 x 0.1 = 0.25, while the deviation stays at
    // sqrt(0.0004) = 0.02 and does not become 0.01.
    EXPECT_FLOAT_EQ(Value(2), 0.25f);
    EXPECT_FLOAT_EQ(work().Profile_Slot_Sigmas[1], 0.02f);
}

TEST_F(Profile_Results, CellFromTheRefinedMetric) {
    // A monoclinic cell with beta off 90 degrees makes a, c and beta depend on A and E together,
    // so the error propagation is tested through mixed derivatives.
    const Six old_cell{5.1, 6.2, 7.3, 90.0, 101.5, 90.0};
    Set_Metric(old_cell);
    Phase[0].Laue = 2;
    const double dA = 2.0e-4, dE = -1.0e-4, variance_A = 4.0e-10;
    Refine(6, 1, 1.0f, float(dA), float(variance_A));
    Refine(10, 2, 1.0f, float(dE), 1.0e-10f);
    Six x = Coefficients_Of(old_cell);
    // The expectation starts from the float held in the slot and not from the double coefficient,
    // so rounding in Set_Metric does not count as an error of the inversion.
    x[0] = double(Value(6)) + dA;
    x[4] = double(Value(10)) + dE;
    Run(true, true);
    const Six expected = Cell_Of(x);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Pair().Direct_Cell[std::size_t(i)], expected[std::size_t(i)], 2e-5 * std::max(1.0, expected[std::size_t(i)]));
        EXPECT_NEAR(work().Cell_Constants[std::size_t(i)], expected[std::size_t(i)], 2e-5 * std::max(1.0, expected[std::size_t(i)]));
        // The listed shifts of the cell are the changes of the cell constants.
        EXPECT_NEAR(work().Profile_Slot_Shifts[std::size_t(5 + i)], expected[std::size_t(i)] - old_cell[std::size_t(i)], 3e-5);
    }
    // sigma of each constant from the two refined coefficients (uncorrelated), with the
    // derivatives by central differences of the inversion.
    const double h = 1e-7;
    // Change of cell constant m per unit of coefficient k, taken around the shifted metric, since
    // the deviations belong to the new cell.
    const auto derivative = [&](int k, int m) {
        Six xp = x, xm = x;
        xp[std::size_t(k)] += h;
        xm[std::size_t(k)] -= h;
        return (Cell_Of(xp)[std::size_t(m)] - Cell_Of(xm)[std::size_t(m)]) / (2 * h);
    };
    // Constants a, c and beta only: b depends on B alone in this cell, and B is not refined, so
    // its deviation is 0 and a tolerance relative to it would vanish.
    for (const int m : {0, 2, 4}) {
        const double s = std::sqrt(std::pow(derivative(0, m), 2) * variance_A + std::pow(derivative(4, m), 2) * 1.0e-10);
        EXPECT_NEAR(work().Cell_Sigmas[std::size_t(m)], s, 2e-3 * s) << m;
    }
    // The parameter is recorded as the cell constant at the same position as its slot, not as the
    // metric coefficient: the refined A in slot 6 is reported as a.
    EXPECT_FLOAT_EQ(float(Parameter_Arrays.VALX[1]), work().Cell_Constants[0]);
    EXPECT_FLOAT_EQ(float(Parameter_Arrays.SVALX[1]), work().Cell_Sigmas[0]);
    EXPECT_FLOAT_EQ(float(Parameter_Arrays.VALX[2]), work().Cell_Constants[4]);  // E gives beta
    // Volume, its variance, the scale variance and the rebuilt cell record.
    EXPECT_NEAR(Pair().Cell_Volume, Volume_Of(expected), 1e-3);
    // The expected volume variance adds the squared relative deviations of the three edges and
    // multiplies by the volume squared; the deviation of beta is not part of this sum.
    double relative = 0.0;
    for (int i = 0; i < 3; ++i) relative += std::pow(work().Cell_Sigmas[std::size_t(i)] / expected[std::size_t(i)], 2);
    EXPECT_NEAR(Pair().Volume_Variance, relative * std::pow(Volume_Of(expected), 2), 1e-4 * Pair().Volume_Variance);
    // The scale in slot 1 is not refined here, so it contributes no variance.
    EXPECT_FLOAT_EQ(Pair().Scale_Variance, 0.0f);
    EXPECT_NEAR(Phase[0].Cell.Lengths[0], expected[0], 1e-4);
    EXPECT_NEAR(Phase[0].Cell.Angles[1], expected[4], 1e-3);
    EXPECT_FLOAT_EQ(Phase[0].Cell.Lengths_Std[0], work().Cell_Sigmas[0]);
    // The two matrices must be inverses of each other after the cell changes, and the stored
    // transpose must match element for element, since it is a copy and not a second calculation.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double product = 0.0;
            for (int k = 0; k < 3; ++k) product += double(Phase[0].Orth_Cr_Matrix[i][k]) * Phase[0].Cr_Orth_Matrix[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-6);
            EXPECT_EQ(Phase[0].Orth_Cr_Transpose[j][i], Phase[0].Orth_Cr_Matrix[i][j]);
        }
    // The listing and the summary of the cell.
    EXPECT_NE(listing_text.find(" => Cell parameters: \n"), std::string::npos) << listing_text;
    EXPECT_NE(summary_text.find(" => Cell parameters      :\n"), std::string::npos) << summary_text;
    EXPECT_NE(rpa_text.find("CELL "), std::string::npos);
}

TEST_F(Profile_Results, UnchangedMetricGivesTheSameCellAndZeroShifts) {
    const Six cell{10.2, 10.2, 14.7, 90.0, 90.0, 120.0};
    Set_Metric(cell);
    Phase[0].Laue = 9;  // hexagonal axes: VALX of the slots of a and c only
    Refine(6, 1, 1.0f, 0.0f, 1.0e-10f);
    // Indices 6 and 10 are slots 7 and 11. Only number and multiplier are set, because VX and RJAC
    // of parameter 1 were already filled by the Refine call for slot 6.
    Pair().Profile_Param_Number[6] = 1;  // B = A
    Pair().Profile_Code[6] = 1.0f;
    Pair().Profile_Param_Number[10] = 1; // F = A
    Pair().Profile_Code[10] = 1.0f;
    Refine(8, 2, 1.0f, 0.0f, 1.0e-10f);
    Run(false, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Pair().Direct_Cell[std::size_t(i)], cell[std::size_t(i)], 1e-4);
        EXPECT_NEAR(work().Profile_Slot_Shifts[std::size_t(5 + i)], 0.0f, 1e-4);
    }
    EXPECT_EQ(Pair().Direct_Cell[5], 120.0f);  // snapped
    EXPECT_EQ(Pair().Direct_Cell[3], 90.0f);
    // Slots 6, 7 and 11 share parameter 1, yet it must be recorded as the a edge. If slot 11
    // overwrote it, VALX would hold gamma, 120.
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[1], work().Cell_Constants[0]);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[2], work().Cell_Constants[2]);
    // Alpha and gamma are fixed by the hexagonal axes, so they carry no deviation even though F is
    // tied to a refined parameter.
    EXPECT_EQ(Phase[0].Cell.Angles_Std[0], 0.0f);
    EXPECT_EQ(Phase[0].Cell.Angles_Std[2], 0.0f);
}

TEST_F(Profile_Results, AnglesWithinTwoHundredThousandthsOf120Snap) {
    struct Case {
        double gamma;
        bool snapped;
    } cases[] = {{119.99999, true}, {119.9999, false}, {120.00001, true}, {119.999, false}};
    // Nothing is refined, yet Direct_Cell is rebuilt from the metric. An offset of 0.00001 is
    // taken as exactly 120, while 0.0001 is kept. Floats near 120 are about 0.0000076 apart, which
    // is why the kept angles are compared to within 2e-5.
    for (const Case& c : cases) {
        SetUp();
        Set_Metric({5.0, 5.0, 7.0, 90.0, 90.0, c.gamma});
        Run(false, false);
        if (c.snapped)
            EXPECT_EQ(Pair().Direct_Cell[5], 120.0f) << c.gamma;
        else
            EXPECT_NEAR(Pair().Direct_Cell[5], c.gamma, 2e-5) << c.gamma;
        TearDown();
    }
}

TEST_F(Profile_Results, PropagationVectorsMoveOncePerCycle) {
    Job.NPATT = 2;
    // The second pattern copies the first after SetUp, so the phase contributes to both with the
    // same settings and both calls reach the vector step.
    Per_Pattern_Block[1] = Per_Pattern_Block[0];
    Phase[0].Nvk = 2;
    Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    // The parameter number is held as a float. Number 3 on the third component of vector 1 reads
    // VX[2] and RJAC(2, 2), and is recorded in VALX[3].
    Phase[0].Propagation_Vector_Param_Numbers[0][2] = 3.0f;
    Phase[0].Propagation_Vector_Codes[0][2] = 1.0f;
    Parameter_Arrays.VX[2] = 0.01f;
    Parameter_Arrays.RJAC(2, 2) = 1.0e-6f;
    Phase[0].K_Is_Minus_K_Vector[1] = 1;
    Call(true, true, 1);
    Call(true, true, 2);
    Finish();
    // The vector belongs to the phase and not to a pattern, so it must go from 0.25 to 0.26 once;
    // a second shift in the call for pattern 2 would give 0.27.
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][2], 0.26f);
    // Read after the call for pattern 2, so the shift made with pattern 1 has to survive in the
    // work record for the second listing to show it.
    EXPECT_FLOAT_EQ(work().Kvector_Shifts[0][2], 0.01f);
    EXPECT_FLOAT_EQ(work().Kvector_Sigmas[0][2], 0.001f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[3], 0.26f);
    // Vector 2, equivalent to its opposite, is left out of the listing but not the summary.
    EXPECT_EQ(Count(listing_text, " => Propagation Vector  1 [K]="), 2) << listing_text;
    EXPECT_EQ(Count(listing_text, " => Propagation Vector  2 [K]="), 0);
    // Each component is printed as value, shift and deviation, here 0.2600, 0.0100 and 0.0010 for
    // the third.
    EXPECT_NE(listing_text.find(" => Propagation Vector  1 [K]=  0.5000  0.0000  0.0000   0.0000  0.0000  0.0000   0.2600  0.0100  0.0010  -> K non-equivalent to -K (1/2 * Fourier_C)"),
              std::string::npos)
        << listing_text;
    EXPECT_EQ(Count(summary_text, "    2   0.00000   0.00000   0.00000 -> K equivalent to -K"), 2) << summary_text;
}

// A component tied to another with a factor (ky = -0.5 kx through one parameter) moves by the
// factor times the parameter's shift and has the factor times its deviation (it had the
// parameter's deviation itself, twice its own).
TEST_F(Profile_Results, PropagationVectorComponentsSharingAParameterScaleTheirDeviation) {
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vectors[0] = {0.2f, -0.1f, 0.0f};
    // A zero number leaves the third component unrefined; the first two share parameter 3.
    Phase[0].Propagation_Vector_Param_Numbers[0] = {3.0f, 3.0f, 0.0f};
    Phase[0].Propagation_Vector_Codes[0] = {1.0f, -0.5f, 0.0f};
    Parameter_Arrays.VX[2] = 0.01f;
    Parameter_Arrays.RJAC(2, 2) = 4.0e-6f;
    Call(false, false, 1);
    Finish();
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][0], 0.21f);
    // The shift is -0.5 x 0.01 = -0.005, so -0.1 becomes -0.105. The deviation uses the size of
    // the factor, 0.5 x 0.002 = 0.001, and so stays positive.
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][1], -0.105f);
    EXPECT_FLOAT_EQ(work().Kvector_Shifts[0][1], -0.005f);
    EXPECT_FLOAT_EQ(work().Kvector_Sigmas[0][0], 0.002f);
    EXPECT_FLOAT_EQ(work().Kvector_Sigmas[0][1], 0.001f);
    // The parameter is recorded from the first component, whose multiplier is 1.
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[3], 0.21f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.SVALX[3], 0.002f);
}

TEST_F(Profile_Results, FurtherParametersAreLimitedInPatternOneOnly) {
    Job.NPATT = 2;
    Per_Pattern_Block[1] = Per_Pattern_Block[0];
    Phase[0].Jbt = 6;
    Phase[0].Furth = 2;
    Phase[0].Max_Amplitude_Given = true;
    Phase[0].Max_Amplitude = 0.3f;
    // The names are indexed from 0 like the values, so entries 97 and 98 belong to slots 98 and
    // 99.
    Phase[0].Further_Parameter_Name[97] = "A1";
    Phase[0].Further_Parameter_Name[98] = "A2";
    for (const int p : {1, 2}) {
        Value(98, p) = 0.5f;
        Value(99, p) = 0.05f;
    }
    Refine(99, 4, 1.0f, 0.0f, 0.0009f);  // deviation 0.03: 2 x 0.03 / 0.05 = 1.2
    Call(true, true, 1);
    Call(true, true, 2);
    Finish();
    // The 0.5 is above the maximum amplitude and is cut to 0.3 in pattern 1, while pattern 2 keeps
    // 0.5. The other amplitude, 0.05, is below the limit and shows that smaller values pass
    // unchanged.
    EXPECT_FLOAT_EQ(Value(98, 1), 0.3f);
    EXPECT_FLOAT_EQ(Value(98, 2), 0.5f);
    EXPECT_EQ(Count(listing_text, " => Amplitudes of symmetry modes ==>"), 1);
    // The remark appears because twice the deviation exceeds the amplitude, 0.06 against 0.05. The
    // unrefined A1 has deviation 0 and its line ends without it.
    EXPECT_NE(summary_text.find("     A2                  0.050000      0.030000 => Amplitude candidate to be nullified\n"),
              std::string::npos)
        << summary_text;
    EXPECT_NE(summary_text.find("     A1                  0.300000      0.000000\n"), std::string::npos);
    EXPECT_NE(rpa_text.find("A2                  0.050000      0.030000\n"), std::string::npos) << rpa_text;
}

TEST_F(Profile_Results, PowderBlockLayout) {
    Value(1) = 0.0123456f;
    // A zero shift with variance 1e-8 puts the three columns apart: value 0.0123456, shift 0 and
    // deviation 0.0001. The summary and the parameter file carry only the value and the deviation.
    Refine(1, 1, 1.0f, 0.0f, 1.0e-8f);
    Value(17) = 0.5f;
    Value(3) = 0.01f;
    Value(4) = -0.02f;
    Value(5) = 0.03f;
    Run(true, true);
    const std::string expected =
        "\n ==> PROFILE PARAMETERS FOR PATTERN#  1\n"
        "\n"
        " => Overall scale factor:      0.012345600     0.000000000     0.000100000\n"
        " => Eta(p-Voigt) or m(Pearson VII):   0.500000  0.000000  0.000000\n"
        " => Overall tem. factor:     0.000000    0.000000    0.000000\n"
        " => Halfwidth parameters: \n"
        "         0.010000    0.000000    0.000000\n"
        "        -0.020000    0.000000    0.000000\n"
        "         0.030000    0.000000    0.000000\n"
        " => Cell parameters: \n"
        "        5.000000    0.000000    0.000000\n";
    // Only the start of the listing is compared, but exactly, so a changed width, blank or block
    // order fails here. Blocks added after the first cell line do not.
    EXPECT_EQ(listing_text.substr(0, expected.size()), expected) << listing_text;
    EXPECT_NE(summary_text.find(" => overall scale factor :      0.012345600     0.000100000\n"
                                " => Eta(p-v) or m(p-vii) :    0.50000   0.00000\n"),
              std::string::npos)
        << summary_text;
    EXPECT_NE(rpa_text.find("SCAL    0.012345600   0.000100000\nSHAP   0.50000  0.00000\n"), std::string::npos) << rpa_text;
    EXPECT_NE(rpa_text.find("\nSIZE "), std::string::npos);
}

TEST_F(Profile_Results, StrainModelEndsTheParameterRecordAtStra) {
    // With a strain model the parameter record stops at an empty STRA line, so the SIZE record
    // that the plain powder case writes must be missing.
    Phase[0].Str = 1;
    Run(true, true);
    EXPECT_NE(rpa_text.find("XYPA "), std::string::npos);
    EXPECT_NE(rpa_text.find("\nSTRA \n"), std::string::npos) << rpa_text;
    EXPECT_EQ(rpa_text.find("SIZE"), std::string::npos);
    EXPECT_EQ(listing_text.find("Strain parameters"), std::string::npos);
}

TEST_F(Profile_Results, SingleCrystalBlocksAndDomainFractions) {
    struct Case {
        int irf, str;
        const char* heading;
        bool powder_block;
    } cases[] = {{4, 0, " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#  1", false},
                 {-4, 0, " ==> PROFILE PARAMETERS FOR PATTERN#  1", false},
                 {4, 1, " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#  1", true}};
    for (const Case& c : cases) {
        SetUp();
        Pair().Irf = c.irf;
        Phase[0].Str = c.str;
        // Only the first two fractions are parameters, in slots 2 and 3. The third follows from
        // the sum being 1: 1 - 0.3 - 0.45 = 0.25, with deviation sqrt(0.0009 + 0.0016) = 0.05.
        Phase[0].N_Domains = 3;
        Value(2) = 0.3f;
        Value(3) = 0.45f;
        Refine(2, 1, 1.0f, 0.0f, 0.0009f);
        Refine(3, 2, 1.0f, 0.0f, 0.0016f);
        Run(true, true);
        SCOPED_TRACE(c.irf);
        EXPECT_NE(listing_text.find(c.heading), std::string::npos) << listing_text;
        // The comparison works in both directions: the block has to be there when expected and
        // absent otherwise.
        EXPECT_EQ(listing_text.find(" => Overall scale factor:") != std::string::npos, c.powder_block);
        EXPECT_NE(listing_text.find(" => Domain Fractions ( 1: 5): \n"), std::string::npos);
        EXPECT_NE(listing_text.find(" => Domain Fraction  (  3):         0.250000        0.050000\n"), std::string::npos)
            << listing_text;
        EXPECT_NE(summary_text.find(" => Domain fraction (  3):          0.250000        0.050000\n"), std::string::npos)
            << summary_text;
        EXPECT_NE(summary_text.find(" => Domain fraction (  1):          0.300000        0.030000\n"), std::string::npos);
        EXPECT_NE(listing_text.find(" => Extinction Parameters: \n"), std::string::npos);
        const auto& d = Refinement_Cycle::Last_Domain_Fractions(Refinement_Model::Process_Job);
        EXPECT_FLOAT_EQ(d.Fraction[2], 0.25f);
        EXPECT_FLOAT_EQ(d.Sigma[2], 0.05f);
        TearDown();
    }
}

}  // namespace

namespace {

// Every block of every case reaches its file: a format the formatted-I/O layer refused would
// write nothing at all.
struct Layout_Case {
    // uvw2 switches on the second wavelength's widths, while domains and scales set how many
    // fractions or scale factors are printed and so how many groups of lines appear.
    int uni, str, npr, irf, uvw2, domains, scales;
    // Texts that must occur somewhere in each file. Order is not checked, and an empty list asks
    // nothing of that file.
    std::vector<std::string> listing, summary, rpa;
};

TEST_F(Profile_Results, EveryBlockOfEveryCaseIsWritten) {
    // Counts of 20 run past the first groups of lines: scale factors print in sixes up to (19:24),
    // and the 20th domain fraction gets a line of its own because it is derived from the others.
    const std::vector<Layout_Case> cases = {
        {0, 0, 11, 0, 1, 0, 0,
         {" => Halfwidth parameters: ", " => Strain parameters: ", " => Size   parameters (G,L): ",
          " => SPLIT PV PARAMS. (UR,VR,WR,ET0R,XR): ", " => U,V,W for Lambda(2): ", " => Further shape parameters : "},
         {" => Halfwidth parameters : ", " => Strain parameters    : ", " => Split PV parameters (Ur,Vr,Wr,ETAr0,Xr): ",
          " => U,V,W for Lambda(2)  : ", " => Add. shape parameters: "},
         {"SCAL ", "STRA ", "SIZE "}},
        {0, 1, 7, 0, 0, 0, 0,
         {" => Asymmetry parameters: ", " => X and Y parameters: ", " => Further shape parameters (S_L and D_L): "},
         {" => Asymmetry parameters : ", " => Size parameters (G,L): "},
         {"XYPA "}},
        {1, 0, 9, 0, 0, 0, 0,
         {" => T.O.F. extinct. parameter : ", " => T.O.F. FWHM: sig2,sig1,sig0: ", " => Strain parameters s2,s1,s0: ",
          " => T.O.F. FWHM: GAM2,GAM1,GAM0: ", " => STRAIN PARAMETER  LSTR : ", " => Absorption parameters: "},
         {" => T.O.F. extinction    : ", " => Strain par. s2,s1,s0 : ", " => T.O.F. FWHM gam-2,1,0: ",
          " => Strain parameter LSTR: ", " => Absorption parameters: "},
         {"SIZE "}},
        {1, 1, 9, 0, 0, 0, 0,
         {" => T.O.F. shape a0,b0,a1,b1/kappa: ", " => Size   parameters z1,z0: "},
         {" => T.O.F.   a0,b0,a1,b1 : ", " => Size parameters z1,z0: "},
         {"STRA "}},
        {0, 0, 5, 4, 0, 0, 20,
         {" => Scale factors ( 1: 6): ", " => Scale factors ( 7:12): ", " => Scale factors (13:18): ",
          " => Scale factors (19:24): ", " => Extinction Parameters: ", " => Lambda/2 param: "},
         {" ==> OVERALL PARAMETERS:", " => Scale factors (19:24): ", " => Extinction parameters: "},
         {}},
        {0, 0, 5, 4, 0, 20, 0,
         {" => Domain Fractions ( 1: 5): ", " => Domain Fractions ( 6:11): ", " => Domain Fractions (12:17): ",
          " => Domain Fractions (18:23): ", " => Domain Fraction  ( 20): "},
         {" => Scale factor           : ", " => Domain fraction ( 20):  "},
         {}},
    };
    for (const Layout_Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].Uni = c.uni;
        Per_Pattern_Block[0].Npr = c.npr;
        Per_Pattern_Block[0].Lambda2_UVW = c.uvw2;
        Phase[0].Str = c.str;
        Pair().Irf = c.irf;
        Pair().Num_ScaleFact = c.scales;
        Phase[0].N_Domains = c.domains;
        // Distinct nonzero values give each slot something to print. They are added to the SetUp
        // values, so slots 6 to 11 shift the existing metric by 0.006 to 0.011 and do not replace
        // it.
        for (int s = 1; s <= 60; ++s) Value(s) += 0.001f * float(s);
        Run(true, true);
        // Packs the case into one number for the failure message: uni 1, str 1, profile 9 gives
        // 1190. The last two rows share 54 and are told apart by the missing text.
        SCOPED_TRACE(c.uni * 1000 + c.str * 100 + c.npr * 10 + c.irf);
        for (const std::string& t : c.listing) EXPECT_NE(listing_text.find(t), std::string::npos) << t << "\n" << listing_text;
        for (const std::string& t : c.summary) EXPECT_NE(summary_text.find(t), std::string::npos) << t << "\n" << summary_text;
        for (const std::string& t : c.rpa) EXPECT_NE(rpa_text.find(t), std::string::npos) << t << "\n" << rpa_text;
        TearDown();
    }
}

}  // namespace
