// The visualiser's input file: keywords, defaults, cells, the detector block, the data files
// it names, and the structure factors of its reflections.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "tests/viewers/reciprocal/proc/files_test_support.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Folder;
using Halbus_Test::Take_Errors;

constexpr double Pi = 3.14159265358979323846;

// Two nickel atoms in P1, no displacement: for neutrons |F(h)|^2 is proportional to
// 1 + cos(2 pi h.x) with x the second atom's position, whatever the library's scale.
const std::string Structure =
    "Cell 4.0 5.0 6.0 90 90 90\n"
    "Spgr P 1\n"
    "Atom Ni1 Ni 0.0 0.0 0.0 0.0 1.0\n"
    "Atom Ni2 Ni 0.1 0.2 0.3 0.0 1.0\n";
const std::string Neutrons = Structure + "RADIATION neutrons\n";

double Shape(int h, int k, int l) { return 1.0 + std::cos(2.0 * Pi * (0.1 * h + 0.2 * k + 0.3 * l)); }

double Stl(int h, int k, int l) { return 0.5 * std::sqrt(h * h / 16.0 + k * k / 25.0 + l * l / 36.0); }

class InputFile : public ::testing::Test {
protected:
    void SetUp() override { Halbus_Test::Reset_State(); }
    void Read(const std::string& text) {
        Folder::Write("job.lmk", text);
        Shared_State().INPUT_FILE_NAME = "job.lmk";
        READ_INPUT_FILE();
    }
    Folder folder_;
};

TEST_F(InputFile, StructureAloneTakesTheDefaultsAndGeneratesItsList) {
    Halbus_State& state = Shared_State();
    state.DMIN = 0.3f;
    state.WAVELENGTH = 0.5f;
    state.GEOMETRY = 2;
    state.DET_DISTANCE = 7.0f;
    Read("TITLE only a structure\n" + Neutrons);
    EXPECT_FALSE(state.ERR_HALB);
    EXPECT_TRUE(Take_Errors().empty());
    EXPECT_EQ(state.TITLE, "only a structure");
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
    EXPECT_FLOAT_EQ(state.DMAX, 50.0f);
    EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);
    EXPECT_FLOAT_EQ(state.DET_DISTANCE, 0.0f);
    EXPECT_EQ(state.GEOMETRY, -1);
    EXPECT_EQ(state.N_CELLS, 1);
    EXPECT_FLOAT_EQ(state.CELLS[0].Lengths[1], 5.0f);
    for (const auto& axis : state.XYZ_LIMITS) EXPECT_EQ(axis, (std::array<float, 2>{-1.0f, 1.0f}));
    EXPECT_EQ(state.RADIATION, "neutrons");
    EXPECT_EQ(state.RADIATION_CODE, "NUC");
    EXPECT_EQ(state.HKL_OBS.NRef, 0);

    // Every reflection with d >= Dmin, 0.0001 <= sin(theta)/lambda <= 1/(2 Dmin), all of them (P1
    // has no absences): counted here from the metric, the six at d = 1 exactly (4 0 0, 0 5 0,
    // 0 0 6 and their opposites) included.
    int expected = 0;
    for (int h = -9; h <= 9; ++h)
        for (int k = -11; k <= 11; ++k)
            for (int l = -13; l <= 13; ++l)
                if (Stl(h, k, l) >= 0.0001 && Stl(h, k, l) <= 0.5) ++expected;
    ASSERT_EQ(state.HKL_CALC.NRef, expected);
    ASSERT_EQ(int(state.HKL_CALC.Ref.size()), expected);

    // Calculated values are |F|^2 with the shape of the two-atom structure.
    const auto* reference = &state.HKL_CALC.Ref[0];
    for (const auto& r : state.HKL_CALC.Ref)
        if (r.Hkl == LTMD::Vec3<int>{1, 0, 0}) reference = &r;
    ASSERT_EQ(reference->Hkl, (LTMD::Vec3<int>{1, 0, 0}));
    const double scale = reference->F_Calc / Shape(1, 0, 0);
    ASSERT_GT(scale, 0.0);
    for (const auto& r : state.HKL_CALC.Ref) {
        EXPECT_NEAR(r.Stl, Stl(r.Hkl[0], r.Hkl[1], r.Hkl[2]), 1e-5);
        EXPECT_NEAR(r.F_Calc, scale * Shape(r.Hkl[0], r.Hkl[1], r.Hkl[2]), 2e-3 * scale)
            << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
    }
}

