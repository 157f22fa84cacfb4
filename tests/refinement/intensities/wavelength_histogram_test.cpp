// The observed-wavelength histogram: the generated lists against an enumeration made here,
// the links of observed reflections to their equivalents, the histogram counts and file
// against counts and texts made here, the multiphase filter, the count lines, and the room of
// the correction list across two Laue patterns.
#include "refinement/intensities/wavelength_histogram.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/intensities/laue_lists.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace reflection_test;
using Refinement_Intensities::Build_Wavelength_Histogram;
using Refinement_Intensities::Laue_Correction_List;
using Refinement_Intensities::Laue_Generated_Reflections;

constexpr int Max_Reflections = 30;
constexpr double A = 5.0, B = 6.0, C = 7.0;

double Stl(int h, int k, int l) { return 0.5 * std::sqrt(h * h / (A * A) + k * k / (B * B) + l * l / (C * C)); }

// P 21 21 21: h00, 0k0, 00l absent for odd index.
bool Absent(int h, int k, int l) {
    if (k == 0 && l == 0) return h % 2 != 0;
    if (h == 0 && l == 0) return k % 2 != 0;
    if (h == 0 && k == 0) return l % 2 != 0;
    return false;
}

class Histogram_Test : public ::testing::Test {
protected:
    Histogram_Test() : bench(Max_Reflections, 60, 2) {
        Laue_Generated_Reflections = {};
        Laue_Correction_List = {};
        Job.NPATT = 1;
        Job.Cry = 0;
        Setup_Pattern(1);
        bench.Phase_From(1, "P 21 21 21", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
        Pair(1).Irf = 4;
        Job.Nph = 1;
    }
    ~Histogram_Test() override {
        Laue_Generated_Reflections = {};
        Laue_Correction_List = {};
    }
    static void Setup_Pattern(int n) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(n - 1)];
        p.Uni = 10;
        p.NPTS = 0;
        p.Thmin = 0.05f;
        p.Thmax = 0.35f;
        p.Delta_SinT_Lamb = 0.01f;
        p.Lambda_min = 0.5f;
        p.Lambda_max = 2.48f;  // grid step 0.02
        p.Multiphase_Flag = false;
    }
    static Phase_Pattern_Record& Pair(int phase, int pattern = 1) {
        return Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    }
    // Observed reflection n (1-based) of the block of phase 1, stored from the top down.
    static void Observed(int n, int h, int k, int l, float lambda, int ivk = 0, int code_ph = 1, int pattern = 1) {
        const int r = Max_Reflections - n + 1, col = pattern - 1;
        auto& a = Reflection_Arrays;
        a.IREFS(r - 1, col) = (1 << 27) + (1 << 24) + ((h + 128) << 16) + ((k + 128) << 8) + (l + 128);
        a.IHKL(r - 1, col) = ivk;
        a.REFS(r - 1, 3, col) = float(Stl(h, k, l));
        a.REFS(r - 1, 4, col) = lambda;
        a.Code_ph(r - 1, col) = char(code_ph);
        Pair(1, pattern).NrefInt = std::max(Pair(1, pattern).NrefInt, n);
    }
    static int KR(int n, int pattern = 1) { return Pattern_Point_Arrays.KR(Max_Reflections - n, pattern - 1); }
    std::vector<std::string> Histogram_File() const {
        std::ifstream in(bench.Directory() / Refinement_Intensities::Wavelength_Histogram_File);
        std::vector<std::string> lines;
        for (std::string s; std::getline(in, s);) lines.push_back(s);
        return lines;
    }

    Reflection_Bench bench;
};

// The expected bin of a wavelength: 1 at or below the first grid point, 100 at or above the
// last, else k with grid(k) < lambda <= grid(k+1) (values off the grid here).
int Bin(double lambda, double lmin, double lmax) {
    const double dl = (lmax - lmin) / 99.0;
    if (lambda <= lmin) return 1;
    if (lambda >= lmax) return 100;
    for (int k = 1; k < 100; ++k)
        if (lambda > lmin + (k - 1) * dl && lambda <= lmin + k * dl) return k;
    return 100;
}

