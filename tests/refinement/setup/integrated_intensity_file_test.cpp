// The integrated-intensity file reader: one fixture per header variant and data-line kind
// (F2 with Becker-Coppens coefficients, F with a widened format, flipping ratios with an
// orientation matrix, X-ray powder clusters, time-of-flight single crystal, satellites), the
// slots of two phases and the codes of phases 8 and 9, the listing against gfortran's, and a
// table of broken files.
#include "refinement/setup/integrated_intensity_file.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/setup/single_crystal_extinction.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace reflection_test;
using Refinement_Setup::Read_Integrated_Intensity_File;

constexpr int Max_Reflections = 20;
constexpr double Pi = 3.14159265358979323846;

class Intensity_File_Test : public ::testing::Test {
protected:
    Intensity_File_Test() : bench(Max_Reflections, 50) {}

    // Phase n of the pattern, read from integrated intensities.
    static Phase_Pattern_Record& Pair(int n = 1) { return Per_Pattern_Block[0].Phase[std::size_t(n - 1)]; }
    static Phase_Record& Phase_Of(int n = 1) { return Refinement_Model::Phase[std::size_t(n - 1)]; }
    void Phase_Setup(int n, const std::string& symbol, std::array<float, 3> len, std::array<float, 3> ang, int jtyp = 1) {
        bench.Phase_From(n, symbol, len, ang);
        Pair(n).Irf = 4;
        Pair(n).Jtyp = jtyp;
        Pair(n).Rmub = 3.0f;
        Job.Nph = std::max(Job.Nph, n);
    }
    // The file the job-file opener finds for phase n: the job code, the phase number, ".hkl".
    void Fixture(int n, const std::string& name) { bench.Copy_Fixture("intensities/" + name, "job" + std::to_string(n) + ".hkl"); }
    void File(int n, const std::string& text) { bench.Write_File("job" + std::to_string(n) + ".hkl", text); }
    std::optional<std::string> Read(int n = 1) {
        return bench.Run([n] { Read_Integrated_Intensity_File(Refinement_Model::Process_Job, 1, n); });
    }

    // Arrays of slot r (1-based) of pattern 1.
    static float& REFS(int r, int k) { return Reflection_Arrays.REFS(r - 1, k - 1, 0); }
    static float FOBS(int r) { return Reflection_Arrays.FOBS(r - 1, 0); }
    static float SIGM(int r) { return Reflection_Arrays.SIGM(r - 1, 0); }
    static int ICOD(int r) { return Reflection_Arrays.ICOD(r - 1, 0); }
    static int MLT(int r) { return Reflection_Arrays.MLT(r - 1, 0); }
    static int IHKL(int r) { return Reflection_Arrays.IHKL(r - 1, 0); }
    static float GAM(int r) { return Reflection_Arrays.GAM(r - 1, 0); }
    // The slot of the n-th reflection of the pattern's files.
    static int Slot(int n) { return Max_Reflections - n + 1; }

    Reflection_Bench bench;
};

// sin(theta)/lambda of h k l in an orthorhombic cell, computed here.
double S_Orthorhombic(double h, double k, double l, double a, double b, double c) {
    return 0.5 * std::sqrt(h * h / (a * a) + k * k / (b * b) + l * l / (c * c));
}

TEST_F(Intensity_File_Test, SingleCrystalF2WithBeckerCoppensCoefficients) {
    Phase_Setup(1, "P 21 21 21", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    Fixture(1, "f2_single_crystal.int");
    ASSERT_FALSE(Read());
    const auto& pp = Pair();
    EXPECT_EQ(pp.NrefInt, 5);
    EXPECT_FLOAT_EQ(pp.Lambda, 0.7107f);
    EXPECT_EQ(pp.Itypdata, 0);
    EXPECT_EQ(pp.iPow, 0);
    // File order from the top slot down: 1 1 0, 1 0 0, 2 1 1, 0 2 1, 1 2 3; the line after the
    // end line is not read.
    struct Row {
        int h, k, l;
        float F2, sF2;
        int code;
        const char* text;
    };
    // The free text begins in column 74, after the 73 columns of the format.
    const Row rows[] = {{1, 1, 0, 120.6f, 3.2f, 1, " first"},
                        {1, 0, 0, 15.0f, 1.0f, 0, " forbidden"},  // h00 with h odd: absent
                        {2, 1, 1, 44.25f, 2.0f, 2, ""},           // zero sigma: 2.0
                        {0, 2, 1, 1.5f, 1.0f, 1, " weak"},
                        {1, 2, 3, 310.0f, 5.0f, 0, " domain 30"}};  // domain 30: no domain
    for (int n = 1; n <= 5; ++n) {
        const Row& w = rows[n - 1];
        const int r = Slot(n);
        const auto got = Decode(r);
        EXPECT_EQ(got.phase, 1);
        EXPECT_EQ(got.w, 0);
        EXPECT_EQ((std::array<int, 3>{got.h, got.k, got.l}), (std::array<int, 3>{w.h, w.k, w.l})) << n;
        EXPECT_FLOAT_EQ(FOBS(r), w.F2) << n;
        EXPECT_FLOAT_EQ(SIGM(r), w.sF2) << n;
        EXPECT_EQ(ICOD(r), w.code) << n;
        EXPECT_EQ(Refinement_Setup::Reflection_Free_Text(Refinement_Model::Process_Job, r, 1), w.text) << n;
        const double s = S_Orthorhombic(w.h, w.k, w.l, 5, 6, 7);
        EXPECT_NEAR(REFS(r, 4), s, 1e-6) << n;
        // Iext 1: Q = 2000 lambda^3/(V^2 sin 2theta) and the Gaussian A, B of cos 2theta.
        const double theta = std::asin(s * 0.7107);
        const double q = 2000.0 * std::pow(0.7107, 3) / (210.0 * 210.0 * std::sin(2 * theta));
        EXPECT_NEAR(REFS(r, 1), q, 1e-6 * q) << n;
        const double c = std::cos(2 * theta);
        EXPECT_NEAR(REFS(r, 2), 0.58 + 0.48 * c + 0.24 * c * c, 1e-6) << n;
        EXPECT_NEAR(REFS(r, 3), 0.02 - 0.025 * c, 1e-6) << n;
    }
    // Observed (F2 >= 3 sF2, code not 0): 1 1 0 and 2 1 1.
    EXPECT_EQ(pp.Nobserv, 2);
    EXPECT_NEAR(pp.SumF2, 164.85, 1e-3);
    EXPECT_NEAR(pp.SumF, std::sqrt(120.6) + std::sqrt(44.25), 1e-4);
    EXPECT_NEAR(pp.SumF2w, std::pow(120.6 / 3.2, 2) + std::pow(44.25 / 2.0, 2), 1e-2);
    EXPECT_NEAR(pp.MeanVariance, (3.2 * 3.2 + 4.0) / 2.0, 1e-5);
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " => Conventional weight: w(H)=1.0/Variance(GobsH)"));
}