// The list generated from a structure ends at D_MIN, as the planes do: cctbx's counts of the
// reflections of the 4 x 5 x 6 cell in P 1 with d >= D_MIN (miller.build_set, both hands; limits
// on which no reflection lies), and none below D_MIN.
TEST_F(InputFile, TheGeneratedListHoldsTheReflectionsDownToDMin) {
    const struct {
        const char* d_min;
        int cctbx;
    } cases[] = {{"0.99", 502}, {"0.7", 1476}, {"1.01", 476}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d_min);
        Halbus_Test::Reset_State();
        Read(Neutrons + "D_MIN " + c.d_min + "\n");
        const Halbus_State& state = Shared_State();
        ASSERT_FALSE(state.ERR_HALB);
        EXPECT_EQ(state.HKL_CALC.NRef, c.cctbx);
        const double d_min = std::stod(c.d_min);
        for (const auto& r : state.HKL_CALC.Ref) EXPECT_GE(0.5 / r.Stl, d_min * (1.0 - 1e-6));
    }
}

// Cells and minimum d-spacings whose generated list would hold millions of reflections: the
// list is counted before it is made and refused with the count and the limit, without the
// memory the list would take (a cell of 4 x 5 x 63333 angstrom asked for
// 2.35 GB in one request).
TEST_F(InputFile, GeneratedListsBeyondTheLimitAreRefusedBeforeTheyAreMade) {
    struct Case {
        double a, b, c;  // an orthogonal cell
        const char* dmin;
    };
    const Case cases[] = {{4, 5, 63333, "1"}, {10, 10, 10, "0.05"}, {150, 150, 150, "1"}, {4, 5, 6, "0.0000001"}};
    const std::regex refusal("The cell and D_MIN give about ([0-9]+) reflections, more than the limit of 2000000: no "
                             "list is generated\\. Please increase the minimum d-spacing\\.");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + " " + c.dmin);
        Halbus_Test::Reset_State();
        const auto start = std::chrono::steady_clock::now();
        Read("Cell " + std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c) +
             " 90 90 90\nSpgr P 1\nAtom Ni1 Ni 0 0 0 0 1\nRADIATION neutrons\nD_MIN " + c.dmin + "\n");
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  test_support::Runaway_Seconds);
        EXPECT_TRUE(Shared_State().ERR_HALB);
        const std::vector<std::string> errors = Take_Errors();
        ASSERT_EQ(errors.size(), 1u);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(errors[0], m, refusal)) << errors[0];
        // The lattice points of the sphere of radius 1 / D_MIN, the largest |h| of the list:
        // the count given is at least that many (an upper estimate) and not far above it.
        const double radius = 1.0 / std::stod(c.dmin);
        const double points = 4.0 * Pi / 3.0 * radius * radius * radius * c.a * c.b * c.c;
        const double count = std::stod(m[1]);
        EXPECT_GE(count, std::min(points, 2147483647.0));
        EXPECT_LE(count, 1.06 * points);
        EXPECT_EQ(Shared_State().HKL_CALC.NRef, 0);
        EXPECT_TRUE(Shared_State().HKL_CALC.Ref.empty());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss / 1024, 400) << "megabytes at the peak";
}