TEST_F(Histogram_Test, GeneratedListLinksCountsAndFile) {
    const float lambdas[] = {0.511f, 1.013f, 1.013f, 2.3f, 0.3f, 2.9f};
    Observed(1, -1, 1, 0, lambdas[0]);  // equivalent of 1 1 0
    Observed(2, 1, -1, 0, lambdas[1]);  // the same generated reflection again
    Observed(3, 1, 0, 0, lambdas[2]);   // absent: no generated equivalent
    Observed(4, 2, 1, 3, lambdas[3]);
    Observed(5, 0, 0, 2, lambdas[4]);   // below the range: bin 1
    Observed(6, 1, 1, 1, lambdas[5], 1);  // a satellite: neither histogrammed nor linked
    testing::internal::CaptureStdout();
    Build_Wavelength_Histogram(Refinement_Model::Process_Job);
    const std::string out = testing::internal::GetCapturedStdout();

    // The unique reflections of mmm (h, k, l >= 0) allowed and within 0.05..0.35, made here.
    std::multiset<std::tuple<double, int, int, int>> expected;
    for (int h = 0; h <= 8; ++h)
        for (int k = 0; k <= 8; ++k)
            for (int l = 0; l <= 8; ++l) {
                const double s = Stl(h, k, l);
                if ((h | k | l) == 0 || Absent(h, k, l) || s < 0.05 || s > 0.35) continue;
                expected.insert({s, h, k, l});
            }
    const auto& g = Laue_Generated_Reflections;
    ASSERT_TRUE(g.Laue_Flag[0]);
    EXPECT_EQ(g.Slot[0], 1);
    const int c = g.Generated_Count[0];
    ASSERT_EQ(c, int(expected.size()));
    ASSERT_GE(g.Rows, c);
    std::multiset<std::tuple<double, int, int, int>> got;
    int row_110 = 0, row_213 = 0;
    for (int j = 1; j <= c; ++j) {
        const auto& hkl = g.HKL[g.Index(j, 1)];
        // Each generated reflection is one of a set of mmm equivalents: compare by |h| |k| |l|.
        got.insert({Stl(hkl[0], hkl[1], hkl[2]), std::abs(hkl[0]), std::abs(hkl[1]), std::abs(hkl[2])});
        EXPECT_NEAR(g.Sin_Theta_Lambda[g.Index(j, 1)], Stl(hkl[0], hkl[1], hkl[2]), 1e-5);
        if (j > 1) {
            EXPECT_LE(g.Sin_Theta_Lambda[g.Index(j - 1, 1)], g.Sin_Theta_Lambda[g.Index(j, 1)]);
        }
        if (std::abs(hkl[0]) == 1 && std::abs(hkl[1]) == 1 && hkl[2] == 0) row_110 = j;
        if (std::abs(hkl[0]) == 2 && std::abs(hkl[1]) == 1 && std::abs(hkl[2]) == 3) row_213 = j;
    }
    for (auto it1 = expected.begin(), it2 = got.begin(); it1 != expected.end(); ++it1, ++it2) {
        EXPECT_NEAR(std::get<0>(*it1), std::get<0>(*it2), 1e-9);
    }
    EXPECT_EQ(got.size(), expected.size());
    ASSERT_NE(row_110, 0);
    ASSERT_NE(row_213, 0);

    EXPECT_EQ(KR(1), row_110);
    EXPECT_EQ(KR(2), row_110);
    EXPECT_EQ(KR(3), 0);
    EXPECT_EQ(KR(4), row_213);
    EXPECT_TRUE(g.Measured[g.Index(row_110, 1)]);
    EXPECT_TRUE(g.Measured[g.Index(row_213, 1)]);

    // Of the five fundamentals four are linked, two of them on one generated reflection: three
    // generated reflections are measured, and the non-measured count drops by three, not four.
    int assigned = 0;
    std::set<int> rows;
    for (int n = 1; n <= 5; ++n) {
        assigned += KR(n) != 0;
        if (KR(n) != 0) rows.insert(KR(n));
    }
    EXPECT_EQ(assigned, 4);
    EXPECT_EQ(rows.size(), 3u);
    const int non_measured = c - int(rows.size());
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, " => Unasigned    reflections: %5d\n => Asigned      reflections: %5d\n"
                  " => Non measured reflections: %5d\n => Non measured reflections%% %8.3f\n",
                  5 - assigned, assigned, non_measured, 100.0 * non_measured / c);
    EXPECT_EQ(out, buffer);

    // The histogram.
    std::array<int, 100> counts{};
    for (int n = 0; n < 5; ++n) ++counts[std::size_t(Bin(lambdas[n], 0.5, 2.48) - 1)];
    EXPECT_EQ(Refinement_Intensities::Wavelength_Histogram_Counts, counts);
    const auto lines = Histogram_File();
    ASSERT_EQ(lines.size(), 11u);
    std::snprintf(buffer, sizeof buffer, "%12.5f%12.5f%12.5f  !  Histogram of observed wavelengths", 0.5, 0.02, 2.48);
    EXPECT_EQ(lines[0], buffer);
    for (int r = 0; r < 10; ++r) {
        std::string want;
        for (int k = 0; k < 10; ++k) {
            std::snprintf(buffer, sizeof buffer, "%8d", counts[std::size_t(10 * r + k)]);
            want += buffer;
        }
        EXPECT_EQ(lines[std::size_t(r + 1)], want) << r;
    }

    // The correction list: room and count of the block, factors 1, indices 0.
    EXPECT_EQ(Laue_Correction_List.n, 6);
    ASSERT_GE(Laue_Correction_List.Entry.size(), 6u);
    for (const auto& e : Laue_Correction_List.Entry) {
        EXPECT_EQ(e.Flux, 1.0f);
        EXPECT_EQ(e.Extinction, 1.0f);
        EXPECT_EQ(e.h, 0);
    }
}