// The report to the column, against the text gfortran writes with the same layouts
// (data/intensities/intensity_reports.f90); unit weights divide SumF2w by the mean variance.
TEST_F(Intensity_File_Test, ReportLayoutAgainstGfortran) {
    Phase_Setup(1, "P 21 21 21", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    Per_Pattern_Block[0].Iwg = 1;
    Fixture(1, "f2_single_crystal.int");
    ASSERT_FALSE(Read());
    EXPECT_NEAR(Pair().SumF2w, (std::pow(120.6 / 3.2, 2) + std::pow(44.25 / 2.0, 2)) / 7.12, 1e-3);
    const auto expected = report_test::Lines_Of(test_support::Read_File(
        std::filesystem::path(REFINORA_TEST_DATA) / "intensities" / "f2_single_crystal_report.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bench.Listing(), expected);
}

TEST_F(Intensity_File_Test, FDataWithAWidenedFormat) {
    Phase_Setup(1, "F m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Pair().Rmub = 0.0f;
    Fixture(1, "f_data_widened.int");
    ASSERT_EQ(Read(), std::nullopt);
    const auto& screen = bench.Screen();
    EXPECT_TRUE(report_test::Has(
        screen, " =>  WARNING: For integrated intensity data the program expect to read 3 final real numbers"));
    EXPECT_TRUE(report_test::Has(screen, " =>  WARNING: The format has been changed accordingly to: (3i4,2f10.2,i3,3f8.0)"));
    const auto& pp = Pair();
    ASSERT_EQ(pp.NrefInt, 4);
    // F squared, sF2 = 2 F sF; a negative F is kept as read; a zero deviation takes 2.0.
    EXPECT_FLOAT_EQ(FOBS(Slot(1)), 100.0f);
    EXPECT_FLOAT_EQ(SIGM(Slot(1)), 10.0f);
    EXPECT_FLOAT_EQ(FOBS(Slot(2)), -3.0f);
    EXPECT_FLOAT_EQ(SIGM(Slot(2)), 1.0f);
    EXPECT_FLOAT_EQ(FOBS(Slot(3)), 36.0f);
    EXPECT_FLOAT_EQ(SIGM(Slot(3)), 24.0f);  // sF 0 read as 2.0, then 2 x 6 x 2
    EXPECT_FLOAT_EQ(FOBS(Slot(4)), 0.0f);
    EXPECT_FLOAT_EQ(SIGM(Slot(4)), 2.0f);   // 2 x 0 x 0.4 = 0: a zero deviation takes 2.0
    EXPECT_EQ(pp.Nobserv, 3);
    EXPECT_FLOAT_EQ(pp.SumF, 16.0f);         // the sum of F as read
    EXPECT_FLOAT_EQ(pp.SumF2, 136.0f);
    EXPECT_NEAR(pp.SumF2w, 100.0 + 36.0 * 36.0 / 576.0, 1e-4);
    EXPECT_NEAR(pp.MeanVariance, (100.0 + 576.0 + 4.0) / 3.0, 1e-3);
    EXPECT_TRUE(std::isfinite(pp.SumF2w) && std::isfinite(pp.MeanVariance));
    EXPECT_TRUE(report_test::Has(bench.Listing(), " -> Type of data:  F and Sig(F) have been converted to F2, Sig(F2)"));
}

TEST_F(Intensity_File_Test, FlippingRatiosWithOrientationMatrixAndNuclearFactors) {
    Phase_Setup(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Fixture(1, "flipping_ratios_ub.int");
    Job.Polarp = Job.Polarm = 0.0f;
    ASSERT_FALSE(Read());
    const auto& pp = Pair();
    ASSERT_EQ(pp.NrefInt, 3);
    EXPECT_EQ(pp.Itypdata, 2);
    EXPECT_FLOAT_EQ(Job.Polarp, 1.0f);  // below 1e-5: 1
    EXPECT_FLOAT_EQ(Job.Polarm, 0.95f);
    EXPECT_EQ(Job.Inuc, 1);
    const auto& ph = Phase_Of();
    ASSERT_TRUE(ph.Has_UB_Matrix);
    const float ub[3][3] = {{0.20f, 0.05f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.03f, 0.0f, 0.24f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(ph.UB_Matrix[std::size_t(i)][std::size_t(j)], ub[i][j]);
    // UB 1 with Inuc: c1, c2 the nuclear structure factor, c3..c5 the correction parameters.
    const int hkl[3][3] = {{1, 0, 0}, {0, 1, 1}, {1, 1, 1}};
    const float c[3][5] = {{0.5f, 0.25f, 0.1f, 0.2f, 0.3f}, {1.5f, -0.5f, 0.4f, 0.5f, 0.6f}, {2.0f, 0.0f, 0.7f, 0.8f, 0.9f}};
    for (int n = 0; n < 3; ++n) {
        const int r = Slot(n + 1);
        double x[3];
        for (int i = 0; i < 3; ++i) x[i] = ub[i][0] * hkl[n][0] + ub[i][1] * hkl[n][1] + ub[i][2] * hkl[n][2];
        EXPECT_NEAR(GAM(r), 1.0 - x[2] * x[2] / (x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 1e-6) << n;
        EXPECT_FLOAT_EQ(REFS(r, 5), c[n][0]);
        EXPECT_FLOAT_EQ(REFS(r, 6), c[n][1]);
        for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(REFS(r, k), c[n][k + 1]) << n << " " << k;
    }
    // Observed (|R - 1| >= 3 sR): the first two.
    EXPECT_EQ(pp.Nobserv, 2);
    EXPECT_NEAR(pp.SumR, 2.05, 1e-5);
    EXPECT_NEAR(pp.SumRw, 625.0 + 400.0, 1e-2);
    EXPECT_NEAR(pp.SumF2, 0.45, 1e-5);
    EXPECT_FLOAT_EQ(pp.SumF, pp.SumF2);
    EXPECT_NEAR(pp.SumF2w, 50.0, 1e-3);
    EXPECT_NEAR(pp.MeanVariance, (0.0025 + 0.0016) / 2.0, 1e-7);
    // The header block to the column, against gfortran's text.
    const auto expected = report_test::Lines_Of(test_support::Read_File(
        std::filesystem::path(REFINORA_TEST_DATA) / "intensities" / "flipping_ratios_header.txt"));
    const auto listing = bench.Listing();
    ASSERT_GE(listing.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + std::ptrdiff_t(expected.size())), expected);
}

// Without an orientation matrix and without nuclear factors: c1 is the magnetic interaction
// factor, c2..c4 the correction parameters; the fifth real is read and dropped.
TEST_F(Intensity_File_Test, FlippingRatiosWithoutMatrix) {
    Phase_Setup(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    File(1, "t\n(3i4,2f8.3,i3,5f6.2)\n0.84 2 1 0.9 0.8 0 0 0\n"
            "   1   0   0   1.300   0.050  1  0.40  0.11  0.22  0.33  7.00\n");
    ASSERT_FALSE(Read());
    EXPECT_EQ(Pair().iPow, 0);  // forced to 0 for flipping ratios
    EXPECT_FLOAT_EQ(GAM(Slot(1)), 0.40f);
    EXPECT_FLOAT_EQ(REFS(Slot(1), 1), 0.11f);
    EXPECT_FLOAT_EQ(REFS(Slot(1), 2), 0.22f);
    EXPECT_FLOAT_EQ(REFS(Slot(1), 3), 0.33f);
    EXPECT_EQ(Job.Inuc, 0);
}

// The items of each data-line kind that the fixtures above leave out, with the columns they
// fill: (REFS 1, 2, 3, 5, 6, GAM) of the one reflection read.
TEST_F(Intensity_File_Test, DataLineKinds) {
    struct Case {
        const char* what;
        int nvk, jtyp;
        const char* header;
        const char* format;
        const char* line;
        std::array<float, 6> expected;  // REFS 1, 2, 3, 5, 6 and GAM
    };
    const double tof_q = 1000.0 * 0.5 * std::pow(1.5, 4) / (60.0 * 60.0 * 0.25);  // 2theta 60
    const Case cases[] = {
        {"vectors, time of flight: ivk, then wavelength, 2theta, scale, extinction factor", 1, -1,
         "0 0 0 0 0 0 0 0", "(4i4,2f8.2,i3,4f8.3)", "   1   0   0   1   10.00    1.00  1   1.500  60.000   0.900   0.500",
         {float(tof_q), 0.0f, 0.0f, 1.5f, 0.9f, 0.0f}},
        {"flipping ratios of a phase with vectors: c1..c3 the correction parameters", 1, 1, "0.84 2 0 0 0 0 0 0",
         "(4i4,2f8.3,i3,3f8.3)", "   1   0   0   1   1.200   0.050  1   0.110   0.220   0.330",
         {0.11f, 0.22f, 0.33f, 0.0f, 0.0f, 0.0f}},
        {"flipping ratios, no matrix, nuclear factors: GAM, FN, then p1..p3", 0, 1, "0.84 2 0 0 0 0 0 1",
         "(3i4,2f8.3,i3,6f7.2)", "   1   0   0   1.200   0.050  1   0.40   1.50  -0.50   0.11   0.22   0.33",
         {0.11f, 0.22f, 0.33f, 1.5f, -0.5f, 0.40f}},
        {"flipping ratios, matrix, no nuclear factors: p1..p3, two dropped", 0, 1,
         "0.84 2 0 0 0 1 0 0\n1 0 0\n0 1 0\n0 0 1", "(3i4,2f8.3,i3,5f7.2)",
         "   1   0   0   1.200   0.050  1   0.11   0.22   0.33   9.00   9.00", {0.11f, 0.22f, 0.33f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, c.jtyp);
        Phase_Of().Nvk = c.nvk;
        Phase_Of().Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        const int r = Slot(1);
        for (int k = 1; k <= 6; ++k) REFS(r, k) = 0.0f;
        Reflection_Arrays.GAM(r - 1, 0) = 0.0f;
        const std::string vectors = c.nvk ? "1\n1 0.5 0 0\n" : "";
        File(1, std::string("t\n") + c.format + "\n" + c.header + "\n" + vectors + c.line + "\n");
        ASSERT_EQ(Read(), std::nullopt);
        ASSERT_EQ(Pair().NrefInt, 1);
        const float got[6] = {REFS(r, 1), REFS(r, 2), REFS(r, 3), REFS(r, 5), REFS(r, 6), GAM(r)};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[k], c.expected[std::size_t(k)], 1e-5 * std::max(1.0f, std::fabs(c.expected[std::size_t(k)])))
                << k;
        EXPECT_EQ(IHKL(r), c.nvk);
    }
}

// A constant-wavelength cluster of a phase with vectors: its code is its multiplicity, even 30.
TEST_F(Intensity_File_Test, ClusterMultiplicityOfAPhaseWithVectors) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, 1);
    Phase_Of().Nvk = 1;
    Phase_Of().Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    File(1, "t\n(4i4,2f8.2,i3)\n1.2 0 2 0 0 0 0 0\n1\n1 0.5 0 0\n   1   0   0   1   10.00    1.00 30\n");
    ASSERT_EQ(Read(), std::nullopt);
    const int r = Slot(1);
    EXPECT_EQ(MLT(r), 30);
    EXPECT_EQ(ICOD(r), 1);
    const double s = S_Orthorhombic(1.5, 0, 0, 3, 4, 5), S = std::pow(1.2 * s, 2);
    EXPECT_NEAR(REFS(r, 1), 30.0 / (2.0 * S * std::sqrt(1.0 - S)), 1e-4 * REFS(r, 1));  // neutrons, muR 0
}

// Powder clusters of X-ray data: the multiplicity from the group, code 1, and the cluster
// factor with the file's monochromator and absorption values.
TEST_F(Intensity_File_Test, XrayPowderClusters) {
    Phase_Setup(1, "P m -3 m", {4.2f, 4.2f, 4.2f}, {90.0f, 90.0f, 90.0f}, 0);
    Fixture(1, "clusters_xray.int");
    ASSERT_FALSE(Read());
    EXPECT_EQ(Pair().iPow, 2);
    EXPECT_EQ(Pair().Itypdata, 0);
    const int hkl[3][3] = {{1, 0, 0}, {1, 1, 0}, {3, 2, 1}};
    const int mult[3] = {6, 12, 48};
    for (int n = 0; n < 3; ++n) {
        const int r = Slot(n + 1);
        EXPECT_EQ(MLT(r), mult[n]) << n;
        EXPECT_EQ(ICOD(r), 1) << n;
        // Bragg angle from d = a/sqrt(h^2+k^2+l^2); T of a cylinder with muR 0.3 over
        // 2 sin^2(theta) cos(theta), times 1 + cos^2(2theta_m) cos^2(2theta) (K = 0).
        const double q = hkl[n][0] * hkl[n][0] + hkl[n][1] * hkl[n][1] + hkl[n][2] * hkl[n][2];
        const double theta = std::asin(1.5406 * std::sqrt(q) / (2.0 * 4.2));
        const double S = std::sin(theta) * std::sin(theta);
        const double T = std::exp(-(1.7133 - 0.0368 * S) * 0.3 + (0.0927 + 0.375 * S) * 0.09);
        const double f = T / (2 * S * std::cos(theta)) * (1 + 0.8 * std::pow(std::cos(2 * theta), 2));
        EXPECT_NEAR(REFS(r, 1), mult[n] * f, 2e-5 * mult[n] * f) << n;
    }
    const auto listing = bench.Listing();
    for (const char* line : {" -> X-ray Powder data:", "                     cos2(2theta_monok)=  0.8000",
                             "                  Polarization constant=  0.0000",
                             "             Absorption correction(muR)=  0.3000",
                             " -> Type of data:  Powder integrated intensities of peak-clusters (C.W.)"})
        EXPECT_TRUE(report_test::Has(listing, line)) << line;
}

TEST(PowderClusterFactor, PolarisationBranches) {
    using Refinement_Setup::Powder_Cluster_Factor;
    const double S = 0.3, C = std::sqrt(1 - S), Q = (1 - 2 * S) * (1 - 2 * S);
    const double base = 1.0 / (2 * S * C);  // muR 0
    EXPECT_NEAR(Powder_Cluster_Factor(0, 0.7f, 0.4f, 0.0f, float(S), float(C)), base * (1 - 0.4 + 0.4 * Q), 1e-5);
    EXPECT_NEAR(Powder_Cluster_Factor(2, 0.7f, 0.0f, 0.0f, float(S), float(C)), base * (1 + 0.7 * Q), 1e-5);
    EXPECT_NEAR(Powder_Cluster_Factor(1, 0.7f, 0.4f, 0.0f, float(S), float(C)), base, 1e-5);  // neutrons
}

TEST_F(Intensity_File_Test, TimeOfFlightSingleCrystal) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, -1);
    Phase_Of().Ext_Model = 2;
    Fixture(1, "tof_single_crystal.int");
    ASSERT_FALSE(Read());
    const float c[2][4] = {{1.2f, 60.0f, 0.9f, 1.1f}, {2.1f, 100.0f, 1.05f, 0.8f}};
    for (int n = 0; n < 2; ++n) {
        const int r = Slot(n + 1);
        EXPECT_FLOAT_EQ(REFS(r, 5), c[n][0]);
        EXPECT_FLOAT_EQ(REFS(r, 6), c[n][2]);
        const double half = c[n][1] * Pi / 360.0;
        const double q = 1000.0 * c[n][3] * std::pow(c[n][0], 4) / (60.0 * 60.0 * std::sin(half) * std::sin(half));
        EXPECT_NEAR(REFS(r, 1), q, 1e-5 * q);
        const float cos2t = float(std::cos(2 * half));
        EXPECT_FLOAT_EQ(REFS(r, 2), Refinement_Setup::Becker_Coppens_A_Gaussian(cos2t));
        EXPECT_FLOAT_EQ(REFS(r, 3), Refinement_Setup::Becker_Coppens_B_Gaussian(cos2t));
    }
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " -> T.O.F. Single Xtal data "));
    EXPECT_TRUE(report_test::Has(listing, " -> Extinction correction of type: Becker-Coppens Gaussian  "));
}

// Time-of-flight clusters: the file's Lambda is the bank sine; REFS(r,1) = 1.
TEST_F(Intensity_File_Test, TimeOfFlightClusters) {
    Phase_Setup(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, -1);
    Per_Pattern_Block[0].Pattern_Value[8] = 1.5f;  // already 2 sin(theta_bank)
    File(1, "t\n(3i4,2f8.2,i3)\n0.75 0 -2 0 0 0 0 0\n   1   0   0   10.00    1.00  3\n");
    ASSERT_FALSE(Read());
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Bank_Sine, 0.75f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Pattern_Value[8], 1.5f);  // never converted twice
    EXPECT_FLOAT_EQ(REFS(Slot(1), 1), 1.0f);
    EXPECT_EQ(ICOD(Slot(1)), 1);
    EXPECT_TRUE(report_test::Has(bench.Listing(), " -> T.O.F. Powder data, Sin(Theta_BANK) :   0.7500"));
    // A bank value that is still an angle becomes 2 sin(theta_bank).
    Per_Pattern_Block[0].Pattern_Value[8] = 90.0f;
    ASSERT_FALSE(Read());
    EXPECT_NEAR(Per_Pattern_Block[0].Pattern_Value[8], 2.0 * std::sin(Pi / 4.0), 1e-6);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Detector_2Theta, 90.0f);
}