TEST_F(InputFile, ReflectionFileGetsSquaredStructureFactorsInTheGeneratedListsUnit) {
    Halbus_State& state = Shared_State();
    Read(Neutrons);
    float generated_100 = 0.0f;
    for (const auto& r : state.HKL_CALC.Ref)
        if (r.Hkl == LTMD::Vec3<int>{1, 0, 0}) generated_100 = r.F_Calc;
    ASSERT_GT(generated_100, 0.0f);

    Folder::Write("obs.hkl", "1 0 0 10.0 1.0\n 2 1 -1 20.5 2.5\n0 3 4 7.0 0.7\n");
    Read(Neutrons + "HKLFIL obs.hkl\n");
    ASSERT_FALSE(state.ERR_HALB);
    ASSERT_EQ(state.HKL_OBS.NRef, 3);
    EXPECT_EQ(state.HKL_CALC.NRef, 0);
    const std::array<LTMD::Vec3<int>, 3> hkl{{{1, 0, 0}, {2, 1, -1}, {0, 3, 4}}};
    const std::array<float, 3> fobs{10.0f, 20.5f, 7.0f}, sigma{1.0f, 2.5f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        const auto& r = state.HKL_OBS.Ref[std::size_t(i)];
        EXPECT_EQ(r.Hkl, hkl[std::size_t(i)]);
        EXPECT_FLOAT_EQ(r.F_Obs, fobs[std::size_t(i)]);
        EXPECT_FLOAT_EQ(r.Sigma_F_Obs, sigma[std::size_t(i)]);
        EXPECT_NEAR(r.Stl, Stl(r.Hkl[0], r.Hkl[1], r.Hkl[2]), 1e-5);
        // One unit for both: the file's (1 0 0) equals the generated one.
        EXPECT_NEAR(r.F_Calc, generated_100 * Shape(r.Hkl[0], r.Hkl[1], r.Hkl[2]) / Shape(1, 0, 0),
                    2e-3 * generated_100);
    }
}

// A data file is named whole, however long its path: one of 120 characters was cut to 80 and
// "not found". Names with and without a comment after them.
TEST_F(InputFile, ALongPathToTheReflectionFileIsTakenWhole) {
    Halbus_State& state = Shared_State();
    const std::string folder = "reflections_of_a_job_with_a_rather_long_folder_name/and_a_second_level_below_it_too";
    std::filesystem::create_directories(folder);
    const std::string name = folder + "/nickel_observed_reflections.hkl";
    ASSERT_GT(name.size(), 100u);
    Folder::Write(name, "1 0 0 10.0 1.0\n 2 1 -1 20.5 2.5\n");
    for (const std::string& line : {"HKLFIL " + name + "\n", "HKLFIL   " + name + "   ! observed\n"}) {
        SCOPED_TRACE(line);
        Read(Neutrons + line);
        EXPECT_TRUE(Take_Errors().empty());
        ASSERT_FALSE(state.ERR_HALB);
        EXPECT_EQ(state.HKL_FILE_NAME, name);
        EXPECT_EQ(state.HKL_OBS.NRef, 2);
    }
}

// Blank lines of a reflection file, at its end (an editor's last empty line, blanks, a Windows
// line end) or between reflections, are no records: the file keeps its two reflections, and its
// last reflection line, not the empty line after it, decides that they get calculated values.
// Oxygen alone at (0.1, 0.2, 0.3) of P m m m, neutrons: F = 8 b cos(2 pi h x) cos(2 pi k y)
// cos(2 pi l z), b = 0.5803e-12 cm.
TEST_F(InputFile, BlankLinesOfAReflectionFileAreNoRecords) {
    Halbus_State& state = Shared_State();
    const std::string oxygen = "CELL 4 5 6 90 90 90\nSPGR P m m m\nATOM O O 0.1 0.2 0.3\nRADIATION Neutrons\nHKLFIL b.hkl\n";
    const auto hand = [](int h, int k, int l) {
        const double f = 8.0 * 0.5803 * std::cos(2 * Pi * 0.1 * h) * std::cos(2 * Pi * 0.2 * k) * std::cos(2 * Pi * 0.3 * l);
        return f * f;
    };
    const std::string a = "1 0 0 10.5 0.5", b = "-2 1 3 20 0.7";
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"no blank line", a + "\n" + b + "\n"},
        {"one empty last line", a + "\n" + b + "\n\n"},
        {"a last line of blanks and a tab", a + "\n" + b + "\n   \t \n"},
        {"several empty last lines, no final line end", a + "\n" + b + "\n\n\n  "},
        {"Windows line ends with an empty last line", a + "\r\n" + b + "\r\n\r\n"},
        {"blank lines before and between", "\n  \n" + a + "\n\n" + b + "\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        Halbus_Test::Reset_State();
        Folder::Write("b.hkl", file.text);
        Read(oxygen);
        ASSERT_FALSE(state.ERR_HALB);
        EXPECT_TRUE(Take_Errors().empty());
        ASSERT_EQ(state.HKL_OBS.NRef, 2);
        ASSERT_EQ(state.HKL_OBS.Ref.size(), 2u);
        EXPECT_EQ(state.HKL_CALC.NRef, 0) << "the file's values, not a generated list";
        EXPECT_EQ(state.HKL_OBS.Ref[0].Hkl, (LTMD::Vec3<int>{1, 0, 0}));
        EXPECT_EQ(state.HKL_OBS.Ref[1].Hkl, (LTMD::Vec3<int>{-2, 1, 3}));
        EXPECT_FLOAT_EQ(state.HKL_OBS.Ref[1].F_Obs, 20.0f);
        EXPECT_NEAR(state.HKL_OBS.Ref[0].F_Calc, hand(1, 0, 0), 2e-3 * hand(1, 0, 0));
        EXPECT_NEAR(state.HKL_OBS.Ref[1].F_Calc, hand(-2, 1, 3), 2e-3 * hand(-2, 1, 3));
    }
    // A file of blank lines only holds no reflection: refused as an empty one is.
    Halbus_Test::Reset_State();
    Folder::Write("b.hkl", "\n   \n\t\n");
    Read(oxygen);
    EXPECT_TRUE(state.ERR_HALB);
    EXPECT_EQ(Take_Errors(), (std::vector<std::string>{"No lines could be read for b.hkl"}));
}

