// The TLS report and the .ort lines against lines written by gfortran with the same formats
// and values (data/tls_report/tls_report.f90); principal axes of non-diagonal T and L against
// the eigen equation and the roots of the characteristic cubic; the life of the .ort file
// (named by code and phase, rewritten from its start, written once per execution).
#include "refinement/calc/tls_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Calc;
using Refinement_Model::Real3;
using Refinement_Model::Real33;

// Reads one reference file of expected lines from the tls_report folder of the test data; the
// tests compare whole vectors of lines, so a missing or additional line fails as well as a changed
// character.
std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "tls_report" / name);
}

// The values of tls_report.f90.
const Real33 N{{{0.2f, 0.01f, -0.02f}, {0.0f, 0.16f, 0.03f}, {0.0f, 0.0f, 0.125f}}};
// Packed in the order 11, 22, 33, 12, 13, 23, 21, 31, 32. The first three add up to zero (0.0010 -
// 0.0030 + 0.0020), which keeps S22 = -(S11 + S33).
const std::array<float, 9> S_A{0.0010f, -0.0030f, 0.0020f, 0.0005f, -0.0007f, 0.0011f, -0.0004f, 0.0009f, -0.0013f};

struct Report_Lines {
    std::vector<std::string> listing, summary, screen;
};

// Ort_File_Written outlives a single test and blocks later openings of the .ort file, so it is
// cleared both before and after each test; otherwise the result of the .ort tests would depend on
// the order in which they run.
struct TLS_Report : ::testing::Test {
    void SetUp() override {
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
        Ort_File_Written = false;
    }
    void TearDown() override {
        Ort_File_Written = false;
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
    }
    // Runs write while the listing unit, the summary unit and the screen are captured. The
    // captures are set up before the call and read before they go out of scope, so the returned
    // lines are copies that outlive them. The name keeps the files of different tests apart.
    template <class F> static Report_Lines Written(const std::string& name, F write) {
        test_support::Report_File listing(Refinement_Model::Listing_Unit, name + "_out");
        test_support::Report_File summary(Refinement_Model::Summary_Unit, name + "_sum");
        Refinement_Model::Screen_Message_Capture screen;
        write();
        return {test_support::Split_Lines(listing.Output()), test_support::Split_Lines(summary.Output()), screen.Lines()};
    }
};

TEST_F(TLS_Report, DiagonalTensorsAtTheLastCycle) {
    const std::array<float, 6> T{0.0123f, 0.0234f, 0.0345f, 0.0f, 0.0f, 0.0f};
    const std::array<float, 6> L{0.0001f, 0.0004f, 0.0009f, 0.0f, 0.0f, 0.0f};
    const Report_Lines r = Written("tls_a", [&] {
        // The last two arguments are the current and the last cycle. They are equal here, so the
        // summary is filled as well as the listing.
        Write_TLS_Report(2, "C", T, L, S_A, {0.5f, -0.25f, 1.0f}, {0.1f, 0.2f, 0.3f}, N, 3, 3);
    });
    EXPECT_EQ(r.listing, Fixture("a_listing.txt"));
    EXPECT_EQ(r.summary, Fixture("a_summary.txt"));
    EXPECT_EQ(r.screen, Fixture("a_screen.txt"));
}

TEST_F(TLS_Report, ZeroGroupBeforeTheLastCycle) {
    const std::array<float, 6> zero6{};
    const std::array<float, 9> zero9{};
    const Report_Lines r = Written("tls_b", [&] { Write_TLS_Report(1, "Z", zero6, zero6, zero9, {}, {}, N, 1, 3); });
    // Eigenvalues 0.0000; the axes are whatever the Jacobi rotations of a zero matrix leave
    // (its equal diagonal turns it by 45 degrees), so only the values are compared there.
    const std::vector<std::string> expected = Fixture("b_listing.txt");
    // The loop below indexes both vectors by the same i, so a difference in length has to end the
    // test first.
    ASSERT_EQ(r.listing.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool axis = (i >= 6 && i <= 8) || i >= 11;
        if (axis) {
            // The first 20 characters hold the eigenvalue and the dashes behind it; the axis
            // components start after them.
            EXPECT_EQ(r.listing[i].substr(0, 20), expected[i].substr(0, 20)) << i;
        } else {
            EXPECT_EQ(r.listing[i], expected[i]) << i;
        }
    }
    EXPECT_TRUE(r.summary.empty());
}