// Only the reflections of the phase's own code count in a multiphase pattern; with Irf not 4
// nothing is histogrammed and no count lines are written; Lambda_min = Lambda_max puts every
// wavelength in bin 1 or 100.
TEST_F(Histogram_Test, MultiphaseFilterIrfAndDegenerateGrid) {
    Per_Pattern_Block[0].Multiphase_Flag = true;
    Observed(1, 1, 1, 0, 1.0f, 0, 1);
    Observed(2, 2, 1, 3, 1.5f, 0, 2);
    Observed(3, 1, 2, 0, 2.0f, 0, 1);
    Per_Pattern_Block[0].Lambda_min = Per_Pattern_Block[0].Lambda_max = 1.5f;
    testing::internal::CaptureStdout();
    Build_Wavelength_Histogram(Refinement_Model::Process_Job);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" => Asigned      reflections:     2"), std::string::npos) << out;
    EXPECT_EQ(KR(2), 0);  // not this phase's: left alone
    const auto& h = Refinement_Intensities::Wavelength_Histogram_Counts;
    EXPECT_EQ(h[0], 1);   // 1.0 below the grid
    EXPECT_EQ(h[99], 1);  // 2.0 above it
    EXPECT_EQ(h[0] + h[99], 2);

    Pair(1).Irf = 0;
    testing::internal::CaptureStdout();
    Build_Wavelength_Histogram(Refinement_Model::Process_Job);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    int total = 0;
    for (int v : h) total += v;
    EXPECT_EQ(total, 0);
    const auto lines = Histogram_File();
    ASSERT_EQ(lines.size(), 11u);
    std::string zeros;
    for (int k = 0; k < 10; ++k) zeros += "       0";
    for (std::size_t r = 1; r < lines.size(); ++r) EXPECT_EQ(lines[r], zeros) << r;
}

// A second Laue pattern with a larger block makes the room of the correction list grow.
TEST_F(Histogram_Test, CorrectionListGrowsWithTheLargestPattern) {
    Job.NPATT = 2;
    Setup_Pattern(2);
    Pair(1, 2).Contribution = 1;
    Pair(1, 2).Irf = 4;
    Observed(1, 1, 1, 0, 1.0f);
    for (int n = 1; n <= 9; ++n) Observed(n, 1, 1, n % 4, 1.0f, 0, 1, 2);
    testing::internal::CaptureStdout();
    Build_Wavelength_Histogram(Refinement_Model::Process_Job);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Laue_Correction_List.n, 9);
    EXPECT_GE(Laue_Correction_List.Entry.size(), 9u);
    EXPECT_EQ(KR(4, 2), KR(1, 1));  // 1 1 0 in both
}

}  // namespace
