// The GEN_HKL command: its mandatory inputs, the five range measures, a reversed range, the plain
// listing in ascending sin(theta)/lambda with its PM2K fragment, the three structure-factor table
// layouts with their fragment values, and the screen switch put back on every way out.
#include "calculator/analysis/reflection_generation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& piece) {
    for (const auto& l : lines)
        if (l.find(piece) != std::string::npos) return true;
    return false;
}

class Generate_Hkl : public ::testing::Test {
  protected:
    // Every group at its start-up values.
    Calculator_Test::Fresh_State state_;

    void SetUp() override {
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void Cubic(float a, const char* symbol, float wave) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {a, a, a, 90.0f, 90.0f, 90.0f};
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        if (wave > 0.0f) {
            Shared_State().CELL_AND_BEAM_DATA.wavelength = wave;
            Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        }
    }
    void NaCl_Atoms() {
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = 2;
        A.ATOM_LABEL[0] = "Na1", A.ATOM_TYP[0] = "Na", A.ATOM_COORD[0] = {0, 0, 0}, A.ATOM_OCC_PERC[0] = 1.0f;
        A.ATOM_LABEL[1] = "Cl1", A.ATOM_TYP[1] = "Cl", A.ATOM_COORD[1] = {0.5f, 0.5f, 0.5f}, A.ATOM_OCC_PERC[1] = 1.0f;
    }
    std::vector<std::string> Run() {
        testing::internal::CaptureStdout();
        GENERATE_HKL();
        return Lines(testing::internal::GetCapturedStdout());
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Generate_Hkl, MandatoryInputsAreTestedInOrder) {
    struct Case {
        bool sg, cell, wave;
        const char* message;
    };
    const Case cases[] = {
        {false, false, false, " SPGR parameter (space group) is a mandatory parameter for this calculation !"},
        {true, false, false, " CELL parameters (in A) are mandatory parameters for this calculation !"},
        {true, true, false, " WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = c.sg, Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell, Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = c.wave;
        Shared_State().KEYWORD_FLAGS.GEN_HKL_THETA = true, Shared_State().KEYWORD_FLAGS.GEN_HKL_MAX = 25.0f, Shared_State().KEYWORD_FLAGS.GEN_HKL_OUT = true;
        const auto lines = Run();
        EXPECT_TRUE(Has(lines, c.message));
        EXPECT_FALSE(Has(lines, "Nb of reflections"));
        EXPECT_FALSE(Has(lines, "mandatory parameter") && !Has(lines, c.message));
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ON_SCREEN);
    }
}

TEST_F(Generate_Hkl, RangeMeasuresAgreeAndAReversedRangeGivesTheSameList) {
    Cubic(5.0f, "P m -3 m", 1.0f);
    auto count = [&](bool stl, bool q, bool d, bool tth, bool th, float lo, float hi) {
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.GEN_HKL_STL = stl, K.GEN_HKL_Q = q, K.GEN_HKL_D = d, K.GEN_HKL_2THETA = tth, K.GEN_HKL_THETA = th;
        K.GEN_HKL_MIN = lo, K.GEN_HKL_MAX = hi;
        for (const auto& l : Run())
            if (l.find("Nb of reflections") != std::string::npos) return std::stoi(l.substr(l.rfind(':') + 1));
        return -1;
    };
    const int n = count(true, false, false, false, false, 0.1f, 0.45f);
    ASSERT_GT(n, 10);
    EXPECT_EQ(count(false, true, false, false, false, 0.1f * 12.566371f, 0.45f * 12.566371f), n);
    EXPECT_EQ(count(false, false, true, false, false, 0.5f / 0.45f, 5.0f), n);
    // sin(theta)/lambda 0.45 with lambda 1 is theta = asin(0.45).
    EXPECT_EQ(count(false, false, false, false, true, 5.7391704f, 26.743683f), n);
    EXPECT_EQ(count(false, false, false, true, false, 11.478341f, 53.487366f), n);
    EXPECT_EQ(count(true, false, false, false, false, 0.45f, 0.1f), n);
    // The count line shows the limits as entered.
    Shared_State().KEYWORD_FLAGS.GEN_HKL_STL = false, Shared_State().KEYWORD_FLAGS.GEN_HKL_2THETA = true;
    Shared_State().KEYWORD_FLAGS.GEN_HKL_MIN = 10.0f, Shared_State().KEYWORD_FLAGS.GEN_HKL_MAX = 120.0f;
    EXPECT_TRUE(Has(Run(), "   Nb of reflections in the   10.00 -  120.00 2Theta (deg.) range: "));
}

// A thin shell holds more reflections than its volume says: 110 of a 3.905 A cubic cell between
// sin(theta)/lambda 0.18078 and 0.18133 (an estimate of 0 reflections), and 12 Friedel pairs of
// P 1 in a 3 A cubic cell between 0.37208 and 0.37682 (an estimate of 4). The list holds every
// one, counted here over the index box (cubic metric, no absences; one of each set of
// equivalents: sorted |h|,|k|,|l| in P m -3 m, a Friedel pair in P 1).
TEST_F(Generate_Hkl, ThinShellsListEveryReflection) {
    struct Case {
        float a;
        const char* group;
        float smin, smax;
    };
    for (const Case c : {Case{3.905f, "P m -3 m", 0.18078f, 0.18133f}, Case{3.0f, "P 1", 0.37208f, 0.37682f},
                         Case{3.0f, "P 1", 0.2299f, 0.2386f}}) {
        SCOPED_TRACE(c.group);
        Cubic(c.a, c.group, 1.0f);
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.GEN_HKL_STL = true, K.GEN_HKL_MIN = c.smin, K.GEN_HKL_MAX = c.smax;
        const bool cubic = std::string(c.group) == "P m -3 m";
        std::set<std::array<int, 3>> sets;
        for (int h = -6; h <= 6; ++h)
            for (int k = -6; k <= 6; ++k)
                for (int l = -6; l <= 6; ++l) {
                    const double s = 0.5 * std::sqrt(double(h * h + k * k + l * l)) / c.a;
                    if (s < c.smin || s > c.smax) continue;
                    std::array<int, 3> key = {std::abs(h), std::abs(k), std::abs(l)};
                    if (cubic) std::sort(key.begin(), key.end());
                    else key = std::max(std::array<int, 3>{h, k, l}, std::array<int, 3>{-h, -k, -l});
                    sets.insert(key);
                }
        ASSERT_FALSE(sets.empty());
        int n = -1;
        for (const auto& l : Run())
            if (l.find("Nb of reflections") != std::string::npos) n = std::stoi(l.substr(l.rfind(':') + 1));
        EXPECT_EQ(n, int(sets.size()));
    }
}

TEST_F(Generate_Hkl, PlainListingAscendsAndWritesTheFragment) {
    Cubic(5.0f, "P 2 3", 1.25f);
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.GEN_HKL_2THETA = true, K.GEN_HKL_MIN = 0.0f, K.GEN_HKL_MAX = 60.0f, K.GEN_HKL_OUT = true, K.GEN_HKL_PM2K = true;
    const auto lines = Run();
    ASSERT_TRUE(Has(lines, "   num    h   k   l     m           STL      Q(A-1)        d(A)   2theta(deg)."));
    std::vector<float> stl;
    for (const auto& l : lines) {
        std::istringstream f(l);
        int i = 0, h = 0, k = 0, m = 0, n = 0;
        float s = 0;
        if (l.size() > 40 && (f >> i >> h >> k >> m >> n >> s)) stl.push_back(s);
    }
    ASSERT_GT(stl.size(), 3u);
    EXPECT_TRUE(std::is_sorted(stl.begin(), stl.end()));
    const auto fragment = Calculator_Test::Read_Lines("PM2K_hkl.inp");
    const std::vector<std::string> head = {"// Part of input file for PM2K ",
                                           "",
                                           "// add spectral components",
                                           "addWavelength(  0.12500000, 1)",
                                           "",
                                           "// define cell parameters",
                                           "par aCub   0.50000000         /* unit cell parameters in nm */",
                                           "addPhase(aCub, aCub, aCub, 90, 90, 90, \"P23\")",
                                           "",
                                           "// reflections list for PM2K",
                                           "addPeak(   1,   0,   0, int_1   1000. min 0.)"};
    ASSERT_GT(fragment.size(), head.size());
    // The file keeps its trailing blank on the first line only as far as lines are trimmed.
    EXPECT_EQ(fragment[0].substr(0, 30), head[0].substr(0, 30));
    for (std::size_t i = 1; i < head.size(); ++i) EXPECT_EQ(fragment[i], head[i]) << i;
    EXPECT_EQ(fragment.back(), "");
    EXPECT_TRUE(Has(lines, " ... PM2K_hkl.inp file has been created"));
}

// The plain listing of a large cell keeps d whole (150 A and 150/sqrt(2) = 106.06602 A in a
// 150 A cubic cell, no asterisks), and a range reaching beyond the limiting sphere (lambda s
// above 1, s above 0.64910 for 1.5406 A) marks those rows "--" instead of 2theta = 180: every
// other row has 2 asin(lambda s), and one line counts the marked ones.
TEST_F(Generate_Hkl, PlainListingKeepsLargeSpacingsAndMarksRowsBeyondTheSphere) {
    struct Row {
        int h = 0, k = 0, l = 0;
        float s = 0, d = 0;
        std::string angle;
    };
    const auto rows = [](const std::vector<std::string>& lines) {
        std::vector<Row> found;
        for (const auto& l : lines) {
            std::istringstream f(l);
            int i = 0, m = 0;
            Row r;
            float q = 0;
            if (l.size() > 60 && (f >> i >> r.h >> r.k >> r.l >> m >> r.s >> q >> r.d >> r.angle)) found.push_back(r);
        }
        return found;
    };
    auto& K = Shared_State().KEYWORD_FLAGS;
    Cubic(150.0f, "P 1", 1.5406f);
    K.GEN_HKL_STL = true, K.GEN_HKL_MIN = 0.001f, K.GEN_HKL_MAX = 0.005f, K.GEN_HKL_OUT = true;
    auto lines = Run();
    std::vector<Row> listed = rows(lines);
    ASSERT_EQ(listed.size(), 9u);  // 3 of (100) and 6 of (110), each with its Friedel mate
    for (const std::string& l : lines) EXPECT_EQ(l.find("****"), std::string::npos) << l;
    EXPECT_TRUE(Has(lines, "   150.00000"));
    EXPECT_TRUE(Has(lines, "   106.06602"));

    Cubic(5.0f, "P 1", 1.5406f);
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 0.0f;  // the volume of the new cell, as CELL gives it
    K.GEN_HKL_MIN = 0.60f, K.GEN_HKL_MAX = 0.69f;
    lines = Run();
    listed = rows(lines);
    int beyond = 0, inside = 0;
    for (const Row& r : listed) {
        const double s = std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l)) / 10.0;  // |h| / (2a)
        EXPECT_NEAR(r.d, 0.5 / s, 0.00001);
        if (s * 1.5406 > 1.0) {
            ++beyond;
            EXPECT_EQ(r.angle, "--") << s;
        } else {
            ++inside;
            EXPECT_NEAR(std::stof(r.angle), 2.0 * std::asin(s * 1.5406) * 180.0 / 3.14159265358979, 0.002) << s;
        }
    }
    ASSERT_GT(inside, 0);
    ASSERT_GT(beyond, 0);
    EXPECT_TRUE(Has(lines, "   > " + std::to_string(beyond) +
                               " reflections lie beyond the limiting sphere (lambda x sin(theta)/lambda above 1)"));
    EXPECT_FALSE(Has(lines, "180.000"));
}

