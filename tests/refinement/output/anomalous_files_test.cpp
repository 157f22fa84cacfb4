// The simulated anomalous-dispersion files of a small two-pattern job: the fixed lines of the
// stepped profile file against lines written by gfortran (data/anomalous_files/
// stepped_lines.f90), the non-resonant profile against Gaussian peaks computed here with the
// reference's structure factors (partners at other places, a reflection without partner, an
// excluded phase), the simulated counts drawn on the unscaled profile plus background, and the
// graphics file's curves and limits.
#include "refinement/output/graphics_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

// The offset of 128 keeps negative indices from borrowing from the field above, so k and l must
// lie in -128..127; a phase above 15 would overflow a 32-bit int. Code(1, 1, 0, 0) is 134217728 +
// 129 * 65536 + 128 * 256 + 128 = 142704768.
int Code(int phase, int h, int k, int l) { return phase * (1 << 27) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128); }

constexpr int N = 25;
constexpr float Width = 0.8f;
constexpr float Scale = 2.0f, Factor = 1.5f;
const float Position[3] = {20.0f, 24.0f, 28.0f};

// Works on process-wide records and arrays, so SetUp builds the job anew and TearDown clears it
// for the next test. Pattern 2 is the resonant one and pattern 1 its reference.
struct Anomalous_Files : ::testing::Test {
    test_support::Scratch_Directory dir{"output_anomalous_files", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 32;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 2;
        Job.Nph = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "abc";
        Job.Title = "COMM Sample A";
        Refinement_Model::Process_Settings.Job_Clock_Source = [] {
            return Refinement_Cycle::Date_Time_Values{2015, 3, 7, 0, 14, 5, 9, 0};
        };
        Pattern_Record& n = Per_Pattern_Block[1];
        Pattern_Record& m = Per_Pattern_Block[0];
        n.Data_File_Name = "res_data";
        m.Data_File_Name = "ref_data";
        n.NPTS = N;
        n.Thmin = 18.0f;
        n.Thmax = 30.0f;
        n.Step = 0.5f;
        n.Lambda1 = 1.54f;
        n.Lambda2 = 1.5444f;
        n.Pattern_Value[0] = 0.02f;
        n.Pattern_Value[1] = 0.01f;
        n.Pattern_Value[2] = -0.005f;
        n.Npr = 5;
        n.Wdt = 4.0f;
        n.AsyLim = 0.0f;
        n.Nex = 1;
        n.LowT[0] = 31.0f;
        n.HighT[0] = 32.0f;
        for (int ph = 0; ph < 2; ++ph) {
            Phase_Pattern_Record& pp = n.Phase[std::size_t(ph)];
            pp.Npr = 5;
            pp.Profile_Value[0] = Scale;  // Shape1, X and xi 0: a Gaussian
        }
        n.Phase[0].Reflection_Count = 2;
        n.Phase[1].Reflection_Count = 1;
        m.Phase[0].Reflection_Count = 2;
        m.Phase[1].Reflection_Count = 1;
        // Reflections of n: A and B of phase 1, C of phase 2; the reference holds Z and A of
        // phase 1 and C of phase 2 (B has no partner, Z none in n, the partners at other places).
        auto& ra = Reflection_Arrays;
        // Reflections are stored phase after phase, so with two in phase 1 the one of phase 2 sits
        // at index 2. A is at index 0 here but at index 1 in the reference, so pairing by place
        // instead of by code would give A the factor 100 of Z.
        const int codes_n[3] = {Code(1, 1, 0, 0), Code(1, 1, 1, 0), Code(2, 2, 0, 0)};
        const int codes_m[3] = {Code(1, 3, 3, 3), Code(1, 1, 0, 0), Code(2, 2, 0, 0)};
        const float ff_m[3] = {100.0f, 4.0f, 9.0f};
        for (int k = 0; k < 3; ++k) {
            ra.IREFS(k, 1) = codes_n[k];
            ra.REFS(k, 0, 1) = Width;
            ra.REFS(k, 1, 1) = Position[k];
            ra.REFS(k, 2, 1) = Factor;
            ra.REFS(k, 3, 1) = 2.0f;
            ra.CORR(k, 1) = 1.0f;
            ra.FF(k, 1) = 1.0f;
            ra.IREFS(k, 0) = codes_m[k];
            ra.FF(k, 0) = ff_m[k];
        }
        for (int i = 0; i < N; ++i) {
            const float x = 18.0f + 0.5f * float(i);
            Pattern_Point_Arrays.TXV(i, 1) = x;
            Pattern_Point_Arrays.BK(i, 1) = 10.0f;
            Pattern_Point_Arrays.YC(i, 1) = 40.0f + 3.0f * float(i % 5);
            // The observed counts run 60, 67, 74, 81, so above the background of 10 the largest is
            // 71, the value the scale to 100 rests on.
            Pattern_Point_Arrays.Y(i, 1) = 10.0f + 50.0f + 7.0f * float(i % 4);
            // First and last reflection packed with MaxREFLX, here 8, as the base: 1 + 8 * 3 = 25
            // means reflections 1 to 3. A change of MaxREFLX changes this coding too.
            Pattern_Point_Arrays.KR(i, 1) = i == 0 ? 8 : 1 + 8 * 3;  // point 1 lies under no reflection
        }
    }
    void TearDown() override {
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    // The reference profile at point i: the Gaussians of A (F^2 4) and C (F^2 9) of unit area.
    static double Expected_Reference(int i, bool phase2 = true) {
        const Pattern_Record& n = Per_Pattern_Block[1];
        if (i == 0) return 0.0;
        const double pi = std::acos(-1.0), ln2 = std::log(2.0);
        const double x = 18.0 + 0.5 * i;
        double y = 0.0;
        // B gets 0 because the reference has no reflection of its code; a missing partner counts
        // as no intensity, not as an error.
        const double ff[3] = {4.0, 0.0, 9.0};
        for (int k = 0; k < 3; ++k) {
            if (k == 2 && !phase2) continue;
            const double t = Position[k] * pi / 180.0;
            const double p = Position[k] + n.Pattern_Value[0] + n.Pattern_Value[1] * std::cos(t / 2) +
                             n.Pattern_Value[2] * std::sin(t);
            const double z = (x - p) / Width;
            // Peaks end at four widths, the pattern's Wdt: with 0.8 that is 3.2 degrees, so A adds
            // nothing from 23.5 on.
            if (z * z > 16.0) continue;
            // 2 * sqrt(ln2 / pi) / Width gives a Gaussian of this full width at half maximum unit
            // area. At its centre A reaches 2 * 1.5 * 4 * 2 * 0.4697 / 0.8 = 14.09.
            y += Scale * Factor * ff[k] * 2.0 * std::sqrt(ln2 / pi) * std::exp(-4.0 * ln2 * z * z) / Width;
        }
        return y;
    }
    // Cuts fields by column, not by blanks, and stops at N values. The + 1 in the bound lets the
    // last field of a line be one character short; a blank field would make stod throw.
    static std::vector<double> Values(const std::vector<std::string>& lines, std::size_t first, std::size_t count,
                                      std::size_t width) {
        std::vector<double> v;
        for (std::size_t l = first; l < first + count; ++l)
            for (std::size_t c = 0; c + width <= lines[l].size() + 1 && v.size() < std::size_t(N); c += width)
                v.push_back(std::stod(lines[l].substr(c, width)));
        return v;
    }
};

TEST_F(Anomalous_Files, ReferenceProfileFromPartnersOnly) {
    // Starting from -1 shows up a point the routine leaves unwritten, since the expected profile
    // is nowhere negative.
    std::vector<float> yref(N, -1.0f);
    Anomalous_Reference_Profile(Process_Job, 2, 1, yref);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(yref[std::size_t(i)], Expected_Reference(i), 1e-4) << i;
    // A phase kept out of the refined patterns adds nothing.
    Phase[1].Phase_Without_Refined_Pattern = true;
    // The same vector goes in again with the first profile still in it, so the routine has to
    // overwrite it and not add to it.
    Anomalous_Reference_Profile(Process_Job, 2, 1, yref);
    for (int i = 0; i < N; ++i) EXPECT_NEAR(yref[std::size_t(i)], Expected_Reference(i, false), 1e-4) << i;
}

TEST_F(Anomalous_Files, SteppedAndGraphicsFiles) {
    Write_Anomalous_Dispersion_Files(Process_Job, 2, 1, N);
    const std::vector<std::string> prf = test_support::Read_Lines("abc_21.prf");
    const std::vector<std::string> fixed =
        test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "anomalous_files" / "stepped_lines.txt");
    // One title line, four fixed lines, four lines each for dO and dC, then four fixed lines. An
    // ASSERT, because the indexing below would run past a shorter file.
    ASSERT_EQ(prf.size(), 17u);
    ASSERT_EQ(fixed.size(), 8u);
    EXPECT_EQ(prf[0], "Anomalous-Difference patterns for :  Sample A");
    for (std::size_t l = 0; l < 4; ++l) EXPECT_EQ(prf[1 + l], fixed[l]);
    for (std::size_t l = 4; l < 8; ++l) EXPECT_EQ(prf[13 + l - 4], fixed[l]);