TEST_F(InputFile, ReflectionFileRecordsByTheirCountOfNumbers) {
    Halbus_State& state = Shared_State();
    // Five, six and one number; the last line decides: with atoms, a last line of other than
    // five numbers keeps the file's values and generates the calculated list.
    Folder::Write("obs.hkl", "1 2 3 40.0 4.0\n2 0 0 50.0 45.0 5.0\nrubbish\n");
    Read(Structure + "HKLFIL obs.hkl\n");
    ASSERT_FALSE(state.ERR_HALB);
    ASSERT_EQ(state.HKL_OBS.NRef, 3);
    const auto& a = state.HKL_OBS.Ref[0];
    const auto& b = state.HKL_OBS.Ref[1];
    const auto& c = state.HKL_OBS.Ref[2];
    EXPECT_EQ(a.Hkl, (LTMD::Vec3<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(a.F_Obs, 40.0f);
    EXPECT_FLOAT_EQ(a.F_Calc, 0.0f);
    EXPECT_FLOAT_EQ(a.Sigma_F_Obs, 4.0f);
    EXPECT_EQ(b.Hkl, (LTMD::Vec3<int>{2, 0, 0}));
    EXPECT_FLOAT_EQ(b.F_Obs, 50.0f);
    EXPECT_FLOAT_EQ(b.F_Calc, 45.0f);
    EXPECT_FLOAT_EQ(b.Sigma_F_Obs, 5.0f);
    EXPECT_NEAR(b.Stl, Stl(2, 0, 0), 1e-6);
    EXPECT_EQ(c.Hkl, (LTMD::Vec3<int>{0, 0, 0}));
    EXPECT_FLOAT_EQ(c.F_Obs + c.F_Calc + c.Sigma_F_Obs + c.Stl, 0.0f);
    EXPECT_GT(state.HKL_CALC.NRef, 0);

    // A line of four numbers takes no values but its sin(theta)/lambda.
    Folder::Write("obs.hkl", "1 1 1 3.0\n");
    Read("Cell 4.0 5.0 6.0 90 90 90\nSpgr P 1\nHKLFIL obs.hkl\n");
    ASSERT_EQ(state.HKL_OBS.NRef, 1);
    EXPECT_EQ(state.HKL_OBS.Ref[0].Hkl, (LTMD::Vec3<int>{0, 0, 0}));
    EXPECT_NEAR(state.HKL_OBS.Ref[0].Stl, Stl(1, 1, 1), 1e-6);
    EXPECT_EQ(state.HKL_CALC.NRef, 0);  // no atoms: nothing is calculated
}

TEST_F(InputFile, ListsOfAnEarlierFileDoNotStayWithANewOne) {
    Halbus_State& state = Shared_State();
    Folder::Write("obs.hkl", "1 0 0 10.0 1.0\n");
    Read(Structure + "HKLFIL obs.hkl\n");
    ASSERT_EQ(state.HKL_OBS.NRef, 1);
    Read("Cell 3 3 3 90 90 90\nSpgr P 1\n");
    EXPECT_FALSE(state.ERR_HALB);
    EXPECT_EQ(state.HKL_OBS.NRef, 0);
    EXPECT_EQ(state.HKL_CALC.NRef, 0);
}

struct Keyword_Case {
    const char* what;
    std::string lines;                         // added after the structure
    const char* error;                         // the message, or nullptr
    std::function<void()> check;
};

TEST_F(InputFile, KeywordsAndTheirErrors) {
    Halbus_State& state = Shared_State();
    const std::vector<Keyword_Case> cases{
        {"D_MIN sets the limits", "D_MIN 0.5\n", nullptr,
         [&state] {
             EXPECT_FLOAT_EQ(state.DMIN, 0.5f);
             for (const auto& axis : state.XYZ_LIMITS) EXPECT_EQ(axis, (std::array<float, 2>{-2.0f, 2.0f}));
         }},
        {"DMIN without D_MIN", "dmin 0.8\n", nullptr, [&state] { EXPECT_FLOAT_EQ(state.DMIN, 0.8f); }},
        {"D_MIN before DMIN", "DMIN 0.8\nD_MIN 0.6\n", nullptr, [&state] { EXPECT_FLOAT_EQ(state.DMIN, 0.6f); }},
        {"a zero D_MIN", "D_MIN 0\n", "The minimum d-spacing must be a positive number", [] {}},
        {"WAVE with two numbers", "WAVE 1.1 1.2\n", "Error reading the Wavelength", [] {}},
        {"LAMBDA takes the first", "LAMBDA 0.71 0.72\n", nullptr, [&state] { EXPECT_FLOAT_EQ(state.WAVELENGTH, 0.71f); }},
        {"WAVE before LAMBDA", "LAMBDA 0.5\nWave 1.2\n", nullptr, [&state] { EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.2f); }},
        {"WAVELENGTH is WAVE", "WAVELENGTH 0.9 ! Angstrom\n", nullptr, [&state] { EXPECT_FLOAT_EQ(state.WAVELENGTH, 0.9f); }},
        {"a word holding WAVE is no keyword", "WAVEFORM 0.2\nMICROWAVE 0.3\n", nullptr,
         [&state] { EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f); }},
        {"DETSAMP and DIFGEOM", "DETSAMP 120.5\nDIFGEOM 2.7\n", nullptr,
         [&state] {
             EXPECT_FLOAT_EQ(state.DET_DISTANCE, 120.5f);
             EXPECT_EQ(state.GEOMETRY, 2);
         }},
        {"DETSAMP with two numbers", "DETSAMP 1 2\n", "Error reading the Distance between Detector and Sample", [] {}},
        {"DIFGEOM with none", "DIFGEOM four\n", "Error reading the Diffractometer Geometry", [] {}},
        {"electrons", "radiation ELECTRONS\n", nullptr,
         [&state] {
             EXPECT_EQ(state.RADIATION, "electrons");
             EXPECT_EQ(state.RADIATION_CODE, "ELE");
         }},
        {"no radiation is X-rays", "", nullptr,
         [&state] {
             EXPECT_EQ(state.RADIATION, "");
             EXPECT_EQ(state.RADIATION_CODE, "XRA");
         }},
        {"a title naming a cell is no CELL line", "TITLE a cell 1 2 3\n", nullptr,
         [&state] {
             EXPECT_EQ(state.TITLE, "a cell 1 2 3");
             EXPECT_EQ(state.N_CELLS, 1);
         }},
        {"second and third cells, a fourth never read", "CELL 3 4 5 90 100 90\nCELL 7 7 7 60 60 60\nCELL 1 2\n",
         nullptr,
         [&state] {
             EXPECT_EQ(state.N_CELLS, 3);
             EXPECT_FLOAT_EQ(state.CELLS[1].Lengths[2], 5.0f);
             EXPECT_FLOAT_EQ(state.CELLS[1].Angles[1], 100.0f);
             EXPECT_FLOAT_EQ(state.CELLS[2].Angles[0], 60.0f);
             EXPECT_GT(state.CELLS[2].Volume, 0.0f);
         }},
        {"a cell with uncertainties", "CELL 3.1(1) 4 5 90 90 120(2)\n", nullptr,
         [&state] {
             EXPECT_EQ(state.N_CELLS, 2);
             EXPECT_FLOAT_EQ(state.CELLS[1].Angles[2], 120.0f);
         }},
        {"a CELL line of five numbers", "CELL 3 4 5 90 90\n", "The number of items for defining the Cell Parameters is wrong",
         [] {}},
        {"a CELL line that makes no cell", "CELL 3 -4 5 90 90 90\n", " Bad cell parameters", [] {}},
        {"a CELL line without numbers ends the search", "CELL\nCELL 3 4 5 90 90 90\n", nullptr,
         [&state] { EXPECT_EQ(state.N_CELLS, 1); }},
    };
    for (const Keyword_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Halbus_Test::Reset_State();
        Read(Structure + c.lines);
        const auto errors = Take_Errors();
        if (c.error) {
            EXPECT_TRUE(state.ERR_HALB);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
        } else {
            EXPECT_FALSE(state.ERR_HALB);
            EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
            c.check();
        }
    }
}

