// The reflection contributions file on a small 2theta pattern: the points selected under the
// profile-matching phase's reflections (two reflections on one point give one line, a
// reflection beyond Thmax selects none but still contributes), the contributions against a
// pseudo-Voigt computed here, their sum times scale and F^2 equal to the phase's calculated
// profile, blocks of eight; the energy-dispersive file of two lines; the names.
#include "refinement/output/reflection_contributions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

constexpr int Points = 41;
constexpr int Max_Reflections = 16;
constexpr float Zero = 0.01f;
constexpr float Scale = 0.5f;
constexpr float Eta = 0.3f;
constexpr float Wdt = 8.0f;
// Phase 1 (Jbt 2): ten reflections, the fourth and fifth on one point, the last beyond Thmax
// with a wide peak; phase 2 (Jbt 0): one reflection.
const double Position[] = {20.5, 20.6, 20.7, 20.8, 20.81, 21.0, 21.1, 21.2, 21.3, 22.3, 21.05};
const double Width[] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.4, 0.1};
constexpr int Reflections = 11;

double Abscissa(int i) { return double(20.0f + 0.05f * float(i - 1)); }

// Area-normalised pseudo-Voigt of FWHM h at distance delta.
double Pseudo_Voigt(double delta, double h, double eta) {
    const double pi = 3.14159265358979323846, ln2 = std::log(2.0);
    const double z2 = (delta / h) * (delta / h);
    return eta * 2.0 / (pi * h) / (1.0 + 4.0 * z2) + (1.0 - eta) * 2.0 * std::sqrt(ln2 / pi) / h * std::exp(-4.0 * ln2 * z2);
}

double Lp(int m) { return 10.0 + m; }
double F2(int m) { return 100.0 * m; }
double Corr(int m) { return m % 2 ? 0.9 : 1.0; }

int Code(int phase, int h, int k, int l, int kind = 1) {
    return phase * (1 << 27) + kind * (1 << 24) + (h + 128) * 65536 + (k + 128) * 256 + (l + 128);
}

// Numbers of a line (blanks between fields).
std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