    // Curves: s = 100 / the largest Y - B (71); dC = s (YC - Yref); the simulated counts behind
    // dO are whole numbers drawn on Yref + B before scaling.
    const double s = 100.0 / 71.0;
    const std::vector<double> d_obs = Values(prf, 5, 4, 8), d_cal = Values(prf, 9, 4, 8);
    ASSERT_EQ(d_obs.size(), std::size_t(N));
    ASSERT_EQ(d_cal.size(), std::size_t(N));
    double min_do = 1e30, max_do = -1e30, min_dd = 1e30;
    for (int i = 0; i < N; ++i) {
        const std::size_t k = std::size_t(i);
        const double a = s * (Pattern_Point_Arrays.Y(i, 1) - 10.0);
        EXPECT_NEAR(d_cal[k], s * (Pattern_Point_Arrays.YC(i, 1) - Expected_Reference(i)), 6e-4) << i;
        // Undoes the scaling d_obs = a - s * (count - 10), where 10 is the background. With Y = 60
        // and a count of 24, a = 70.42 and d_obs = 50.70, and (70.42 - 50.70) / 1.408 + 10 gives
        // 24 again. The drawn value is not known here, so only its wholeness is tested.
        const double count = (a - d_obs[k]) / s + 10.0;
        EXPECT_NEAR(count, std::round(count), 1e-3) << i;
        min_do = std::min(min_do, d_obs[k]);
        max_do = std::max(max_do, d_obs[k]);
        min_dd = std::min(min_dd, d_obs[k] - d_cal[k]);
    }
    // Shift of the difference curve, taken from the lowest dO. The fourth curve and the lower y
    // limit both carry it, so a change to one needs the other.
    const double e = 1.2 * min_do;

