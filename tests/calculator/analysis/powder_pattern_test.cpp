// The simulated powder pattern against the refinement engine and cctbx: for two known
// structures (data/cctbx_powder_intensities.py) every peak of the XY file stands at the Bragg
// angle of cctbx's d-spacing and holds, integrated over its window, scale x 1e-5 x multiplicity x
// the refinement engine's Lorentz-polarisation factor x cctbx's powder |F|^2, within 1e-3. Also
// the profile routines' values, the refusal of a negative resolution width and the files'
// layout.
#include "calculator/analysis/powder_pattern.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/analysis/reflection_generation.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/lorentz_factor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Calculator;

// Kept in double so that the expected Bragg angles carry no float rounding; Set_Structure hands
// the calculator the float value.
constexpr double Wave = 1.5406;

// One reference reflection: indices, multiplicity, d-spacing and powder |F|^2, in the order in
// which Read_Reference extracts them.
struct Reference_Row {
    int h = 0, k = 0, l = 0, mult = 0;
    double d = 0, f2 = 0;
};

// Groups the reference rows by structure. A line "S NaCl" opens a block, and the rows after it go
// under "NaCl" until the next such line. A structure without rows gets no entry, so the lookup
// with at() in the peak test throws instead of comparing nothing.
std::map<std::string, std::vector<Reference_Row>> Read_Reference() {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "cctbx_powder_intensities.txt");
    std::map<std::string, std::vector<Reference_Row>> rows;
    std::string current;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (line.rfind("S ", 0) == 0) {
            current = line.substr(2);
            continue;
        }
        Reference_Row r;
        // Lines that do not yield all six fields, such as blank or text lines, are skipped.
        if (fields >> r.h >> r.k >> r.l >> r.mult >> r.d >> r.f2) rows[current].push_back(r);
    }
    return rows;
}

struct Atom_Input {
    const char* label;
    const char* type;
    std::array<float, 3> x;
    float biso;
};

// Puts a cubic structure into the shared state: cell, beam, space group and fully occupied atoms.
// Atoms are written from index 0 and atom_count is set to match, so a later call replaces the
// structure of an earlier one. The three keyword flags mark cell, group and wavelength as given.
void Set_Structure(float a, const char* symbol, const std::vector<Atom_Input>& atoms) {
    auto& C = Shared_State().CELL_AND_BEAM_DATA;
    C.PARAM = {a, a, a, 90.0f, 90.0f, 90.0f};
    C.CELL_VOLUME = 0.0f;
    C.wavelength = float(Wave);
    C.BEAM_TYPE = "x-rays";
    Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
    auto& A = Shared_State().ATOM_LIST_DATA;
    A.atom_count = int(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        A.ATOM_LABEL[i] = atoms[i].label;
        A.ATOM_TYP[i] = atoms[i].type;
        A.ATOM_COORD[i] = atoms[i].x;
        A.ATOM_BISO[i] = atoms[i].biso;
        A.ATOM_OCC_PERC[i] = 1.0f;
    }
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_CELL = K.KEYWORD_SG = K.KEYWORD_WAVE = true;
}

class Powder_Pattern : public ::testing::Test {
  protected:
    // Every group at its start-up values.
    Calculator_Test::Fresh_State state_;

