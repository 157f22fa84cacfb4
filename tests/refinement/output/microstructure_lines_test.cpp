// Reflection lines of the microstructure file against closed forms computed here: the
// Scherrer size of a purely Lorentzian size width, the maximum strain of a purely Gaussian
// strain width (both independent of the angle), the Lorentzian integral breadth, the
// resolution-limited line and the satellite indices; and the averages they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/microstructure_file.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;
constexpr double Pi = std::numbers::pi;
constexpr double Lambda = 1.54056;
constexpr int Heading_Lines = 51;

// A line's fixed field: columns [first, first + width).
double Field(const std::string& line, std::size_t first, std::size_t width) {
    return std::stod(line.substr(first, width));
}

struct Microstructure_Lines : ::testing::Test {
    test_support::Scratch_Directory dir{"output_microstructure_lines", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 8;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "mil";
        Job.Nph = 1;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Res = 1;
        p.Uni = 0;
        p.Npr = 7;
        p.Lambda1 = float(Lambda);
        // No width parameter but those a test sets; a cubic cell of 4 A: A = B = C = 1/16.
        p.Phase[0].Profile_Value.fill(0.0f);
        for (int s = 6; s <= 8; ++s) Slot(s) = 1.0f / 16.0f;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
    }
    static float& Slot(int s) { return Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(s - 1)]; }
    // Reflection u at 2theta with observed and instrumental widths.
    static Final_Reflection Reflection(int u, int h, float two_theta, float hgo, float hgi, float hlo, float hli) {
        auto& a = Reflection_Arrays;
        const double d = Lambda / (2.0 * std::sin(two_theta * Pi / 360.0));
        a.REFS(u - 1, 0, 0) = 0.1f;
        a.REFS(u - 1, 1, 0) = two_theta;
        a.REFS(u - 1, 3, 0) = float(d);
        a.GAM(u - 1, 0) = 0.5f;
        a.HALFG(u - 1, 0) = hgo;
        a.GGI(u - 1, 0) = hgi * hgi;
        a.HALFL(u - 1, 0) = hlo;
        a.CCI(u - 1, 0) = hli;
        Final_Reflection r;
        r.u = u;
        r.h = h;
        r.Hr = {float(h), 0.0f, 0.0f};
        r.Icalc = 123.4f;
        r.Iobs = 120.5f;
        return r;
    }
    // The phase's file with the given reflections; the lines after the heading.
    static std::vector<std::string> Lines(const std::vector<Final_Reflection>& refs, Microstructure_Sums& sums,
                                          std::vector<int>* no_size = nullptr) {
        Begin_Microstructure_File(Process_Job, 1, 1, sums);
        for (const Final_Reflection& r : refs) {
            const int before = sums.Size_Count;
            Add_Reflection_Microstructure(Process_Job, 1, 1, r, sums);
            if (no_size) no_size->push_back(sums.Size_Count == before ? 1 : 0);
        }
        End_Microstructure_File(Process_Job, 1, 1, sums);
        std::vector<std::string> all = test_support::Read_Lines("mil1.mic");
        EXPECT_GE(all.size(), std::size_t(Heading_Lines));
        return std::vector<std::string>(all.begin() + Heading_Lines, all.end());
    }
};

TEST_F(Microstructure_Lines, LorentzianSizeIsTheScherrerSize) {
    const float y = 0.05f;
    Slot(16) = y;  // Y
    Microstructure_Sums sums;
    // HG^2 exactly 0 is not resolution limited.
    const std::vector<std::string> lines =
        Lines({Reflection(1, 1, 40.0f, 0.08f, 0.08f, 0.06f, 0.02f), Reflection(2, 2, 100.0f, 0.1f, 0.1f, 0.09f, 0.03f)},
              sums);
    // Scherrer with the Lorentzian integral breadth (pi/2) Y / cos(theta) in radians.
    const double size = 360.0 * Lambda / (Pi * Pi * y);
    ASSERT_GE(lines.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        const std::string& line = lines[std::size_t(j)];
        ASSERT_EQ(line.size(), 184u) << line;
        const double two_theta = j == 0 ? 40.0 : 100.0, hl = j == 0 ? 0.04 : 0.06;
        const double c = std::cos(two_theta * Pi / 360.0);
        EXPECT_NEAR(Field(line, 90, 10), size, 0.02) << line;
        EXPECT_NEAR(Field(line, 100, 10), 0.0, 1e-9);  // no strain parameter
        // betaL: (pi/2) HL in radians times cos(theta)/lambda, x 1000; betaG 0; beta = betaL.
        EXPECT_NEAR(Field(line, 60, 10), Pi / 2 * hl * Pi / 180 * c / Lambda * 1000, 1e-4);
        EXPECT_NEAR(Field(line, 50, 10), 0.0, 1e-4);
        EXPECT_NEAR(Field(line, 70, 10), Field(line, 60, 10), 1e-4);
        EXPECT_EQ(line.substr(110, 20), "     " + std::to_string(j + 1) + "     0     0  ");
        EXPECT_NEAR(Field(line, 130, 8), two_theta, 1e-4);
        EXPECT_NEAR(Field(line, 154, 10), 123.4, 1e-2);
    }
    EXPECT_EQ(sums.Size_Count, 2);
    EXPECT_EQ(sums.Strain_Count, 0);
    // The summary: the mean size with no anisotropy, and no strain.
    ASSERT_EQ(lines.size(), 2u + 2u + 5u);
    EXPECT_EQ(lines[3].substr(0, 63), "  Average apparent size   and standard deviation (anisotropy): ");
    EXPECT_NEAR(Field(lines[3], 63, 9), size, 0.02);
    EXPECT_EQ(lines[5], "  Average apparent strain cannot be calculated! ");
}