TEST_F(Intensity_File_Test, SatellitesOfAPropagationVector) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    Phase_Of().Nvk = 1;
    Phase_Of().Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    Fixture(1, "satellites.int");
    ASSERT_FALSE(Read());
    const auto& pp = Pair();
    ASSERT_EQ(pp.NrefInt, 4);
    EXPECT_TRUE(bench.Screen().empty()) << bench.Screen().front();  // the vector agrees
    const int ivk[4] = {0, 1, 1, 1};
    const double h[4][3] = {{1, 0, 0}, {1.5, 0, 0}, {0.5, 1, 0}, {0.5, 1, 1}};
    for (int n = 0; n < 4; ++n) {
        const int r = Slot(n + 1);
        EXPECT_EQ(IHKL(r), ivk[n]);
        EXPECT_NEAR(REFS(r, 4), S_Orthorhombic(h[n][0], h[n][1], h[n][2], 3, 4, 5), 1e-6) << n;
        EXPECT_FLOAT_EQ(REFS(r, 1), 0.1f);
        EXPECT_FLOAT_EQ(REFS(r, 3), 0.3f);
    }
    EXPECT_FLOAT_EQ(SIGM(Slot(2)), 0.001f);  // zero sigma of a phase with vectors
    EXPECT_EQ(ICOD(Slot(3)), 0);             // domain 30
    EXPECT_EQ(pp.Nobserv, 2);
    EXPECT_EQ(pp.Nobserv_fund, 1);
    EXPECT_EQ(pp.Nobserv_sat, 1);
    EXPECT_FLOAT_EQ(pp.SumF2_fund, 50.0f);
    EXPECT_FLOAT_EQ(pp.SumF2_sat, 20.0f);
    EXPECT_NEAR(pp.SumF_fund, std::sqrt(50.0), 1e-5);
    EXPECT_NEAR(pp.SumF_sat, std::sqrt(20.0), 1e-5);
    EXPECT_NEAR(pp.SumF2w_sat, 4.0e8, 4e2);
    // A vector that differs from the control file's is named, and the reading goes on.
    Phase_Of().Propagation_Vectors[0] = {0.5f, 0.1f, 0.0f};
    ASSERT_FALSE(Read());
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  Difference between read and supplied K-vectors:   1"));
}