struct Reflection_Contributions : ::testing::Test {
    test_support::Scratch_Directory dir{"output_contributions", true};
    // KR window of each point: first and last reflection within Wdt widths.
    std::vector<int> first = std::vector<int>(Points + 1), last = std::vector<int>(Points + 1);
    void SetUp() override {
        // Arrays left by an earlier suite of this program that read a control file: released
        // first, so that the allocation below starts afresh.
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 64;
        Refinement_Limits.MaxREFLX = Max_Reflections;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 16;
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "spr";
        Job.Nph = 2;
        Phase[0].Jbt = 2;
        Phase[1].Jbt = 0;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Npr = 5;
        p.Constant_Step = 1;
        p.Thmin = 20.0f;
        p.Step = 0.05f;
        p.Thmax = 22.0f;
        p.NPTS = Points;
        p.Wdt = Wdt;
        p.AsyLim = 0.0f;
        p.Pattern_Value[0] = Zero;
        p.Profile_Intensity_File_Name = "spr";
        p.Phase[0].Profile_Value[0] = Scale;
        p.Phase[0].Reflection_Count = 10;
        p.Phase[1].Reflection_Count = 1;
        auto& ra = Reflection_Arrays;
        for (int m = 1; m <= Reflections; ++m) {
            ra.IREFS(m - 1, 0) = Code(m <= 10 ? 1 : 2, m, 0, 0);
            ra.REFS(m - 1, 0, 0) = float(Width[m - 1]);
            ra.REFS(m - 1, 1, 0) = float(Position[m - 1]);
            ra.REFS(m - 1, 2, 0) = float(Lp(m));
            ra.REFS(m - 1, 3, 0) = 2.0f;
            ra.CORR(m - 1, 0) = float(Corr(m));
            ra.FF(m - 1, 0) = float(F2(m));
            ra.GAM(m - 1, 0) = Eta;
        }
        auto& pa = Pattern_Point_Arrays;
        for (int i = 1; i <= Points; ++i) {
            const double x = Abscissa(i);
            for (int m = 1; m <= Reflections; ++m) {
                if (std::abs(x - (Position[m - 1] + Zero)) > Wdt * Width[m - 1]) continue;
                if (first[std::size_t(i)] == 0) first[std::size_t(i)] = m;
                last[std::size_t(i)] = m;
            }
            pa.TXV(i - 1, 0) = float(x);
            pa.KR(i - 1, 0) = first[std::size_t(i)] + Max_Reflections * last[std::size_t(i)];
            pa.BK(i - 1, 0) = 50.0f + 0.5f * float(i);
            pa.Y(i - 1, 0) = 1000.0f + float(i);
            pa.VAR(i - 1, 0) = 1000.0f + float(i);
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    // REFS(3) x CORR x the peak shape of reflection m at point i.
    static double Contribution(int m, int i) {
        const double delta = Abscissa(i) - double(float(Position[m - 1]) + Zero);
        return Lp(m) * Corr(m) * Pseudo_Voigt(delta, Width[m - 1], Eta);
    }
};

TEST_F(Reflection_Contributions, PointsAndContributionsOfTheProfileMatchingPhase) {
    Write_Reflection_Contributions_File(Process_Job, 1, Points);
    const std::vector<std::string> lines = test_support::Read_Lines("spr.spr");
    // Points 11, 13, 15, 17 (twice), 21, 23, 25, 27 selected; 22.3 lies beyond Thmax. The
    // last point of the list is not written.
    const std::vector<int> expected_points = {11, 13, 15, 17, 21, 23, 25};
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "! Npoi  Neff x-unit");
    // Neff: the last reflection of the last point written (25), in the NRef numbering: the
    // window's last is phase 2's, which the file does not list.
    EXPECT_EQ(last[25], 11);
    EXPECT_EQ(Numbers(lines[1]), (std::vector<double>{7, 10, 0}));
    EXPECT_EQ(lines[2], "!    N   (i)  NRef1  NRef2   yobs(i)   sigma2(i)     ycal(i)    backg(i)      "
                        "2theta     2theta1     2theta2");
    std::size_t at = 4;
    for (std::size_t n = 0; n < expected_points.size(); ++n) {
        const int i = expected_points[n];
        SCOPED_TRACE("point " + std::to_string(i));
        ASSERT_LT(at, lines.size());
        const std::vector<double> v = Numbers(lines[at++]);
        ASSERT_EQ(v.size(), 11u);
        const int f = first[std::size_t(i)], t = std::min(last[std::size_t(i)], 10) - f + 1;
        EXPECT_EQ(v[0], double(n + 1));
        EXPECT_EQ(v[1], i);
        EXPECT_EQ(v[2], f);
        EXPECT_EQ(v[3], f + t - 1);
        // The phase's calculated profile at the point, from the pseudo-Voigt of this test.
        double profile = 0.0;
        std::vector<double> c;
        for (int m = f; m < f + t; ++m) {
            c.push_back(Contribution(m, i));
            profile += Scale * c.back() * F2(m);
        }
        EXPECT_NEAR(v[4], profile, 5e-4 + 1e-5 * profile);
        EXPECT_NEAR(v[5], 1000.0 + i, 5e-4);
        EXPECT_NEAR(v[6], 1000.0 + i - (50.0 + 0.5 * i), 5e-4);
        EXPECT_NEAR(v[7], 50.0 + 0.5 * i, 5e-4);
        EXPECT_NEAR(v[8], Abscissa(i), 5e-4);
        EXPECT_NEAR(v[9], Position[f - 1], 5e-4);
        EXPECT_NEAR(v[10], Position[f + t - 2], 5e-4);
        // Blocks of eight contributions after 24 blanks.
        std::vector<double> written;
        for (int b = 0; b < (t + 7) / 8; ++b) {
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at].substr(0, 24), std::string(24, ' '));
            const std::vector<double> block = Numbers(lines[at++]);
            EXPECT_EQ(int(block.size()), b + 1 < (t + 7) / 8 ? 8 : t - 8 * b);
            written.insert(written.end(), block.begin(), block.end());
        }
        ASSERT_EQ(written.size(), c.size());
        for (std::size_t k = 0; k < c.size(); ++k) EXPECT_NEAR(written[k], c[k], 5e-5 + 1e-6 * c[k]);
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_EQ(first[11], 1);
    EXPECT_GT(last[11] - first[11] + 1, 8);  // the first point shows two block lines
}