    const std::vector<std::string> cgf = test_support::Read_Lines("abc_21.cgf");
    // 25 heading lines, then for each curve 11 lines of its own and N points, then one closing
    // line: 170 in all. The blocks start at 25, 61, 97 and 133.
    ASSERT_EQ(cgf.size(), std::size_t(25 + 4 * (11 + N) + 1));
    EXPECT_EQ(cgf[5], "# MAIN LEGEND TEXT:  COMM Sample A");
    EXPECT_EQ(cgf[6], "# X LEGEND TEXT   : 2Theta (degrees)");
    EXPECT_EQ(cgf[8], "# XMIN XMAX:      18.000000     30.000000     18.000000     30.000000   1   1");
    EXPECT_NEAR(std::stod(cgf[9].substr(13, 14)), min_dd + e, 3e-3);
    EXPECT_NEAR(std::stod(cgf[9].substr(27, 14)), max_do, 1e-3);
    EXPECT_EQ(cgf[24], "# NUMBER OF PATTERNS:            4          ");
    const char* file[] = {" Observed: ", " Observed: ", " Observed: ", " Calculated: "};
    const char* title[] = {" Yobs(res) ", " Ycal(res) ", " Ycal(non-res) ", "  Ycal(res)-Ycal(non-res)"};
    const char* colour[] = {"RGB(  0,  0,255)", "RGB(  0,  0,255)", "RGB(  255,  0,0)", "RGB(  0,  0,  0) "};
    double largest = 0.0;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const std::size_t b = 25 + std::size_t(c) * (11 + N);
        EXPECT_EQ(cgf[b + 2], std::string("#        FILE NAME  : ") + file[c] + "res_data minus ref_data");
        EXPECT_EQ(cgf[b + 3], std::string("#            TITLE  : ") + title[c]);
        EXPECT_EQ(cgf[b + 6], std::string("#              SIZE : ") + (c == 0 ? "1.5" : "0.0"));
        EXPECT_EQ(cgf[b + 7], std::string("#          RGBCOLOR : ") + colour[c]);
        for (int i = 0; i < N; ++i) {
            const std::string& line = cgf[b + 11 + std::size_t(i)];
            char x[16];
            std::snprintf(x, sizeof x, "%10.6f", 18.0 + 0.5 * i);
            EXPECT_EQ(line.substr(0, 10), x);
            const double y = std::stod(line.substr(10));
            const double yc = Pattern_Point_Arrays.YC(i, 1), yr = Expected_Reference(i);
            // The background is subtracted from Y alone; YC and the reference profile are already
            // without it.
            const double want[4] = {s * (Pattern_Point_Arrays.Y(i, 1) - 10.0), s * yc, s * yr, s * (yc - yr) + e};
            EXPECT_NEAR(y, want[c], 2e-3) << i;
            if (c == 0) largest = std::max(largest, y);
        }
    }
    EXPECT_DOUBLE_EQ(largest, 100.0);
}