// Codes of the lambda/2 marker and of forbidden reflections by phase type; the structure
// factor parts of Irf -4.
TEST_F(Intensity_File_Test, CodesMarkersAndStructureFactorParts) {
    Phase_Setup(1, "P 21 21 21", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    const std::string text = "t\n(3i4,2f8.2,i3,3f8.2)\n0.71 0 0 0 0 0 0 0\n"
                             "   1   0   0   10.00    1.00  2    1.50   -2.50    0.00\n"
                             "   2   0   0   10.00    1.00  3    0.00    0.00    0.00\n";
    File(1, text);
    Pair().Irf = -4;
    Pair().Profile_Value[34] = 0.01f;  // x-Lambda/2 above 1e-4
    ASSERT_FALSE(Read());
    EXPECT_EQ(ICOD(Slot(1)), 0);  // 1 0 0 forbidden in a nuclear phase
    EXPECT_FLOAT_EQ(Reflection_Arrays.ASFA(Slot(1) - 1, 0), 1.5f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.BSFA(Slot(1) - 1, 0), -2.5f);
    // Lambda/2 marks: 1 0 0's double 2 0 0 is allowed; 2 0 0's double 4 0 0 too.
    EXPECT_EQ(Pattern_Point_Arrays.IWW(Slot(1) - 1, 0), 2);
    EXPECT_EQ(Pattern_Point_Arrays.IWW(Slot(2) - 1, 0), 3);
    // A magnetic phase keeps its code; magnetic operators give the code negated.
    Phase_Of().Jbt = 1;
    ASSERT_FALSE(Read());
    EXPECT_EQ(ICOD(Slot(1)), 2);
    Phase_Of().Jbt = 10;
    Phase_Of().MagMat = 1;
    ASSERT_FALSE(Read());
    EXPECT_EQ(ICOD(Slot(1)), -2);
}

// Two phases: the second block starts just below the first; phase 9 packs q = 1 with a
// negative sign, phase 8 q = 8 with a positive one; a second phase without reflections stops.
TEST_F(Intensity_File_Test, PhasesFillTheirBlocksFromTheTop) {
    const std::string two = "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n   1   1   0   10.00    1.00  1\n"
                            "   1   1   1   20.00    1.00  1\n";
    for (int n : {1, 8, 9}) {
        Phase_Setup(n, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
        File(n, two);
    }
    ASSERT_FALSE(Read(1));
    ASSERT_FALSE(Read(8));
    ASSERT_FALSE(Read(9));
    EXPECT_EQ(Pair(8).NrefInt, 2);
    const int code1 = Reflection_Arrays.IREFS(Slot(1) - 1, 0);
    const int code8 = Reflection_Arrays.IREFS(Slot(3) - 1, 0);
    const int code9 = Reflection_Arrays.IREFS(Slot(5) - 1, 0);
    EXPECT_EQ(code1, 1 * (1 << 27) + 129 * 65536 + 129 * 256 + 128);
    EXPECT_EQ(code8, 8 * (1 << 27) + 129 * 65536 + 129 * 256 + 128);
    EXPECT_EQ(code9, -(1 * (1 << 27) + 129 * 65536 + 129 * 256 + 128));
    EXPECT_EQ(Decode(Slot(6)).phase, 9);
    EXPECT_FLOAT_EQ(FOBS(Slot(4)), 20.0f);
    // Phase 2 between them, with a file that gives nothing readable.
    Phase_Setup(2, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    File(2, "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n  junk line\n");
    EXPECT_EQ(Read(2), " Zero reflections!!");
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  The used format is: (3i4,2f8.2,i3,3f8.0)"));
}

// The user's d-limit skips reflections without counting them; the reading of a pattern that
// holds integrated intensities widens its range to each reflection's sin(theta)/lambda.
TEST_F(Intensity_File_Test, DminAndTheRangeOfTheIntensities) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    Pair().dlim = 2.0f;
    Per_Pattern_Block[0].Int = true;
    Per_Pattern_Block[0].Thmin = 0.2f;
    Per_Pattern_Block[0].Thmax = 0.15f;
    // d(100) = 3, d(010) = 4, d(200) = 1.5: dropped.
    File(1, "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n   1   0   0   10.00    1.00  1\n"
            "   2   0   0   10.00    1.00  1\n   0   1   0   10.00    1.00  1\n");
    Per_Pattern_Block[0].Data_File_Name = "job1";
    Per_Pattern_Block[0].Data_File_Extension = ".hkl";
    ASSERT_FALSE(Read());
    EXPECT_EQ(Pair().NrefInt, 2);
    EXPECT_EQ(Decode(Slot(2)).k, 1);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Thmin, 0.125f);       // s of 0 1 0
    EXPECT_NEAR(Per_Pattern_Block[0].Thmax, 1.0 / 6.0, 1e-6);  // s of 1 0 0
    EXPECT_TRUE(report_test::Has(bench.Listing(), " => Only reflections with d > dmin:  2.0000 Angstroms are considered"));
}

// Data-format details: an unpointed field takes its last d digits as decimals, blanks inside a
// field are ignored, and repeated groups and E fields read like their expansion.
TEST_F(Intensity_File_Test, DataFormatFields) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    struct Case {
        const char* format;
        const char* line;
        float F2, sF2, c1;
    };
    const Case cases[] = {
        {"(3i4,2f8.2,i3,3f8.2)", "   1   0   0    1234    12.3  1     500     0.0     0.0", 12.34f, 12.3f, 5.0f},
        {"(3i4,2f8.2,i3,3f8.2)", "   1   0   0  1 2 34    12.3  1    -1.5     0.0     0.0", 12.34f, 12.3f, -1.5f},
        {"(3I4, 2(F8.2), I3, 3E10.3)", "   1   0   0   12.34   12.30  1 1.500E+01       0.0       0.0", 12.34f,
         12.3f, 15.0f},
        {"(2x,i2,2i4,1x,2f7.1,i3,3f8.2)", "   1   0   0   12.3   12.3  1    2.25    0.00    0.00", 12.3f, 12.3f, 2.25f},
    };
    for (const Case& c : cases) {
        File(1, std::string("t\n") + c.format + "\n0.71 0 0 0 0 0 0 0\n" + c.line + "\n");
        ASSERT_FALSE(Read()) << c.format;
        ASSERT_EQ(Pair().NrefInt, 1) << c.format;
        EXPECT_EQ(Decode(Slot(1)).h, 1) << c.format;
        EXPECT_FLOAT_EQ(FOBS(Slot(1)), c.F2) << c.format;
        EXPECT_FLOAT_EQ(SIGM(Slot(1)), c.sF2) << c.format;
        EXPECT_FLOAT_EQ(REFS(Slot(1), 1), c.c1) << c.format;
    }
    // The free text of "(3i4,2f13.4,i3,4f8.4)" begins in column 74; a line is cut at 200.
    const std::string line = "   1   0   0      10.0000       1.0000  1  0.0000  0.0000  0.0000  0.0000" +
                             std::string(" text") + std::string(300, 'x');
    File(1, "t\n(3i4,2f13.4,i3,4f8.4)\n0.71 0 0 0 0 0 0 0\n" + line + "\n");
    ASSERT_FALSE(Read());
    EXPECT_EQ(Refinement_Setup::Reflection_Free_Text(Refinement_Model::Process_Job, Slot(1), 1), " text" + std::string(55, 'x'));
}