TEST_F(Generate_Hkl, StructureFactorTableLayoutsAndFragmentValues) {
    Cubic(5.64f, "F m -3 m", 1.5406f);
    NaCl_Atoms();
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.GEN_HKL_2THETA = true, K.GEN_HKL_MIN = 10.0f, K.GEN_HKL_MAX = 80.0f, K.GEN_HKL_OUT = true, K.GEN_HKL_PM2K = true;
    auto lines = Run();
    EXPECT_TRUE(Has(lines, "         Phase        F-Real        F-Imag           Lp         |Fc|^2       I/Imax"));
    EXPECT_TRUE(Has(lines, "100.000"));
    auto fragment = Calculator_Test::Read_Lines("PM2K_hkl.inp");
    EXPECT_TRUE(Has(fragment, "addPeak(   2,   0,   0, int_2      1000.00 min 0.)"));

    // Electrons: no Lp, no intensities, the fragment values are the fixed tail.
    Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "electrons";
    lines = Run();
    EXPECT_TRUE(Has(lines, "         Phase        F-Real        F-Imag        |Fc|^2"));
    EXPECT_FALSE(Has(lines, "I/Imax"));
    fragment = Calculator_Test::Read_Lines("PM2K_hkl.inp");
    EXPECT_TRUE(Has(fragment, "addPeak(   2,   0,   0, int_2   1000. min 0.)"));
    // A pattern asked for with electrons has no intensity to show: it is refused, said, and
    // counted against the job; the table is still given.
    K.GEN_HKL_PAT = true;
    const int refused = Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS;
    lines = Run();
    EXPECT_TRUE(Has(lines, "|Fc|^2"));
    EXPECT_TRUE(Has(lines, ">> No powder pattern for an electron beam: pattern intensities are computed for X-rays"));
    EXPECT_FALSE(Has(lines, "pattern has been created"));
    EXPECT_FALSE(std::filesystem::exists("vernadin_pat.xy"));
    EXPECT_FALSE(std::filesystem::exists("vernadin_pat.prf"));
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS, refused + 1);
    K.GEN_HKL_PAT = false;

    // Another range measure: no angle column.
    Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "x-rays";
    K.GEN_HKL_2THETA = false, K.GEN_HKL_STL = true, K.GEN_HKL_MIN = 0.1f, K.GEN_HKL_MAX = 0.3f;
    lines = Run();
    EXPECT_TRUE(Has(lines, "           H   K   L   Mult     SinTh/Lda          dspc          |Fc|         Phase"
                           "        F-Real        F-Imag        |Fc|^2"));
}