TEST_F(InputFile, DetectorBlock) {
    Halbus_State& state = Shared_State();
    auto& psd = LTMD_Diffractometer_Angles::Area_Detector_Values;
    psd = {};
    Read(Structure + "psd_data\n");
    EXPECT_EQ(state.PSD_INSTRUMENT_NAME, "P13");
    EXPECT_FLOAT_EQ(psd.Distance, 764.0f);
    EXPECT_FLOAT_EQ(psd.Horizontal_Spacing, 2.5f);
    EXPECT_FLOAT_EQ(psd.Vertical_Spacing, 1.5625f);
    EXPECT_EQ(psd.Horizontal_Count, 640);
    EXPECT_EQ(psd.Vertical_Count, 256);
    EXPECT_EQ(psd.Detector_Type, 3);
    EXPECT_FLOAT_EQ(psd.X_Offset + psd.Y_Offset + psd.Z_Offset, 0.0f);

    Read(Structure + "  PSD_DATA\n! comment\nName_Inst  D19-Banana-Long\nNH_NV_PIXELS 320 120\npixel_mm_hv 1.5 2.0\n");
    EXPECT_EQ(state.PSD_INSTRUMENT_NAME, "D19-Banana-L");
    EXPECT_EQ(psd.Horizontal_Count, 320);
    EXPECT_EQ(psd.Vertical_Count, 120);
    EXPECT_FLOAT_EQ(psd.Horizontal_Spacing, 1.5f);
    EXPECT_FLOAT_EQ(psd.Vertical_Spacing, 2.0f);

    Read(Structure + "psd_data\nnh_nv_pixels many\npixel_mm_hv x y\n");
    EXPECT_EQ(psd.Horizontal_Count, 640);
    EXPECT_EQ(psd.Vertical_Count, 256);
    EXPECT_FLOAT_EQ(psd.Horizontal_Spacing, 2.5f);
    EXPECT_FALSE(state.ERR_HALB);
}