// A file whose first data line has h, k and l all zero gives no reflection: it stops.
// Broken files: each ends with the stop its fault gives, never with values in the model.
TEST_F(Intensity_File_Test, BrokenFiles) {
    const std::string good_head = "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n";
    const std::string line = "   1   1   0   10.00    1.00  1\n";
    struct Case {
        const char* what;
        std::string text;  // "" and no file: missing
        const char* stop;
        int max_reflx = Max_Reflections;
        int jtyp = 0;
    };
    const std::vector<Case> cases = {
        {"missing", "", nullptr},
        {"empty", "\x01", "Error reading the format item in the integrated intensity file"},
        {"title only", "title\n", "Error reading the format item in the integrated intensity file"},
        {"no format line", "title\n3i4,2f8.2\n1 0 0\n", "Error reading the format item in the integrated intensity file"},
        {"HKLF 4 file", "   1   0   0  100.00    2.00\n   0   1   1   50.00    1.50\n   0   0   0    0.00    0.00\n",
         "Error reading the format item in the integrated intensity file"},
        {"truncated after the format", "t\n(3i4,2f8.2,i3)\n", " Error reading the header values of the integrated intensity file"},
        {"junk header", "t\n(3i4,2f8.2,i3)\nlambda one\n", " Error reading the header values of the integrated intensity file"},
        {"beam polarisation above 1", "t\n(3i4,2f8.3,i3,5f6.2)\n0.84 2 0 1.5 1.5 0 0 0\n" + line,
         " The polarization degrees of the beam must lie in -1..1 in the flipping-ratios file: polarp = 1.5000, polarm = 1.5000"},
        {"flipper polarisation below -1", "t\n(3i4,2f8.3,i3,5f6.2)\n0.84 2 0 0.9 -1.2 0 0 0\n" + line,
         " The polarization degrees of the beam must lie in -1..1 in the flipping-ratios file: polarp = 0.9000, polarm = -1.2000"},
        {"no data", good_head, " Zero reflections!!"},
        {"first line ends the data", good_head + "   0   0   0    0.00    0.00  0\n" + line, " Zero reflections!!"},
        {"junk data", good_head + "abcdefghijklmnopqrstuvwxyz\n" + line, " Zero reflections!!"},
        {"unreadable line after a reflection", good_head + line + "   1   2   x   10.00    1.00  1\n" + line,
         " Unreadable data line in the integrated intensity file after reflection 1:    1   2   x   10.00    1.00  1"},
        {"unsupported descriptor", "t\n(3i4,2a8,i3)\n0.71 0 0 0 0 0 0 0\n" + line, " Zero reflections!!"},
        {"format beyond 60 characters", "t\n(3i4,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,2f8.2,i3)\n0.7 0\n" + line,
         " The data format of the integrated intensity file is longer than 60 characters: "
         "(3i4,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,2f8.2,i3)"},
        {"no room to widen", "t\n(3i4,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,2f8.2,i3)\n0.7 0\n" + line,
         " The data format of the integrated intensity file cannot take the 3 missing real fields within 60 "
         "characters: (3i4,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,1x,2f8.2,i3)"},
        {"indices beyond 127", good_head + " 200   1   0   10.00    1.00  1\n",
         " Reflection indices beyond -128..127 in the integrated intensity file:    200     1     0"},
        {"truncated X-ray line", "t\n(3i4,2f8.2,i3)\n1.54 0 2 0 0 0 0 0\n",
         " Error reading the X-ray powder line of the integrated intensity file"},
        {"truncated matrix", "t\n(3i4,2f8.2,i3)\n1.54 0 0 0 0 1 0 0\n1 0 0\n0 1 0\n",
         " Error reading the orientation matrix of the integrated intensity file"},
        {"cluster beyond the sphere", "t\n(3i4,2f8.2,i3)\n1.54 0 2 0 0 0 0 0\n1 0 0\n   9   0   0   10.00    1.00  1\n",
         " Error in the list of reflections"},
        {"too many reflections", good_head + line + line + line, " Too many reflections", 2},
        {"F whose square overflows", "t\n(3i4,2e12.3,i3)\n0.71 1 0 0 0 0 0 0\n   1   1   0   1.000E+30   1.000E+00  1\n",
         " F or Sig(F) beyond the range of the program in the integrated intensity file, reflection:    1   1   0"},
        {"deviation of F that overflows", "t\n(3i4,2e12.3,i3)\n0.71 1 0 0 0 0 0 0\n   1   1   0   1.000E+15   1.000E+25  1\n",
         " F or Sig(F) beyond the range of the program in the integrated intensity file, reflection:    1   1   0"},
        {"weighted sum that overflows", good_head + "   1   1   0 1.0e+30    1.00  1\n",
         " The sums of the integrated intensity file are beyond the range of the program: check its F2 and Sig(F2) values"},
        {"time-of-flight factor that overflows",
         "t\n(3i4,2f8.2,i3,4e12.3)\n0.75 0 0 0 0 0 0 0\n"
         "   1   0   0   10.00    1.00  1   1.000E+15   6.000E+01   9.000E-01   1.000E+00\n",
         " Error in the list of reflections: extinction factor beyond the range of the program, reflection:    1   0   0",
         Max_Reflections, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Refinement_Limits.MaxREFLX = c.max_reflx;
        Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
        Allocate_Refinement_Arrays(Refinement_Model::Process_Job);
        Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f}, c.jtyp);
        std::filesystem::remove(bench.Directory() / "job1.hkl");
        if (!c.text.empty()) File(1, c.text == "\x01" ? std::string() : c.text);
        const auto stop = Read();
        ASSERT_TRUE(stop.has_value());
        if (c.stop && std::string_view(c.stop).starts_with("Error reading the format item")) {
            // The file named, and the layout it needs.
            EXPECT_EQ(stop->rfind(c.stop, 0), 0u) << *stop;
            EXPECT_NE(stop->find("job1.hkl"), std::string::npos) << *stop;
            EXPECT_NE(stop->find("an HKLF 4 file (h k l F2 sigma) is merged by hklmerge"), std::string::npos) << *stop;
        } else if (c.stop) {
            EXPECT_EQ(*stop, c.stop);
        }
        else EXPECT_NE(stop->find("Error opening"), std::string::npos) << *stop;
        EXPECT_FALSE(runtime::Is_Connected(15));
        for (int r = 1; r <= Refinement_Limits.MaxREFLX; ++r) {
            EXPECT_TRUE(std::isfinite(FOBS(r)) && std::isfinite(SIGM(r)));
            for (int k = 1; k <= 6; ++k) EXPECT_TRUE(std::isfinite(REFS(r, k)));
        }
    }
    // The listing and the screen name MaxREFLX when the pattern is full.
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  Too many reflections, more than :       2"));
    EXPECT_TRUE(report_test::Has(bench.Listing(), " -> Too many reflections!!! More than :       2"));
}