// Anisotropic atoms: the structure factors take their isotropic Beq, which one line says,
// once; the scattering-data report leaves no scratch file behind.
TEST_F(Generate_Hkl, AnisotropicAtomsAreSaidOnceToBeTakenIsotropic) {
    Cubic(5.64f, "F m -3 m", 1.5406f);
    NaCl_Atoms();
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.GEN_HKL_2THETA = true, K.GEN_HKL_MIN = 10.0f, K.GEN_HKL_MAX = 80.0f, K.GEN_HKL_OUT = true;
    const std::string note = " anisotropic displacement parameters: the structure factors use the isotropic Beq values.";
    auto lines = Run();
    EXPECT_FALSE(Has(lines, note));
    Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[0] = {0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f};
    Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[1] = {0.02f, 0.02f, 0.02f, 0.0f, 0.0f, 0.0f};
    lines = Run();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(note) != l.npos; }), 1);
    EXPECT_TRUE(Has(lines, "     > 2 atoms have" + note));
    EXPECT_FALSE(std::filesystem::exists("sfac.txt"));
}

TEST_F(Generate_Hkl, QuietStructureFileRouteRestoresTheScreenSwitch) {
    Cubic(5.64f, "F m -3 m", 1.5406f);
    Shared_State().SETTINGS_DATA.create_PAT_PRF = true;
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.GEN_HKL_2THETA = true, K.GEN_HKL_MIN = 10.0f, K.GEN_HKL_MAX = 11.0f, K.GEN_HKL_OUT = true;
    const auto lines = Run();
    EXPECT_TRUE(Has(lines, "     ... generation of hkl reflexions ..."));
    EXPECT_FALSE(Has(lines, "Nb of reflections"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ON_SCREEN);
}

// The multiplicities of the plain listing against cctbx's powder multiplicities (Friedel mates
// counted) of data/powder_multiplicities.txt (scripts/make_powder_multiplicities.py): the same
// values reflection for reflection, so that they add up to every allowed reflection of the
// range, in acentric groups as in centric ones.
TEST_F(Generate_Hkl, PlainListingMultiplicitiesCountFriedelMatesAsCctbx) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/powder_multiplicities.txt");
    ASSERT_TRUE(in);
    std::string line;
    int groups = 0;
    while (std::getline(in, line)) {
        std::vector<std::string> part;
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, ';');) part.push_back(f);
        ASSERT_EQ(part.size(), 4u) << line;
        const std::string symbol = part[0];
        SCOPED_TRACE(symbol);
        std::istringstream cell(part[1]);
        auto& P = Shared_State().CELL_AND_BEAM_DATA.PARAM;
        for (float& v : P) cell >> v;
        Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 0.0f;
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.KEYWORD_CELL = K.KEYWORD_SG = true;
        K.GEN_HKL_STL = true, K.GEN_HKL_MIN = 0.05f, K.GEN_HKL_MAX = 0.45f, K.GEN_HKL_OUT = true;
        std::vector<int> expected;
        std::istringstream values(part[3]);
        for (int m = 0; values >> m;) expected.push_back(m);
        std::vector<int> listed;
        for (const auto& l : Run()) {
            std::istringstream f(l);
            int i = 0, h = 0, k = 0, q = 0, m = 0;
            float s = 0;
            if (l.size() > 40 && (f >> i >> h >> k >> q >> m >> s)) listed.push_back(m);
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
        ++groups;
    }
    EXPECT_GT(groups, 0);
}

}  // namespace