// The roots of the characteristic cubic of a symmetric matrix (trigonometric form), ascending.
std::array<double, 3> Eigenvalues(const std::array<std::array<double, 3>, 3>& a) {
    const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
    const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) + (a[2][2] - q) * (a[2][2] - q) + 2.0 * p1;
    const double p = std::sqrt(p2 / 6.0);
    std::array<std::array<double, 3>, 3> b{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0.0)) / p;
    const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) - b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                       b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    // Rounding can push det / 2 slightly beyond 1 or -1, where acos gives NaN; the clamp prevents
    // that.
    const double phi = std::acos(std::clamp(det / 2.0, -1.0, 1.0)) / 3.0;
    const double e1 = q + 2.0 * p * std::cos(phi), e3 = q + 2.0 * p * std::cos(phi + 2.0 * std::numbers::pi / 3.0);
    // The middle root comes from the trace: the three roots add up to 3 q.
    std::array<double, 3> e{e1, 3.0 * q - e1 - e3, e3};
    std::sort(e.begin(), e.end());
    return e;
}

TEST_F(TLS_Report, TablesAndPrincipalAxesOfFullTensors) {
    const std::array<float, 6> T{0.0300f, 0.0200f, 0.0250f, 0.0040f, -0.0030f, 0.0020f};
    const std::array<float, 6> L{0.0008f, 0.0005f, 0.0011f, 0.0001f, -0.0002f, 0.00015f};
    std::array<float, 9> S = S_A;
    S[4] = 0.2f;  // S13: 11.46 degrees x Angstrom, too wide for F6.4
    const Report_Lines r = Written("tls_c", [&] {
        Write_TLS_Report(11, "AB", T, L, S, {-1.5f, 0.75f, 0.25f}, {0.25f, -0.125f, 0.5f}, N, 2, 3);
    });
    ASSERT_EQ(r.listing.size(), 14u);
    // Just the tables are compared as text. An eigenvector may be printed with either sign, so the
    // axis rows are checked by their numbers further down.
    EXPECT_EQ(std::vector<std::string>(r.listing.begin(), r.listing.begin() + 4), Fixture("c_tables.txt"));
    EXPECT_EQ(r.screen, Fixture("c_screen.txt"));
    EXPECT_EQ(r.listing[4], " => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.11(AB)");
    EXPECT_EQ(r.listing[9], " => Diagonalization of L-tensor(degrees**2) of RBG no.11(AB)");
    EXPECT_TRUE(r.summary.empty());

    // Each printed axis satisfies M v = lambda v with M = 100 T and 3282.8064 L; the values are
    // the roots of the cubic.
    const struct {
        // A reference to T or L above, which both live until the end of the test.
        const std::array<float, 6>& t;
        double factor;
        // Index of the first axis row in the listing: 4 table lines, then two blocks of 5 whose
        // titles stand at 4 and 9, which puts the axes at 6 to 8 and 11 to 13.
        std::size_t first;
    } blocks[] = {{T, 100.0, 6}, {L, 3282.8064, 11}};
    for (const auto& b : blocks) {
        std::array<std::array<double, 3>, 3> m{};
        // Position of each matrix element in the packed order 11, 22, 33, 12, 13, 23; for example
        // m[2][0] and m[0][2] both take element 4.
        const int idx[3][3] = {{0, 3, 4}, {3, 1, 5}, {4, 5, 2}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = b.factor * double(b.t[std::size_t(idx[i][j])]);
        std::array<double, 3> printed{};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string& line = r.listing[b.first + k];
            ASSERT_EQ(line.substr(13, 7), "   ----") << line;
            double value = 0, v[3] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf ---- %lf %lf %lf", &value, &v[0], &v[1], &v[2]), 4) << line;
            printed[k] = value;
            EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 5.0e-5);
            for (int i = 0; i < 3; ++i) {
                const double mv = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
                // The printed components are rounded, and that error is multiplied by the size of
                // the matrix, so the tolerance grows with the eigenvalue.
                EXPECT_NEAR(mv, value * v[i], 2.0e-4 * (1.0 + std::fabs(value))) << line;
            }
        }
        // No order of the printed eigenvalues is assumed; both sides are sorted ascending before
        // they are paired.
        std::sort(printed.begin(), printed.end());
        const std::array<double, 3> roots = Eigenvalues(m);
        // Four printed decimals allow a rounding error of 5.0e-5; the rest is room for single
        // precision arithmetic.
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(printed[k], roots[k], 6.0e-5);
    }
}

TEST_F(TLS_Report, SummaryHoldsEveryGroupOnceEachBehindTheTitle) {
    const std::array<float, 6> T{0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f}, L{};
    const std::array<float, 9> S{};
    const Report_Lines r = Written("tls_cycles", [&] {
        // Six calls in all: each adds 14 lines to the listing (84), while the summary takes the
        // two calls of cycle 3 (28).
        for (int cycle = 1; cycle <= 3; ++cycle)
            for (int group = 1; group <= 2; ++group) Write_TLS_Report(group, "G", T, L, S, {}, {}, N, cycle, 3);
    });
    // Two groups at the last cycle: two sets of 3 + 2 x 5 lines and a closing " ".
    ASSERT_EQ(r.summary.size(), 2u * 14u);
    for (std::size_t g = 0; g < 2; ++g) {
        const std::size_t at = 14 * g;
        EXPECT_EQ(r.summary[at], "");
        EXPECT_EQ(r.summary[at + 1], " => TL-tensors of RBG defined for the refined phase(s) below:");
        // The group number is right-aligned in two places and the name is padded to two, hence
        // "no. 1(G )" beside "no.11(AB)" in the test above.
        EXPECT_EQ(r.summary[at + 3], " => Diagonalization of T-tensor(100xAngstroms**2) of RBG no. " + std::to_string(g + 1) + "(G )");
        EXPECT_EQ(r.summary[at + 13], " ");
    }
    EXPECT_EQ(r.listing.size(), 3u * 2u * 14u);
}