// Blank lines inside the data (and before the end line) are passed over: every reflection
// after them is read.
TEST_F(Intensity_File_Test, BlankLinesInsideTheDataAreSkipped) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    File(1, "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n   1   1   0   10.00    1.00  1\n\n"
            "   1   1   1   20.00    1.00  1\n      \n   2   0   0   30.00    1.00  1\n\n   0   0   0\n");
    ASSERT_FALSE(Read());
    EXPECT_EQ(Pair().NrefInt, 3);
    EXPECT_FLOAT_EQ(FOBS(Slot(3)), 30.0f);
}

// Reflections read of which none is observed (each with the code 0, or below Rmub sigma)
// stop a refinement with the cause, rather than a singular matrix; a calculation reads them.
TEST_F(Intensity_File_Test, NoObservedReflectionStopsARefinementWithTheCause) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    const std::string text = "t\n(3i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n   1   1   0   10.00    1.00  0\n"
                             "   2   0   0   12.00    1.00  0\n";
    for (const int refined : {3, 0}) {
        SCOPED_TRACE(refined);
        Job.N_Refined_Parameters = refined;
        File(1, text);
        const auto stop = Read();
        if (refined) {
            ASSERT_TRUE(stop.has_value());
            EXPECT_EQ(stop->rfind(" No reflection of the integrated intensity file is observed", 0), 0u) << *stop;
        } else {
            EXPECT_FALSE(stop.has_value()) << *stop;
        }
    }
    Job.N_Refined_Parameters = 0;
}

// The propagation-vector block: a wrong count and an unreadable vector line stop.
TEST_F(Intensity_File_Test, BrokenVectorBlocks) {
    Phase_Setup(1, "P m m m", {3.0f, 4.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    Phase_Of().Nvk = 1;
    const std::string head = "t\n(4i4,2f8.2,i3)\n0.71 0 0 0 0 0 0 0\n";
    const std::string line = "   1   0   0   1   10.00    1.00  1\n";
    struct Case {
        std::string text;
        const char* stop;
    };
    for (const Case& c : {Case{head + "2\n1 0.5 0 0\n0 0 0 0\n" + line, " Wrong number of k-vectors!!"},
                          Case{head + "1\nhalf zero zero\n" + line, " Error reading the k-vectors!!"},
                          Case{head + "1\n", " Error reading the k-vectors!!"},
                          Case{head + "1\n1 0.5 0 0\n   1   0   0   3   10.00    1.00  1\n",
                               " Propagation-vector number out of range in the integrated intensity file:      3"}}) {
        File(1, c.text);
        EXPECT_EQ(Read(), c.stop) << c.text;
    }
}

}  // namespace
