// The phase reflection file against the same table written by gfortran with the file's formats
// (merging of coinciding reflections, the sort inside a group, the exclusions from RF2, the
// omitted weak reflections and the other phase's reflections); RF2 0 when every entry is
// excluded; the .mstf file only for pattern 1 of a phase with SAVE_MAG_STRF, with only the
// reflections whose structure factor was formed, its interaction vector the part of the moment
// perpendicular to Q.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/magnetic_files.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Write_Magnetic_Structure_Factor_File;

struct Row {
    int phase, h, k, l, ihkl;
    float position, ff, obs;
    int mult;
    float d;
};

// Reflections of pattern 1 (list order): two at one position merged (0.05 per cent apart),
// two at one position kept apart (0.3 per cent), one of phase 2, one too weak, one in the
// excluded region (with the zero shift), one at the upper limit.
const std::vector<Row> Rows = {
    {1, 0, 0, 0, 1, 10.0f, 100.0f, 90.0f, 2, 4.8f},    {1, 1, 0, 0, 1, 10.0005f, 100.05f, 95.0f, 2, 4.79f},
    {1, 0, 1, 0, 1, 20.0f, 100.0f, 80.0f, 4, 3.0f},    {1, 1, 1, 0, 1, 20.0f, 100.3f, 85.0f, 4, 3.0f},
    {2, 3, 3, 3, 0, 25.0f, 70.0f, 70.0f, 8, 2.5f},     {1, 0, 0, 1, 1, 30.0f, 0.0005f, 1.0f, 2, 2.4f},
    {1, 1, 0, 1, 1, 55.0f, 50.0f, 40.0f, 2, 2.0f},     {1, 2, 0, 0, 1, 119.95f, 10.0f, 12.0f, 2, 1.2f}};

struct Magnetic_Files : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 10, 4};
        Job.NPATT = 2;
        Job.Nph = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "mtest";
        Phase_Record& ph = Phase[0];
        ph.Phase_Name = "Mn magnetic phase";
        ph.Isy = 1;
        ph.Nvk = 1;
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        ph.Cell.Lengths = {4.0f, 5.0f, 6.0f};
        ph.Cell.GR = {{{1 / 16.0f, 0, 0}, {0, 1 / 25.0f, 0}, {0, 0, 1 / 36.0f}}};
        for (int t = 0; t < 2; ++t) {
            Pattern_Record& pat = Per_Pattern_Block[std::size_t(t)];
            pat.Thmin = 5.0f;
            pat.Thmax = 120.0f;
            pat.Pattern_Value[0] = 0.1f;
            pat.Nex = 1;
            pat.LowT[0] = 50.0f;
            pat.HighT[0] = 60.0f;
            pat.Numor = 7;
            pat.Sample_Temperature = 1.5f;
            pat.Phase[0].Reflection_Count = 7;
            pat.Phase[1].Reflection_Count = 1;
            for (std::size_t i = 0; i < Rows.size(); ++i) {
                const Row& r = Rows[i];
                auto& ra = Reflection_Arrays;
                ra.IREFS(std::int64_t(i), t) = Refinement_Setup::Powder_Lists::Packed_Reflection_Code(r.phase, 0, r.h, r.k, r.l);
                ra.IHKL(std::int64_t(i), t) = r.ihkl;
                ra.REFS(std::int64_t(i), 1, t) = r.position;
                ra.REFS(std::int64_t(i), 3, t) = r.d;
                ra.FF(std::int64_t(i), t) = r.ff;
                ra.BSFA(std::int64_t(i), t) = r.obs;
                ra.MLT(std::int64_t(i), t) = r.mult;
            }
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
};

TEST_F(Magnetic_Files, Reflection_File_Matches_Fortran_Table) {
    test_support::Scratch_Directory dir("magnetic_files", true);
    Write_Magnetic_Structure_Factor_File(Process_Job, 1, 1);
    EXPECT_FALSE(runtime::Is_Connected(16));
    const fs::path source = fs::path(REFINORA_TEST_DATA) / "magnetic_files" / "reflection_file.f90";
    const std::string built =
        runtime::Run_Program_To_File({"gfortran", "-o", (dir.path() / "reflection_file").string(), source.string()},
                                     (dir.path() / "gfortran.log").string());
    if (!built.empty()) GTEST_SKIP() << "gfortran could not build the expected file: " << built;
    ASSERT_EQ(runtime::Run_Program_To_File({(dir.path() / "reflection_file").string(), "expected.hkl"},
                                           (dir.path() / "run.log").string()),
              "");
    EXPECT_EQ(test_support::Read_Lines("mtest1.hkl"), test_support::Read_Lines("expected.hkl"));
    EXPECT_FALSE(fs::exists("mtest_ph1.mstf"));  // no SAVE_MAG_STRF
}

TEST_F(Magnetic_Files, Every_Entry_Excluded_Gives_RF2_Zero) {
    test_support::Scratch_Directory dir("magnetic_files_excluded", true);
    for (int t = 0; t < 2; ++t) Per_Pattern_Block[std::size_t(t)].Thmax = 5.5f;
    Phase[0].Nvk = 0;
    Write_Magnetic_Structure_Factor_File(Process_Job, 2, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("mtest1.hkl");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "       5       7    1.50 RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} =   0.00");
    EXPECT_EQ(lines[2], "   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing");
    EXPECT_EQ(lines[3], "   0   0   0    4       185.000       200.050     4.80000   Excluded from RF2");
}