// ---- the .ort file -----------------------------------------------------------------------

struct Ort_Atom {
    const char* typ;
    int number;
    Real3 xyz;
    std::array<float, 6> betas;
};
// These values belong to the reference file atoms.ort, so a change here needs a new reference
// file.
const Ort_Atom Ort_Atoms[] = {
    {"O", 1, {0.12345f, -0.5f, 0.98765f}, {0.00512f, 0.0123f, 0.00045f, -0.0011f, 0.0f, 0.00231f}},
    {"FE3+", 12, {0.5f, 0.25f, 0.0f}, {0.01f, 0.02f, 0.03f, 0.001f, -0.002f, 0.003f}},
    {"C", 3, {-0.03125f, 0.875f, 0.33333f}, {0.1f, 0.2f, 0.3f, -0.04f, 0.05f, -0.06f}},
};

TEST_F(TLS_Report, OrtNames) {
    EXPECT_EQ(Ort_File_Name("abc", 1), "abc1.ort");
    // Trailing blanks of the code are dropped before the phase number is appended.
    EXPECT_EQ(Ort_File_Name("dir/abc   ", 3), "dir/abc3.ort");
    EXPECT_EQ(Ort_File_Name("abc", 10), "abc10.ort");
    // The unit is 139 plus the phase number.
    EXPECT_EQ(Ort_File_Unit(1), 140);
    EXPECT_EQ(Ort_File_Unit(16), 155);
}

TEST_F(TLS_Report, OrtFileIsRewrittenAndWrittenOncePerExecution) {
    test_support::Scratch_Directory dir("tls_ort", true);
    Refinement_Model::Job.Control_File_Code = "job";
    {
        // The inner block closes the stream, so the old text is on disk before the file is opened
        // again. Its 20 lines would show behind the new ones if the file were not cut.
        std::ofstream old("job1.ort");
        for (int i = 0; i < 20; ++i) old << "an older file, longer than the new one\n";
    }
    ASSERT_TRUE(Open_Ort_File(Refinement_Model::Process_Job, 1));
    for (const Ort_Atom& a : Ort_Atoms) Write_Ort_Atom_Lines(1, a.typ, a.number, a.xyz, a.betas);
    Close_Ort_File(1);
    EXPECT_TRUE(Ort_File_Written);
    EXPECT_EQ(test_support::Read_Lines("job1.ort"), Fixture("atoms.ort"));

    // A later set-up of any phase, also in a next job of the same execution, opens nothing.
    Refinement_Model::Job.Control_File_Code = "next";
    EXPECT_FALSE(Open_Ort_File(Refinement_Model::Process_Job, 2));
    EXPECT_FALSE(Open_Ort_File(Refinement_Model::Process_Job, 1));
    // With no file open, writing and closing must leave no trace: no new file appears and job1.ort
    // keeps its lines.
    Write_Ort_Atom_Lines(1, "O", 1, Ort_Atoms[0].xyz, Ort_Atoms[0].betas);
    Close_Ort_File(1);
    EXPECT_FALSE(fs::exists("next1.ort"));
    EXPECT_FALSE(fs::exists("next2.ort"));
    EXPECT_EQ(test_support::Read_Lines("job1.ort"), Fixture("atoms.ort"));
}

TEST_F(TLS_Report, OrtFileThatCannotBeCreatedIsReported) {
    test_support::Scratch_Directory dir("tls_ort_bad", true);
    // The directory does not exist, so the file cannot be created.
    Refinement_Model::Job.Control_File_Code = "no_such_dir/job";
    Refinement_Model::Screen_Message_Capture screen;
    EXPECT_FALSE(Open_Ort_File(Refinement_Model::Process_Job, 1));
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_EQ(screen.Lines()[0], " => Error opening file: no_such_dir/job1.ort Unit: 140");
    Write_Ort_Atom_Lines(1, "O", 1, Ort_Atoms[0].xyz, Ort_Atoms[0].betas);
    Close_Ort_File(1);
    // A failed attempt counts as the one of this execution too, so the flag is set although
    // nothing was written.
    EXPECT_TRUE(Ort_File_Written);
}

}  // namespace