    // Sets known profile and pattern values for both beams. The peak test also calls it by hand
    // for each structure, so it has to stay repeatable: the records are rebuilt from their
    // defaults, and the log unit is opened only when it is not yet connected.
    void SetUp() override {
        auto& s = Shared_State().SETTINGS_DATA;
        s.X_profile = Profile_Record{};
        s.X_profile.U = 0.0055f, s.X_profile.V = -0.0015f, s.X_profile.W = 0.0036f, s.X_profile.eta0 = 0.3f;
        s.X_Pattern = Pattern_Record{};
        s.X_Pattern.step = 0.01f, s.X_Pattern.background = 50.0f, s.X_Pattern.scale = 100.0f;
        // The neutron records are copied after the X-ray ones are filled, so they share U, V, W,
        // background and scale; only eta0 and the step differ. Copying earlier would lose the
        // shared values.
        s.N_profile = s.X_profile;
        s.N_profile.eta0 = 0.01f;
        s.N_Pattern = s.X_Pattern;
        s.N_Pattern.step = 0.025f;
        if (!runtime::Is_Connected(LOG_UNIT)) {
            ASSERT_TRUE(Calculator_Test::Open_Log_File());
        }
    }
    // GEN_HKL in a 2theta range with the pattern option; the screen text.
    std::string Run_Pattern(float lo, float hi) {
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.GEN_HKL_2THETA = true;
        K.GEN_HKL_MIN = lo, K.GEN_HKL_MAX = hi;
        K.GEN_HKL_PAT = true;
        testing::internal::CaptureStdout();
        GENERATE_HKL();
        return testing::internal::GetCapturedStdout();
    }
    Calculator_Test::Scratch_Folder folder_;
};

// Returns the (2theta, intensity) points of an XY file; header lines start with "!" and are passed
// over.
std::vector<std::pair<double, double>> Read_Xy(const std::string& name) {
    std::vector<std::pair<double, double>> points;
    for (const std::string& line : Calculator_Test::Read_Lines(name)) {
        if (line.empty() || line[0] == '!') continue;
        std::istringstream fields(line);
        double x = 0, y = 0;
        if (fields >> x >> y) points.emplace_back(x, y);
    }
    return points;
}

// The refinement engine's intensity factor of a constant-wavelength X-ray reflection on a flat
// plate without absorption, with the calculator's monochromator term.
float Refinement_Lp(double two_theta) {
    // Works on the engine's global record of the first pattern, which is reset on each call so
    // that nothing from an earlier calculation enters the factor.
    auto& pattern = Refinement_Model::Per_Pattern_Block[0];
    pattern = Refinement_Model::Pattern_Record{};
    pattern.Job = 0, pattern.Ilo = 0, pattern.Uni = 0, pattern.Cthm = 0.79f, pattern.muR = 0.0f;
    // The engine takes the sine and cosine of theta but also 2theta itself in degrees, hence the
    // halving and the conversion to radians here only.
    const double theta = two_theta / 2.0 * M_PI / 180.0;
    return Refinement_Setup::Lorentz_Polarization_Absorption_Factor(Refinement_Model::Process_Job, 1, 1, 0.0f, float(std::sin(theta)),
                                                                     float(std::cos(theta)), float(two_theta), 1);
}

