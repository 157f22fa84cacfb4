// Size and strain direction files against closed forms computed here: an isotropic
// Lorentzian size (the Scherrer size 360 lambda / (pi^2 Y) in every direction), a simple
// anisotropic size (a quadratic-form term along c* only, so the size follows cos^2 of the
// polar angle) with its propagated sigma, and the isotropic Gaussian and Lorentzian strains of
// each pattern kind; the two-digit names of phases 10 to 16 and the normalised diagram map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/size_strain_files.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;
constexpr double Pi = std::numbers::pi;
constexpr double Lambda = 1.54056;
constexpr std::size_t Directions = 91 * 361;

double Field(const std::string& line, std::size_t first, std::size_t width) {
    return std::stod(line.substr(first, width));
}

struct Size_Strain_Files : ::testing::Test {
    test_support::Scratch_Directory dir{"output_size_strain_files", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 8;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "ssf";
        Job.Title = "Size and strain test";
        Job.Nph = 1;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Lambda1 = float(Lambda);
        Cubic(0);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
    }
    // Phase slot of a cubic cell of 4 A.
    static void Cubic(int ph) {
        Per_Pattern_Block[0].Phase[std::size_t(ph)].Direct_Cell = {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f};
        for (int s = 6; s <= 8; ++s) Slot(s, ph) = 1.0f / 16.0f;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f}, Phase[std::size_t(ph)].Cell);
    }
    static float& Slot(int s, int ph = 0) {
        return Per_Pattern_Block[0].Phase[std::size_t(ph)].Profile_Value[std::size_t(s - 1)];
    }
    // Refines slot s as parameter number with the given sigma.
    static void Refine(int s, int number, float sigma, const std::string& name) {
        auto& pp = Per_Pattern_Block[0].Phase[0];
        pp.Profile_Code[std::size_t(s - 1)] = 1.0f;
        pp.Profile_Param_Number[std::size_t(s - 1)] = number;
        Job.Codes_Decoded = true;
        Parameter_Arrays.SVALX[std::size_t(number)] = sigma;
        Parameter_Arrays.NAMPAR[std::size_t(number - 1)] = name;
    }
    // Direction line of (theta, phi) after a heading of `heading` lines.
    static const std::string& Direction_Line(const std::vector<std::string>& lines, std::size_t heading, int theta,
                                             int phi) {
        return lines[heading + std::size_t(theta * 361 + phi)];
    }
};