TEST_F(Anomalous_Files, TwoDigitPatternNumbersAndPropagationVectors) {
    // Pattern 10 against pattern 1 of a ten-pattern job: every digit, apart from pattern 1's own.
    Job.NPATT = 10;
    // Pattern 10 takes over the settings of pattern 2 but not its point data: the arrays are
    // allocated afresh for ten patterns, so points are filled in again below.
    Per_Pattern_Block[9] = Per_Pattern_Block[1];
    Deallocate_Refinement_Arrays(Process_Job);
    Allocate_Refinement_Arrays(Process_Job);
    for (int i = 0; i < N; ++i) {
        Pattern_Point_Arrays.TXV(i, 9) = 18.0f + 0.5f * float(i);
        Pattern_Point_Arrays.Y(i, 9) = 20.0f;
        Pattern_Point_Arrays.KR(i, 9) = 8;
    }
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    Write_Anomalous_Dispersion_Files(Process_Job, 10, 1, N);
    EXPECT_TRUE(fs::exists("abc_10_1.cgf"));
    const std::vector<std::string> prf = test_support::Read_Lines("abc_10_1.prf");
    // The propagation vector of phase 1 adds two lines at the end, the vector and a line of three
    // zeros.
    ASSERT_EQ(prf.size(), 17u + 2u);
    EXPECT_EQ(prf[3], "  2     25   1.54000   1.54440   0.02000   0.01000  -0.00500");
    // Reflection counts of the two phases, 2 and 1, then their numbers of propagation vectors, 1
    // and 0.
    EXPECT_EQ(prf[4], "    2    1    1    0");
    EXPECT_EQ(prf[17], "   0.50000   0.00000   0.25000");
    EXPECT_EQ(prf[18], "  0  0  0");
}

}  // namespace