TEST_F(Powder_Pattern, PeaksAndIntegratedIntensitiesAgreeWithTheRefinementEngineAndCctbx) {
    const auto reference = Read_Reference();
    struct Case {
        std::string name;
        float a;
        const char* symbol;
        std::vector<Atom_Input> atoms;
    };
    const std::vector<Case> cases = {
        {"NaCl", 5.64f, "F m -3 m", {{"Na1", "Na", {0, 0, 0}, 0.6f}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.8f}}},
        {"ZnS", 5.41f, "F -4 3 m", {{"Zn1", "Zn", {0, 0, 0}, 0.5f}, {"S1", "S", {0.25f, 0.25f, 0.25f}, 0.7f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the profile for each structure. It must come before eta0 is set to zero below,
        // because it puts eta0 back to 0.3.
        SetUp();
        // Gaussian peaks, so that the window holds the whole peak area.
        Shared_State().SETTINGS_DATA.X_profile.eta0 = 0.0f;
        Set_Structure(c.a, c.symbol, c.atoms);
        Run_Pattern(10.0f, 100.0f);
        const auto points = Read_Xy("vernadin_pat.xy");
        // 90 degrees at a step of 0.01 give 9000 points: the start of the range is a point, its
        // end is not.
        ASSERT_EQ(points.size(), 9000u);
        const auto& rows = reference.at(c.name);
        // Without this check a short reference block would let the loop below pass after comparing
        // little or nothing.
        ASSERT_GE(rows.size(), 10u);
        // Reflections of one d-spacing make one peak.
        for (std::size_t i = 0; i < rows.size();) {
            // The outer loop has no increment: the inner one advances i over all rows of the same
            // d, and always takes at least the first, so the loop ends. Rows of equal d must be
            // adjacent in the reference. In a cubic cell 3 3 3 and 5 1 1 are such a pair, both
            // with d = a/sqrt(27).
            double expected = 0;
            const double d = rows[i].d;
            // Bragg's law. For NaCl 2 0 0, d = 2.82 gives asin(1.5406 / 5.64) = 15.85 degrees, so
            // the peak is expected at 31.70.
            const double two_theta = 2.0 * std::asin(Wave / (2.0 * d)) * 180.0 / M_PI;
            for (; i < rows.size() && std::fabs(rows[i].d - d) < 1e-6; ++i)
                expected += 100.0 * 1.0e-5 * rows[i].mult * Refinement_Lp(two_theta) * rows[i].f2;
            double area = 0, moment = 0;
            // Sums the points within 0.6 degrees of the peak, less the background of 50 and times
            // the step of 0.01, both as set in SetUp. The comma keeps both sums under the
            // condition; moment / area is then the centroid of the peak.
            for (const auto& [x, y] : points)
                if (std::fabs(x - two_theta) < 0.6) area += (y - 50.0) * 0.01, moment += x * (y - 50.0) * 0.01;
            SCOPED_TRACE(two_theta);
            EXPECT_NEAR(moment / area, two_theta, 1e-3);
            EXPECT_NEAR(area / expected, 1.0, 1e-3);
        }
    }
}

TEST(Profile_Routines, LorentzPolarisationWidthsAndSizeBroadening) {
    struct Lp_Case {
        float two_theta, xray, neutron;
    };
    // The neutron values are 1 / (2 sin^2(theta) cos(theta)): at 2theta = 60 that is 1 / (2 x 0.25
    // x 0.86603) = 2.30940. The X-ray values are these times 1 + 0.79 cos^2(2theta), here 1.1975,
    // which gives 2.76551. At 90 degrees the cosine vanishes and both beams agree.
    for (const Lp_Case& c : {Lp_Case{90.0f, 1.41421f, 1.41421f}, Lp_Case{60.0f, 2.76551f, 2.30940f},
                             Lp_Case{120.0f, 1.59667f, 1.33333f}}) {
        EXPECT_NEAR(CALCUL_LP("X", c.two_theta), c.xray, 2e-5);
        EXPECT_NEAR(CALCUL_LP("N", c.two_theta), c.neutron, 2e-5);
        // Only an upper-case X is the X-ray beam.
        EXPECT_NEAR(CALCUL_LP("x", c.two_theta), c.neutron, 2e-5);
        EXPECT_NEAR(CALCUL_LP("X", c.two_theta), Refinement_Lp(c.two_theta), 1e-5 * c.xray);
    }
    float H = 0, eta = 0;
    // The Thompson-Cox-Hastings combination of Gaussian and Lorentzian widths. For 1 and 1 the
    // fifth-power sum is 11.67117, whose fifth root is 1.63464; the ratio HL / H = 0.61175 then
    // gives eta = 0.68254. The two calls after it check the pure limits: Gaussian alone gives eta
    // 0, Lorentzian alone gives eta 1.
    CALCUL_H_ETA(1.0f, 1.0f, H, eta);
    EXPECT_NEAR(H, 1.63464f, 2e-5);
    EXPECT_NEAR(eta, 0.68254f, 2e-5);
    CALCUL_H_ETA(0.7f, 0.0f, H, eta);
    EXPECT_NEAR(H, 0.7f, 1e-6);
    EXPECT_NEAR(eta, 0.0f, 1e-6);
    CALCUL_H_ETA(0.0f, 0.4f, H, eta);
    EXPECT_NEAR(H, 0.4f, 1e-6);
    EXPECT_NEAR(eta, 1.0f, 1e-5);
    float HG = 0, HL = 0;
    // The inverse step: splits H = 1 and eta = 0.5 into their two widths. Feeding these back into
    // CALCUL_H_ETA has to return the starting values.
    CALCUL_HGHL(1.0f, 0.5f, HG, HL);
    EXPECT_NEAR(HL, 0.42216f, 2e-5);
    EXPECT_NEAR(HG, 0.75334f, 2e-5);
    CALCUL_H_ETA(HG, HL, H, eta);
    EXPECT_NEAR(H, 1.0f, 1e-5);
    EXPECT_NEAR(eta, 0.5f, 1e-5);

    // Size broadening: lambda 1.5406, D = 100 A adds 0.58177 deg of Lorentzian width at 30 deg.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
    Shared_State().KEYWORD_FLAGS.PARTICLE_SIZE = 100.0f;
    float new_h = 0, new_eta = 0;
    // The last argument is 2theta, so the cosine is that of 15 degrees: 2 x 1.5406 / (pi x 100 x
    // 0.96593) radians is 0.58177 degrees. The expected result adds this to the Lorentzian part
    // only and recombines it with the unchanged Gaussian part.
    CALCUL_NEW_PROFILE(1.0f, 0.5f, new_h, new_eta, 30.0f);
    float expect_h = 0, expect_eta = 0;
    CALCUL_H_ETA(0.75334f, 0.42216f + 0.58177f, expect_h, expect_eta);
    EXPECT_NEAR(new_h, expect_h, 1e-4);
    EXPECT_NEAR(new_eta, expect_eta, 1e-4);
}

TEST_F(Powder_Pattern, FilesCarryTheirHeadersTicksAndNamedAfterTheStructureFile) {
    Set_Structure(5.64f, "F m -3 m", {{"Na1", "Na", {0, 0, 0}, 0.0f}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.0f}});
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF = true;
    Shared_State().KEYWORD_FLAGS.CIF_FILE_NAME = "data.d/nacl.cif";
    std::filesystem::create_directory("data.d");
    Run_Pattern(20.0f, 40.0f);
    // The files stand beside the structure file: a "." in the folder name does not cut the name.
    ASSERT_TRUE(std::filesystem::exists("data.d/nacl_vernadin.PRF"));
    ASSERT_TRUE(std::filesystem::exists("data.d/nacl_pat.XY"));
    const auto prf = Calculator_Test::Read_Lines("data.d/nacl_vernadin.PRF");
    // Four header lines, 20 / 0.01 = 2000 points and one tick line for each of the two
    // reflections. The assertion protects the indexing below; the exact count is checked further
    // down.
    ASSERT_GE(prf.size(), 4u + 2000u + 2u);
    EXPECT_EQ(prf[0], "Simulation of X-ray diffraction pattern. PRF file created by VERNADIN (input CIF file :"
                      "data.d/nacl.cif)");
    EXPECT_EQ(prf[1], "  1   2000     1.54060     1.54060     0.00000     0.00000     0.00000    0");
    EXPECT_EQ(prf[2], "    2    0    0");  // 111 and 200
    EXPECT_EQ(prf.size(), 4u + 2000u + 2u);
    EXPECT_NE(prf.back().find("(  2  0  0)"), std::string::npos);
    const auto xy = Calculator_Test::Read_Lines("data.d/nacl_pat.XY");
    EXPECT_EQ(xy[0], "! Simulation of X-ray diffraction pattern. XY file created by VERNADIN");
    EXPECT_EQ(xy[1], "! Input CIF file : data.d/nacl.cif");
    EXPECT_EQ(xy[2], "! Wavelength  =      1.54060 A");
    // Twelve header lines precede the data, and the first point lies far enough from the 1 1 1
    // peak near 27.4 degrees to hold the background alone.
    EXPECT_EQ(xy[12], "  " + std::string("       20.00000") + "  " + "       50.00000");
}

TEST_F(Powder_Pattern, NegativeResolutionWidthIsAnErrorAndWritesNoFile) {
    Set_Structure(5.64f, "F m -3 m", {{"Na1", "Na", {0, 0, 0}, 0.0f}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.0f}});
    // In the Caglioti form U tan^2 + V tan + W, the U and V terms nearly cancel at 2theta = 30
    // (0.00040 - 0.00040), so the squared width stays near -0.01 and has no real root.
    Shared_State().SETTINGS_DATA.X_profile.W = -0.01f;
    const std::string screen = Run_Pattern(20.0f, 40.0f);
    EXPECT_NE(screen.find("give a negative width at 2theta"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("vernadin_pat.xy"));
    EXPECT_FALSE(std::filesystem::exists("vernadin_pat.prf"));
}

TEST_F(Powder_Pattern, EmptyListGivesTheBackgroundAndNoTicks) {
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.0f;
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type empty;
    testing::internal::CaptureStdout();
    // The lower-case "n" selects the neutron settings: one degree at their step of 0.025 gives the
    // 40 points expected below, where the X-ray step would give 100.
    CREATE_DIFFRACTION_PATTERN("n", 1.0f, 10.0f, 11.0f, empty, {}, {});
    testing::internal::GetCapturedStdout();
    const auto prf = Calculator_Test::Read_Lines("vernadin_pat.prf");
    ASSERT_EQ(prf.size(), 4u + 40u);
    EXPECT_EQ(prf[2], "    0    0    0");
    EXPECT_EQ(prf[4], "     10.0000\t 50.0000\t 50.0000\t  0.0000\t 50.0000");
}

}  // namespace