TEST_F(Size_Strain_Files, IsotropicLorentzianSizeIsTheScherrerSize) {
    const float y = 0.04f;
    Slot(16) = y;
    Refine(16, 2, 0.002f, "Y-size_ph1");
    Write_Size_File(Process_Job, 1, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("ssf_size_1.siz");
    ASSERT_EQ(lines.size(), 26u + Directions);
    EXPECT_EQ(lines[0], "  FILE containing size/correlation length (Angstroms) along any direction in space");
    EXPECT_EQ(lines[4], "    4.0000    4.0000    4.0000   90.0000   90.0000   90.0000");
    EXPECT_EQ(lines[7], "        Isotropic Lorentzian size parameter:   0.040000   +/-  0.002000");
    EXPECT_EQ(lines[9], "             P( 1)  :     0.000000   +/-    0.000000" + std::string(24, ' '));
    // M = GD x Orth_Cr_cel = 4 I for the 4 A cube.
    EXPECT_EQ(lines[20], "           4.000000      0.000000      0.000000");
    const double size = 360.0 * Lambda / (Pi * Pi * y);
    // A Lorentzian of width H has breadth pi H / 2; sigma(size) = size sigma(Y) / Y.
    const double sigma = size * 0.002 / y;
    for (const auto& [t, p] : {std::pair{0, 0}, {0, 360}, {45, 30}, {90, 270}}) {
        const std::string& line = Direction_Line(lines, 26, t, p);
        EXPECT_NEAR(Field(line, 0, 8), t, 1e-9);
        EXPECT_NEAR(Field(line, 8, 8), p, 1e-9);
        EXPECT_NEAR(Field(line, 16, 10), size, 0.05) << line;
        EXPECT_NEAR(Field(line, 26, 10), sigma, 0.05) << line;
        // h, k, l = 4 (Hc, Kc, Lc).
        const double lc = std::cos(t * Pi / 180);
        EXPECT_NEAR(Field(line, 52, 8), 4 * lc, 2e-3);
        EXPECT_NEAR(Field(line, 84, 9), lc, 2e-5);
    }
    // The diagram: every direction at 1/1.05 of the largest, so the centre and a point at
    // radius 0.9 are inside, a corner outside.
    ASSERT_TRUE(fs::exists("ssf_size_1.bin"));
    EXPECT_TRUE(fs::exists("ssf_size_1.vts"));
    EXPECT_TRUE(fs::exists("ssf_size_1.ggrid"));
    std::ifstream bin("ssf_size_1.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(bin)), {});
    EXPECT_EQ(bytes.substr(0, 20), "Average-Size Diagram");
    EXPECT_EQ(bytes.substr(80, 5), "04.06");
    const std::size_t n = 61 * 61 * 61;
    ASSERT_GT(bytes.size(), 4 * n);
    auto value = [&](int ix, int iy, int iz) {  // z fastest
        float v = 0.0f;
        std::memcpy(&v, bytes.data() + bytes.size() - 4 * n + 4 * std::size_t((ix * 61 + iy) * 61 + iz), 4);
        return v;
    };
    EXPECT_EQ(value(30, 30, 30), 20.0f);
    EXPECT_EQ(value(30, 30, 57), 20.0f);  // z = 0.9
    EXPECT_EQ(value(30, 30, 3), 20.0f);   // z = -0.9, the mirror
    EXPECT_EQ(value(0, 0, 0), 0.0f);
}

TEST_F(Size_Strain_Files, SizeAlongOneAxis) {
    // Str 2: the size term is fs/q (Z1 h^2 + ... ), here Z3 l^2 only, with l = 4 cos(theta).
    Phase[0].Str = 2;
    const float z3 = 0.05f;
    Slot(53) = z3;
    Refine(53, 1, 0.005f, "Size3_ph1");
    Slot(16) = 0.01f;  // Y keeps the size finite at theta = 90
    Write_Size_File(Process_Job, 1, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("ssf_size_1.siz");
    ASSERT_EQ(lines.size(), 26u + Directions);
    EXPECT_EQ(lines[11].substr(0, 44), "             P( 3)  :     0.050000   +/-    ");
    EXPECT_EQ(lines[11].substr(52), "    Size3_ph1           ");
    const double fs = Lambda * 0.036475625;
    for (int t : {0, 30, 60, 90}) {
        const double c2 = std::pow(std::cos(t * Pi / 180), 2);
        const double hl = fs * z3 * 16 * c2 + 0.01;
        const double size = 360.0 * Lambda / (Pi * Pi * hl);
        const double sigma = size * fs * 0.005 * 16 * c2 / hl;
        const std::string& line = Direction_Line(lines, 26, t, 17);
        EXPECT_NEAR(Field(line, 16, 10), size, 2e-4 * size) << line;
        EXPECT_NEAR(Field(line, 26, 10), sigma, 2e-4 * size + 1e-4) << line;
    }
}

TEST_F(Size_Strain_Files, IsotropicStrainByPatternKind) {
    struct Case {
        int uni;
        float gauss, lorentz;  // U (Sig-1) and X (Gam-1)
        double expected;       // strain along every direction
    };
    const double K0 = 1250.0 * Pi / 180.0, gauss_breadth = std::sqrt(Pi / std::log(2.0));
    const Case cases[] = {
        {0, 0.0004f, 0.0f, K0 * gauss_breadth * 0.02},
        {0, 0.0f, 0.003f, K0 * Pi * 0.003},
        {1, 0.0004f, 0.0f, 1250.0 * gauss_breadth * 2.35482 * 0.02},
        {2, 0.0004f, 0.003f, 0.0},
    };
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Uni = c.uni;
        for (float& v : Per_Pattern_Block[0].Phase[0].Profile_Value) v = 0.0f;
        for (int s = 6; s <= 8; ++s) Slot(s) = 1.0f / 16.0f;
        Slot(c.uni == 0 ? 3 : 4) = c.gauss;
        Slot(c.uni == 0 ? 15 : 47) = c.lorentz;
        Write_Strain_File(Process_Job, 1, 1);
        const std::vector<std::string> lines = test_support::Read_Lines("ssf_strain_1.str");
        ASSERT_EQ(lines.size(), 33u + Directions) << c.uni;
        EXPECT_EQ(lines[0], "  FILE containing strain along any direction in space");
        EXPECT_EQ(lines[1], "  " + std::string(51, '-'));
        for (const auto& [t, p] : {std::pair{0, 0}, {37, 200}, {90, 360}}) {
            const std::string& line = Direction_Line(lines, 33, t, p);
            EXPECT_NEAR(Field(line, 16, 10), c.expected, 2e-4 * c.expected + 1e-4) << c.uni << " " << line;
        }
    }
    std::ifstream bin("ssf_strain_1.bin", std::ios::binary);
    std::string head(21, ' ');
    bin.read(head.data(), 21);
    EXPECT_EQ(head, " Micro-Strain Diagram");
}

TEST_F(Size_Strain_Files, TwoDigitPhaseNames) {
    Job.Nph = 12;
    Cubic(11);
    Per_Pattern_Block[0].Phase[11].Profile_Value[15] = 0.05f;
    Write_Size_File(Process_Job, 12, 1);
    EXPECT_TRUE(fs::exists("ssf_size_12.siz"));
    EXPECT_TRUE(fs::exists("ssf_size_12.bin"));
    EXPECT_FALSE(fs::exists("ssf_size_1.siz"));
}

// The lower half of the diagram: a point below z = 0 takes the value of the opposite direction.
// The table holds f(u) = 0.5 + 0.6 ux uz, the same along u and -u but not under the mirror through
// z = 0, as a cross term of a monoclinic model gives it.
TEST_F(Size_Strain_Files, LowerHalfOfTheDiagramIsTheOppositeDirection) {
    Direction_Table table;
    for (int t = 0; t < Direction_Table::Thetas; ++t)
        for (int p = 0; p < Direction_Table::Phis; ++p) {
            const double th = t * Pi / 180, ph = p * Pi / 180;
            table(t, p) = float(0.5 + 0.6 * std::sin(th) * std::cos(ph) * std::cos(th));
        }
    Write_Microstructure_Diagram(Process_Job, 1, table, "diagram", "size");
    std::ifstream bin("diagram.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(bin)), {});
    const std::size_t n = 61 * 61 * 61;
    ASSERT_GT(bytes.size(), 4 * n);
    auto value = [&](int ix, int iy, int iz) {  // z fastest; coordinate (index - 30) / 30
        float v = 0.0f;
        std::memcpy(&v, bytes.data() + bytes.size() - 4 * n + 4 * std::size_t((ix * 61 + iy) * 61 + iz), 4);
        return v;
    };
    // Along (1, 0, -1)/sqrt 2 and (-1, 0, 1)/sqrt 2 f is 0.2, along (1, 0, 1)/sqrt 2 0.8: the
    // points at distance 0.71 are outside in the first two directions, inside in the third.
    EXPECT_EQ(value(45, 30, 15), 0.0f);
    EXPECT_EQ(value(15, 30, 45), 0.0f);
    EXPECT_EQ(value(45, 30, 45), 20.0f);
    EXPECT_EQ(value(15, 30, 15), 20.0f);  // (-1, 0, -1), opposite of (1, 0, 1)
    // Every point below the plane agrees with its opposite above it.
    int disagree = 0;
    for (int ix = 0; ix < 61; ++ix)
        for (int iy = 0; iy < 61; ++iy)
            for (int iz = 0; iz < 30; ++iz) disagree += value(ix, iy, iz) != value(60 - ix, 60 - iy, 60 - iz);
    EXPECT_LE(disagree, 61 * 61);  // rounding to whole degrees on the surface only
}

}  // namespace