TEST_F(Magnetic_Files, Mstf_Only_For_Pattern_One_Of_A_Saving_Phase) {
    test_support::Scratch_Directory dir("magnetic_files_mstf", true);
    Phase[0].Save_Mag_Strf = true;
    Phase[0].Nvk = 0;
    // Reflection (1, 1, 0) of an orthogonal cell: Mhv along b, perpendicular part without
    // the component along Q = (1/4, 1/5, 0) / |Q|.
    for (int c = 0; c < 3; ++c) Reflection_Arrays.Mhv(c, 3) = {0.0f, 0.0f};
    Reflection_Arrays.Mhv(1, 3) = {2.0f, -1.0f};
    // The other reflections of the phase have a structure factor too, but for (2, 0, 0) at
    // the upper limit, which no point reached: the cycles never formed it, and it is not listed.
    for (std::int64_t row : {0, 1, 2, 5, 6}) Reflection_Arrays.Mhv(0, row) = {0.5f, 0.25f};
    Reflection_Arrays.REFS(3, 3, 0) = float(1.0 / std::sqrt(1.0 / 16 + 1.0 / 25));
    Write_Magnetic_Structure_Factor_File(Process_Job, 2, 1);
    EXPECT_FALSE(fs::exists("mtest_ph1.mstf"));
    Write_Magnetic_Structure_Factor_File(Process_Job, 1, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("mtest_ph1.mstf");
    ASSERT_EQ(lines.size(), 5u + 6u);
    for (const std::string& line : lines) EXPECT_NE(line.substr(0, 16), "   2   0   0   0") << line;
    EXPECT_EQ(lines[3].size(), 191u);
    EXPECT_EQ(lines[4].size(), 205u);
    std::istringstream in(lines[5 + 3]);
    int h = 0, k = 0, l = 0, n = 0;
    std::vector<double> v(16);  // Q, M real and imaginary, M_perp real and imaginary, d
    in >> h >> k >> l >> n;
    for (double& x : v) in >> x;
    EXPECT_EQ(h, 1);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(n, 0);
    const double qa = 1.0 / 4, qb = 1.0 / 5, qq = qa * qa + qb * qb;
    // Moment 2 along b (in the unit-axis components b = 5): perpendicular part m - qhat (qhat.m).
    const double para = 2.0 * qb / qq;
    EXPECT_NEAR(v[9], -para * qa, 1e-4);          // MpRx, along the unit axis a
    EXPECT_NEAR(v[10], 2.0 - para * qb, 1e-4);    // MpRy
    EXPECT_NEAR(v[13], 0.5 * para * qb - 1.0, 1e-4);  // MpIy of -1 along b
    EXPECT_NEAR(v[15], 1.0 / std::sqrt(qq), 1e-5);  // d
}

// The listed components of spherical Fourier coefficients, taken back to Cartesian with the
// unit axis vectors of a monoclinic cell, give the moment written from its modulus and angles.
TEST_F(Magnetic_Files, Fourier_Coefficients_Along_The_Axes) {
    test_support::Scratch_Directory dir("magnetic_files_listing", true);
    const double a = 5.0, b = 6.0, c = 7.0, beta = 100.0 * 3.141592653589793 / 180.0;
    const double axis[3][3] = {{a, 0, 0}, {0, b, 0}, {c * std::cos(beta), 0, c * std::sin(beta)}};
    // Cartesian to fractions: the inverse of the matrix with the axes as columns.
    const double det = a * b * c * std::sin(beta);
    const double inv[3][3] = {{b * c * std::sin(beta) / det, 0, -b * c * std::cos(beta) / det},
                              {0, a * c * std::sin(beta) / det, 0},
                              {0, 0, a * b / det}};
    Phase_Record& ph = Phase[0];
    ph.Nat = 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ph.Cell.Orth_Cr_cel[std::size_t(i)][std::size_t(j)] = float(inv[i][j]);
    Per_Pattern_Block[0].Phase[0].Direct_Cell = {float(a), float(b), float(c), 90.0f, 100.0f, 90.0f};
    Atom_Record& mn = Atom[0];
    mn.Atom = "Mn1";
    mn.Param[5] = 2.5f, mn.Param[6] = 30.0f, mn.Param[7] = 60.0f;
    mn.Param[8] = 0.5f, mn.Param[9] = 120.0f, mn.Param[10] = 150.0f;
    mn.Param[11] = 0.125f;
    ASSERT_TRUE(runtime::Open(Listing_Unit, "listing.out", {runtime::Status::Replace, runtime::Access::Write}).ok());
    Refinement_Output::List_Magnetic_Fourier_Coefficients(Process_Job, 1, 1, 0);
    runtime::Close(Listing_Unit);
    const std::vector<std::string> lines = test_support::Read_Lines("listing.out");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], " => Crystallographic components of Fourier Coefficients of Magnetic Moments");
    EXPECT_EQ(lines[5].substr(0, 11), "     Mn1   ");
    std::istringstream in(lines[5].substr(11));
    double v[7];
    for (double& x : v) in >> x;
    const auto check = [&](const double* listed, double m, double phi, double theta) {
        const double d = 3.141592653589793 / 180.0;
        const double u[3] = {m * std::sin(theta * d) * std::cos(phi * d), m * std::sin(theta * d) * std::sin(phi * d),
                             m * std::cos(theta * d)};
        const double len[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            double back = 0.0;
            for (int i = 0; i < 3; ++i) back += listed[i] * axis[i][k] / len[i];
            EXPECT_NEAR(back, u[k], 2e-4) << k;
        }
    };
    check(v, 2.5, 30.0, 60.0);
    check(v + 3, 0.5, 120.0, 150.0);
    EXPECT_NEAR(v[6], 0.125, 1e-4);
}

}  // namespace