TEST_F(Microstructure_Lines, GaussianStrainIsAngleIndependent) {
    const float u = 0.01f;
    Slot(3) = u;  // U
    Microstructure_Sums sums;
    std::vector<int> no_size;
    const std::vector<std::string> lines =
        Lines({Reflection(1, 1, 30.0f, 0.12f, 0.1f, 0.03f, 0.03f), Reflection(2, 3, 120.0f, 0.3f, 0.1f, 0.05f, 0.04f)},
              sums, &no_size);
    // Max strain = 1/2 beta d with beta the Gaussian integral breadth sqrt(pi/ln2)/2 tan(theta)
    // sqrt(U) (radians) times cos(theta)/lambda: tan, cos and d cancel.
    const double strain = std::sqrt(Pi / std::log(2.0)) * std::sqrt(double(u)) * Pi / 180.0 / 8.0 * 1.0e4;
    ASSERT_GE(lines.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(Field(lines[std::size_t(j)], 90, 10), 99999.0, 1e-6);  // no size broadening
        EXPECT_NEAR(Field(lines[std::size_t(j)], 100, 10), strain, 2e-3);
    }
    EXPECT_EQ(no_size, (std::vector<int>{1, 1}));
    EXPECT_EQ(sums.Strain_Count, 2);
    EXPECT_NEAR(sums.Strain_Sum, 2 * strain, 4e-3);
    EXPECT_EQ(lines[3], "  Average apparent size cannot be calculated (no size broadening)! ");
}

// The K-alpha2 row of a reflection lies where lambda2 puts it: its strain breadth with its own
// wavelength gives the strain of the K-alpha1 row (with lambda1 it came out lambda2/lambda1
// larger and an isotropic model showed an anisotropy), and its size, whose widths the profile
// gives both wavelengths alike, is that of the K-alpha1 row too. The observed breadths (betaL)
// take the row's wavelength.
TEST_F(Microstructure_Lines, SecondWavelengthRowsTakeTheirOwnWavelength) {
    const double lambda2 = 1.54439;
    Per_Pattern_Block[0].Lambda2 = float(lambda2);
    Slot(3) = 0.01f;   // U
    Slot(16) = 0.05f;  // Y
    const double d = Lambda / (2.0 * std::sin(30.0 * Pi / 180.0));
    const float two_theta2 = float(2.0 * std::asin(lambda2 / (2.0 * d)) * 180.0 / Pi);
    Final_Reflection first = Reflection(1, 1, 60.0f, 0.12f, 0.1f, 0.08f, 0.03f);
    Final_Reflection second = Reflection(2, 1, two_theta2, 0.12f, 0.1f, 0.08f, 0.03f);
    Reflection_Arrays.REFS(1, 3, 0) = float(d);
    first.Code = 1;
    second.Code = 2;
    Microstructure_Sums sums;
    const std::vector<std::string> lines = Lines({first, second}, sums);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(Field(lines[1], 90, 10), Field(lines[0], 90, 10), 0.02) << lines[0] << "\n" << lines[1];
    EXPECT_NEAR(Field(lines[1], 100, 10), Field(lines[0], 100, 10), 2e-4) << lines[0] << "\n" << lines[1];
    const double strain = std::sqrt(Pi / std::log(2.0)) * std::sqrt(0.01) * Pi / 180.0 / 8.0 * 1.0e4;
    EXPECT_NEAR(Field(lines[1], 100, 10), strain, 2e-3);
    const double c2 = std::cos(double(two_theta2) * Pi / 360.0);
    EXPECT_NEAR(Field(lines[1], 60, 10), Pi / 2 * 0.05 * Pi / 180 * c2 / lambda2 * 1000, 1e-4);  // betaL
    EXPECT_EQ(sums.Strain_Count, 2);
    EXPECT_NEAR(sums.Strain_Sum2 / 2 - std::pow(sums.Strain_Sum / 2, 2), 0.0, 1e-4);  // no anisotropy
}

TEST_F(Microstructure_Lines, ResolutionLimitedAndSatellite) {
    Slot(16) = 0.05f;
    Slot(3) = 0.01f;
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    Final_Reflection limited = Reflection(1, 2, 50.0f, 0.1f, 0.11f, 0.05f, 0.02f);  // HG^2 < 0
    limited.Ivk = 1;
    Final_Reflection narrow = Reflection(2, 1, 60.0f, 0.2f, 0.1f, 0.01f, 0.02f);  // HL < 0
    Final_Reflection satellite = Reflection(3, 1, 70.0f, 0.2f, 0.1f, 0.05f, 0.02f);
    satellite.Ivk = 1;
    satellite.Hr = {1.5f, 0.0f, 0.25f};
    Microstructure_Sums sums;
    const std::vector<std::string> lines = Lines({limited, narrow, satellite}, sums);
    ASSERT_GE(lines.size(), 3u);
    // (7F8.4,3I6,I6,A): s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk.
    const double s = 2.0 * std::sin(25.0 * Pi / 180.0) / Lambda;
    char expected[200];
    std::snprintf(expected, sizeof expected, "%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%6d%6d%6d%6d <- Resolution limited", s,
                  0.1, 0.11, 0.05, 0.02, 0.1 * 0.1 - 0.11 * 0.11, 0.03, 2, 0, 0, 1);
    EXPECT_EQ(lines[0], expected);
    EXPECT_NE(lines[1].find("  0.0300 -0.0100     1     0     0     0 <- Resolution limited"), std::string::npos) << lines[1];
    // A satellite writes h + k as reals with two decimals.
    EXPECT_EQ(lines[2].substr(110, 18), "  1.50  0.00  0.25");
    EXPECT_EQ(sums.Size_Count, 1);
    EXPECT_EQ(sums.Strain_Count, 1);
}

}  // namespace