// Kalpha1 and Kalpha2 lines stored in order of position, each Kalpha2 just above its Kalpha1:
// the NRef columns count the Kalpha1 lines only, and the 2theta1 / 2theta2 columns are the
// positions of the first and last Kalpha1 line at the point (the Kalpha2 positions computed
// here from Bragg's law are never among them); Neff is the last point's NRef2.
TEST_F(Reflection_Contributions, DoubletKeepsTheColumnsOnTheirReflections) {
    constexpr double Lambda1 = 1.54056, Lambda2 = 1.54439, Degree = 3.14159265358979323846 / 180.0;
    const double alpha1[] = {20.5, 20.8, 21.2, 21.6};
    std::vector<double> position;
    for (double t : alpha1) {
        position.push_back(t);
        position.push_back(2.0 * std::asin(Lambda2 / Lambda1 * std::sin(0.5 * t * Degree)) / Degree);
    }
    Job.Nph = 1;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Phase[0].Reflection_Count = int(position.size());
    p.Phase[1].Reflection_Count = 0;
    auto& ra = Reflection_Arrays;
    for (int m = 1; m <= int(position.size()); ++m) {
        ra.IREFS(m - 1, 0) = Code(1, (m + 1) / 2, 0, 0, m % 2 ? 1 : 2);
        ra.REFS(m - 1, 0, 0) = 0.05f;
        ra.REFS(m - 1, 1, 0) = float(position[std::size_t(m - 1)]);
    }
    // KR windows over the stored lines within 4 widths.
    auto& pa = Pattern_Point_Arrays;
    std::vector<int> from(Points + 1, 0), to(Points + 1, 0);
    for (int i = 1; i <= Points; ++i) {
        for (int m = 1; m <= int(position.size()); ++m) {
            if (std::abs(Abscissa(i) - (position[std::size_t(m - 1)] + Zero)) > 0.2) continue;
            if (from[std::size_t(i)] == 0) from[std::size_t(i)] = m;
            to[std::size_t(i)] = m;
        }
        pa.KR(i - 1, 0) = from[std::size_t(i)] + Max_Reflections * to[std::size_t(i)];
    }
    Write_Reflection_Contributions_File(Process_Job, 1, Points);
    const std::vector<std::string> lines = test_support::Read_Lines("spr.spr");
    ASSERT_GE(lines.size(), 4u);
    int points = 0;
    double last_nref2 = 0.0;
    for (std::size_t at = 4; at < lines.size(); ++at) {
        if (lines[at].rfind(std::string(24, ' '), 0) == 0) continue;  // a block of contributions
        const std::vector<double> v = Numbers(lines[at]);
        ASSERT_EQ(v.size(), 11u) << lines[at];
        const int i = int(v[1]);
        SCOPED_TRACE("point " + std::to_string(i));
        // The Kalpha1 lines in the point's window, by their number among the Kalpha1 lines.
        const int first1 = (from[std::size_t(i)] + 2) / 2, last1 = (to[std::size_t(i)] + 1) / 2;
        ASSERT_LE(first1, last1);
        EXPECT_EQ(v[2], first1);
        EXPECT_EQ(v[3], last1);
        EXPECT_NEAR(v[9], alpha1[first1 - 1], 5e-4);
        EXPECT_NEAR(v[10], alpha1[last1 - 1], 5e-4);
        last_nref2 = v[3];
        ++points;
    }
    // 20.5, 20.8 and 21.2 select points 11, 17 and 25; 21.6, the last, is not written.
    EXPECT_EQ(points, 3);
    EXPECT_EQ(Numbers(lines[1]), (std::vector<double>{3, last_nref2, 0}));
}

TEST_F(Reflection_Contributions, TimeOfFlightColumnsByNumberOfPhases) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Uni = 1;
    p.Npr = 10;
    for (int m = 1; m <= Reflections; ++m) {
        Reflection_Arrays.REFS(m - 1, 4, 0) = 5.0f;
        Reflection_Arrays.REFS(m - 1, 5, 0) = 2.0f;
        Pattern_Point_Arrays.YC(m - 1, 0) = 7.0f * float(m);
    }
    for (int nph : {1, 2}) {
        Job.Nph = nph;
        Write_Reflection_Contributions_File(Process_Job, 1, Points);
        const std::vector<std::string> lines = test_support::Read_Lines("spr.spr");
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[2].substr(lines[2].size() - 30), "   TOF        TOF1        TOF2");
        const std::vector<double> v = Numbers(lines[4]);
        ASSERT_EQ(v.size(), 11u);
        const int i = int(v[1]);
        const double net = 1000.0 + i - (50.0 + 0.5 * i);
        // One phase: the net observed intensity, then the calculated profile; two phases: the
        // phase sum, then the net observed intensity.
        if (nph == 1) {
            EXPECT_NEAR(v[4], net, 5e-4);
            EXPECT_NEAR(v[6], i <= Reflections ? 7.0 * i : 0.0, 5e-4);
        } else {
            EXPECT_GT(v[4], 0.0);
            EXPECT_NEAR(v[6], net, 5e-4);
        }
    }
}

TEST_F(Reflection_Contributions, EnergyDispersivePatternGivesTwoLines) {
    Per_Pattern_Block[0].Uni = 2;
    Write_Reflection_Contributions_File(Process_Job, 1, Points);
    EXPECT_EQ(test_support::Read_Lines("spr.spr").size(), 2u);
}

TEST_F(Reflection_Contributions, NamesAlwaysEndInSpr) {
    struct Case {
        const char* given;
        bool numbered;
        const char* name;
    };
    const Case cases[] = {{"spr", false, "spr.spr"},
                          {"runs.v2/job", false, "runs.v2/job.spr"},
                          {"job.spr", false, "job.spr"},
                          {"job", true, "job_1.spr"},
                          {"", false, "spr.spr"}};
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Profile_Intensity_File_Name = c.given;
        Job_File_State.Pattern_File_Numbering = c.numbered;
        EXPECT_EQ(Reflection_Contributions_File_Name(Process_Job, 1), c.name) << c.given;
    }
}

}  // namespace