namespace {

// The suite's plotter reads profile files, so it is started on the complete .prf file when it is
// configured; a plotter that cannot be started is reported and the files stay.
TEST_F(Powder_Pattern, TheConfiguredPlotterIsStartedOnTheCompleteProfileFile) {
    std::filesystem::create_directory("bin");
    Calculator_Test::Write_File("bin/curvello", "#!/bin/sh\nwc -l < \"$1\" > seen.txt\necho \"$1\" >> seen.txt\n");
    std::filesystem::permissions("bin/curvello", std::filesystem::perms::owner_all);
    struct Case {
        std::string plotter;
        bool started;
        std::string message;
    };
    const std::vector<Case> cases{{"", false, ""},
                                  {(std::filesystem::current_path() / "bin/curvello").string(), true, ""},
                                  {"bin/no-such-plotter", false, "  !! no-such-plotter cannot be started"}};
    for (const Case& c : cases) {
        // Removes the record of the previous case; otherwise the plotter that cannot start would
        // seem to have run.
        std::filesystem::remove("seen.txt");
        Set_Structure(5.64f, "F m -3 m", {{"Na1", "Na", {0, 0, 0}, 0.0f}, {"Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.0f}});
        Shared_State().SETTINGS_DATA.Curvello_exe = c.plotter;
        const std::string screen = Run_Pattern(20.0f, 40.0f);
        ASSERT_TRUE(std::filesystem::exists("vernadin_pat.prf")) << c.plotter;
        EXPECT_EQ(std::filesystem::exists("seen.txt"), c.started) << c.plotter;
        if (c.started) {
            // 2006 is 4 header lines, 2000 points and 2 ticks, so the profile file must be fully
            // written out before the plotter starts. The record is read straight after the run, so
            // the script must also have finished by then.
            EXPECT_EQ(Calculator_Test::Read_Lines("seen.txt"), (std::vector<std::string>{"2006", "vernadin_pat.prf"}));
        }
        if (!c.message.empty()) {
            EXPECT_NE(screen.find(c.message), std::string::npos) << screen;
        }
    }
}

}  // namespace