TEST_F(InputFile, StructureReadInPartIsToldAndTheKeywordsStillRead) {
    Halbus_State& state = Shared_State();
    Read("Cell 4 5 6 90 90 90\nSpgr Q 9 9\nAtom Ni1 Ni 0 0 0 0 1\nD_MIN 0.5\nCELL 3 3 3 90 90 90\n");
    EXPECT_FALSE(state.ERR_HALB);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Warning);
    EXPECT_NE(LTMD_Messages::Recorded_Boxes[0].text.find("Space Group"), std::string::npos);
    EXPECT_FLOAT_EQ(state.DMIN, 0.5f);
    EXPECT_EQ(state.N_CELLS, 2);
    EXPECT_FLOAT_EQ(state.CELLS[0].Lengths[2], 6.0f);
}

TEST_F(InputFile, NoFileName) {
    Halbus_State& state = Shared_State();
    state.INPUT_FILE_NAME = "  ";
    READ_INPUT_FILE();
    EXPECT_TRUE(state.ERR_HALB);
    EXPECT_TRUE(Take_Errors().empty());
    state.INPUT_FILE_NAME = "absent.lmk";
    READ_INPUT_FILE();
    EXPECT_TRUE(state.ERR_HALB);
    EXPECT_EQ(Take_Errors(), std::vector<std::string>{"The file absent.lmk does not exist"});

    state.DMIN = 0.25f;
    state.WAVELENGTH = 0.5f;
    Read("");
    EXPECT_FALSE(state.ERR_HALB);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
    EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);
    EXPECT_EQ(state.N_CELLS, 0);
    EXPECT_EQ(state.HKL_CALC.NRef, 0);
}

}  // namespace