namespace {

// The PM2K fragment declares the cell its group setting needs, and its addPeak indices are
// those of that cell: a group on rhombohedral axes is written on the obverse hexagonal axes
// (cell from cctbx's change of basis to the reference setting: a = 5, alpha = 70 gives
// a = 5.73576, c = 11.2385), a monoclinic group with its angle in the place of its unique
// axis. Every addPeak reflection has, in the fragment's cell, the d of its listing row.
TEST_F(Generate_Hkl, FragmentCellCarriesTheListedSpacings) {
    struct Case {
        const char* symbol;
        std::array<float, 6> cell;
        std::array<float, 6> fragment_cell;  // as cctbx gives the cell of the fragment's setting
        const char* phase;
    };
    const Case cases[] = {
        {"R -3 m:R", {5, 5, 5, 70, 70, 70}, {5.73576f, 5.73576f, 11.2385f, 90, 90, 120},
         "addPhase(aHexa, aHexa, cHexa, 90, 90, 120, \"R-3m\")"},
        {"R -3 m", {5.73576f, 5.73576f, 11.2385f, 90, 90, 120}, {5.73576f, 5.73576f, 11.2385f, 90, 90, 120},
         "addPhase(aHexa, aHexa, cHexa, 90, 90, 120, \"R-3m\")"},
        {"P 1 1 21/n", {7, 8, 9, 90, 90, 105}, {7, 8, 9, 90, 90, 105},
         "addPhase(aMonocl, bMonocl, cMonocl, 90, 90, gammaMonocl, \"P1121/n\")"},
        {"P 1 21/c 1", {7, 8, 9, 90, 105, 90}, {7, 8, 9, 90, 105, 90},
         "addPhase(aMonocl, bMonocl, cMonocl, 90, betaMonocl, 90, \"P121/c1\")"},
        {"P 21/b 1 1", {7, 8, 9, 105, 90, 90}, {7, 8, 9, 105, 90, 90},
         "addPhase(aMonocl, bMonocl, cMonocl, alphaMonocl, 90, 90, \"P21/b11\")"},
    };
    // d of h in a cell, from the inverse of its metric.
    const auto spacing = [](const std::array<double, 6>& p, const std::array<int, 3>& h) {
        const double r = 3.14159265358979323846 / 180.0;
        const double G[3][3] = {{p[0] * p[0], p[0] * p[1] * std::cos(p[5] * r), p[0] * p[2] * std::cos(p[4] * r)},
                                {p[0] * p[1] * std::cos(p[5] * r), p[1] * p[1], p[1] * p[2] * std::cos(p[3] * r)},
                                {p[0] * p[2] * std::cos(p[4] * r), p[1] * p[2] * std::cos(p[3] * r), p[2] * p[2]}};
        double C[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                C[i][j] = G[(i + 1) % 3][(j + 1) % 3] * G[(i + 2) % 3][(j + 2) % 3] -
                          G[(i + 1) % 3][(j + 2) % 3] * G[(i + 2) % 3][(j + 1) % 3];
        const double det = G[0][0] * C[0][0] + G[0][1] * C[0][1] + G[0][2] * C[0][2];
        double q = 0.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) q += h[std::size_t(i)] * C[i][j] * h[std::size_t(j)] / det;
        return 1.0 / std::sqrt(q);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        Cubic(5.0f, c.symbol, 1.5406f);
        Shared_State().CELL_AND_BEAM_DATA.PARAM = c.cell;
        Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 0.0f;  // the volume of the new cell, as CELL gives it
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.GEN_HKL_2THETA = true, K.GEN_HKL_MIN = 10.0f, K.GEN_HKL_MAX = 45.0f, K.GEN_HKL_OUT = true, K.GEN_HKL_PM2K = true;
        const auto lines = Run();
        std::vector<double> listed_d;
        for (const auto& l : lines) {
            std::istringstream f(l);
            int i = 0, h = 0, k = 0, m = 0, n = 0;
            double s = 0, q = 0, d = 0;
            if (l.size() > 60 && (f >> i >> h >> k >> m >> n >> s >> q >> d)) listed_d.push_back(d);
        }
        const auto fragment = Calculator_Test::Read_Lines("PM2K_hkl.inp");
        // The fragment's cell: the par values (lengths in nm) put in the places of the phase.
        std::vector<std::pair<std::string, double>> pars;
        std::string phase;
        std::vector<std::array<int, 3>> peaks;
        for (const std::string& line : fragment) {
            std::istringstream f(line);
            std::string word, name;
            double value = 0;
            if (line.rfind("par ", 0) == 0 && (f >> word >> name >> value)) pars.emplace_back(name, value);
            if (line.rfind("addPhase(", 0) == 0) phase = line;
            std::array<int, 3> h{};
            if (std::sscanf(line.c_str(), "addPeak(%d,%d,%d,", &h[0], &h[1], &h[2]) == 3) peaks.push_back(h);
        }
        EXPECT_EQ(phase, c.phase);
        std::array<double, 6> cell{};
        std::istringstream places(phase.substr(9));
        for (double& p : cell) {
            std::string place;
            std::getline(places, place, ',');
            place.erase(0, place.find_first_not_of(' '));
            p = std::atof(place.c_str());
            for (const auto& [name, value] : pars)
                if (name == place) p = &p - cell.data() < 3 ? 10.0 * value : value;
        }
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], c.fragment_cell[i], 1e-4) << i;
        ASSERT_GT(peaks.size(), 5u);
        ASSERT_EQ(peaks.size(), listed_d.size());
        for (std::size_t i = 0; i < peaks.size(); ++i)
            EXPECT_NEAR(spacing(cell, peaks[i]), listed_d[i], 2e-5 * listed_d[i])
                << peaks[i][0] << " " << peaks[i][1] << " " << peaks[i][2];
    }
}

}  // namespace
