// The PowderCELL and CaRIne exports of the current structure (their names, their lines to the
// column, a .CEL file read back by the .CEL reader) and the pattern request of a structure file.
#include "calculator/cif/cel_ace_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/readers/powdercell_reader.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;

struct Atom {
    const char* type;
    float x, y, z, occ;
};

class CelAceExport : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        KEYWORD_FLAGS = Keyword_Flags{};
        COMMAND_LINE_FLAGS = Command_Line_Flags{};
        ACTIONS = Keyword_Actions{};
        Set_Cell({5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f}, 227);
        Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}, {"O", -0.03217f, 0.25f, 0.5f, 0.5f}});
    }
    void TearDown() override { ACTIONS = Keyword_Actions{}; }
    static void Set_Cell(std::array<float, 6> cell, int it_number) {
        CELL_AND_BEAM_DATA.PARAM = cell;
        SYMMETRY_DATA.SPG.IT_Number = it_number;
    }
    static void Set_Atoms(const std::vector<Atom>& atoms) {
        auto& A = ATOM_LIST_DATA;
        A.atom_count = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            A.ATOM_LABEL[i] = std::string(atoms[i].type) + std::to_string(i + 1);
            A.ATOM_TYP[i] = atoms[i].type;
            A.ATOM_COORD[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
            A.ATOM_OCC_PERC[i] = atoms[i].occ;
        }
    }
    static void Read_Cif(const std::string& name) {
        KEYWORD_FLAGS.KEYWORD_READ_CIF = true;
        KEYWORD_FLAGS.CIF_FILE_NAME = name;
    }
};

TEST_F(CelAceExport, CelFileHoldsCellAtomsAndGroupToTheColumn) {
    Read_Cif("si.cif");
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(KEYWORD_FLAGS.CEL_FILE_NAME, "si_cif.CEL");
    EXPECT_EQ(Read_File("si_cif.CEL"),
              "CELL     5.4309    5.4309    5.4309   90.0000   90.0000   90.0000\n"
              "natom    2\n"
              "Si   14   0.12500   0.12500   0.12500   1.00000\n"
              "O     8  -0.03217   0.25000   0.50000   0.50000\n"
              "rgnr 227\n");
    EXPECT_NE(screen.find("\n     >> si_cif.CEL file has been created.\n"), std::string::npos) << screen;
}

TEST_F(CelAceExport, CelFileReadsBackAsTheSameStructure) {
    Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}, {"Cl", 0.0f, 0.5f, 0.25f, 0.5f}, {"Fe", 0.1f, 0.2f, 0.3f, 1.0f}});
    Read_Cif("si.cif");
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    auto& A = ATOM_LIST_DATA;
    A = Atom_List_Data{};
    CELL_AND_BEAM_DATA.PARAM = {};
    SYMMETRY_DATA.SPG.IT_Number = 0;
    READ_CEL_INPUT_FILE("si_cif.CEL");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f}));
    EXPECT_EQ(SYMMETRY_DATA.SPG.IT_Number, 227);
    ASSERT_EQ(A.atom_count, 3);
    const std::vector<std::string> types = {"SI", "CL", "FE"};
    const std::vector<std::array<float, 3>> xyz = {{0.125f, 0.125f, 0.125f}, {0.0f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.3f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(A.ATOM_TYP[i], types[i]);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(A.ATOM_COORD[i][j], xyz[i][j]);
    }
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[1], 0.5f);
}

TEST_F(CelAceExport, CelAtomCountLineOnlyForTwoAtomsOrMore) {
    Read_Cif("x.cif");
    struct Case {
        std::vector<Atom> atoms;
        std::vector<std::string> lines;
    };
    const std::string cell = "CELL     5.4309    5.4309    5.4309   90.0000   90.0000   90.0000";
    const std::vector<Case> cases = {
        {{}, {cell, "rgnr 227"}},
        {{{"Si", 0.125f, 0.125f, 0.125f, 1.0f}}, {cell, "Si   14   0.12500   0.12500   0.12500   1.00000", "rgnr 227"}},
    };
    for (const Case& c : cases) {
        Set_Atoms(c.atoms);
        testing::internal::CaptureStdout();
        CREATE_CEL_FROM_CIF();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Read_Lines("x_cif.CEL"), c.lines) << c.atoms.size();
    }
}

TEST_F(CelAceExport, CelAtomicNumbersOfSymbolsIonsAndUnknownTypes) {
    Read_Cif("x.cif");
    Set_Atoms({{"C", 0, 0, 0, 1}, {"cl", 0, 0, 0, 1}, {"Fe3+", 0, 0, 0, 1}, {"O2-", 0, 0, 0, 1},
               {"D", 0, 0, 0, 1}, {"Q1", 0, 0, 0, 1}});
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = Read_Lines("x_cif.CEL");
    ASSERT_EQ(lines.size(), 9u);
    // deuterium has the atomic number of hydrogen in the element table
    const std::vector<std::string> starts = {"C     6", "cl   17", "Fe   26", "O2    8", "D     1", "Q1    0"};
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(lines[i + 2].substr(0, 7), starts[i]);
    EXPECT_NE(screen.find("\"Q1\" names no element; atomic number 0 written."), std::string::npos) << screen;
}

TEST_F(CelAceExport, NumbersTooWideBecomeAsterisks) {
    Read_Cif("x.cif");
    Set_Cell({1.0e10f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, 1);
    Set_Atoms({{"Si", 12345.0f, 0.0f, 0.0f, 1.0f}});
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    CREATE_ACE_FROM_CIF();
    testing::internal::GetCapturedStdout();
    const std::vector<std::string> cel = Read_Lines("x_cif.CEL");
    EXPECT_EQ(cel[0].substr(0, 15), "CELL **********");
    EXPECT_EQ(cel[1].substr(0, 17), "Si   14**********");
    const std::vector<std::string> ace = Read_Lines("x_cif.ACE");
    EXPECT_EQ(ace[11], "a=" + std::string(15, '*') + "\tb=5.00000\tc=5.00000");
    EXPECT_EQ(ace[20], "Si\t0+\t********\t0.00000\t0.00000\t1\t1.00");
}

TEST_F(CelAceExport, OutputNamesComeFromTheFirstStructureFileKind) {
    struct Case {
        bool cif, ins, rcf;
        std::string cif_name, ins_name, rcf_name, cel, ace;
    };
    const std::vector<Case> cases = {
        // a CIF and later a SHELX file: the CIF names the exports
        {true, true, false, "first.cif", "later.res", "", "first_cif.CEL", "first_cif.ACE"},
        {false, true, true, "", "y.res", "z.rcf", "y_ins.CEL", "y_ins.ACE"},
        {false, false, true, "", "", "sub/z.rcf", "sub/z_rcf.CEL", "sub/z_rcf.ACE"},
        {true, false, false, "struct", "", "", "struct_cif.CEL", "struct_cif.ACE"},
        // dots in a folder: only the last component's extension goes
        {true, false, false, "data.v2/my.x.cif", "", "", "data.v2/my.x_cif.CEL", "data.v2/my.x_cif.ACE"},
        {true, false, false, "data.v2/plain", "", "", "data.v2/plain_cif.CEL", "data.v2/plain_cif.ACE"},
    };
    std::filesystem::create_directories("sub");
    std::filesystem::create_directories("data.v2");
    for (const Case& c : cases) {
        KEYWORD_FLAGS = Keyword_Flags{};
        auto& K = KEYWORD_FLAGS;
        K.KEYWORD_READ_CIF = c.cif, K.KEYWORD_READ_INS = c.ins, K.KEYWORD_READ_RCF = c.rcf;
        K.CIF_FILE_NAME = c.cif_name, K.INS_FILE_NAME = c.ins_name, K.RCF_FILE_NAME = c.rcf_name;
        testing::internal::CaptureStdout();
        CREATE_CEL_FROM_CIF();
        CREATE_ACE_FROM_CIF();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(K.CEL_FILE_NAME, c.cel);
        EXPECT_EQ(K.ACE_FILE_NAME, c.ace);
        EXPECT_TRUE(std::filesystem::exists(c.cel)) << c.cel;
        EXPECT_TRUE(std::filesystem::exists(c.ace)) << c.ace;
    }
}

TEST_F(CelAceExport, NoStructureFileWritesNothing) {
    for (void (*writer)() : {CREATE_CEL_FROM_CIF, CREATE_ACE_FROM_CIF}) {
        testing::internal::CaptureStdout();
        writer();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "   \n   ! A CIF file has to be read first !\n   \n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(CelAceExport, AFileThatCannotBeCreatedIsReported) {
    Read_Cif("missing_folder/x.cif");
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    CREATE_ACE_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("  !! missing_folder/x_cif.CEL cannot be created."), std::string::npos) << screen;
    EXPECT_NE(screen.find("  !! missing_folder/x_cif.ACE cannot be created."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("has been created"), std::string::npos) << screen;
}

TEST_F(CelAceExport, AceFileIsTheCarineCellStandardLayout) {
    Read_Cif("si.cif");
    testing::internal::CaptureStdout();
    CREATE_ACE_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(KEYWORD_FLAGS.ACE_FILE_NAME, "si_cif.ACE");
    // Latin-1 bytes for i diaeresis, A ring and the degree sign.
    EXPECT_EQ(Read_File("si_cif.ACE"),
              "CaRIne Crystallography 3.0\n"
              "Cell Standard ASCII File=si_cif.ACE\n"
              "File Version Number=1\n"
              "\n"
              "Colors Refered to: Mendel\xEF" "ev Table\n"
              "\n"
              "----------------------\n"
              "Cell Definition\n"
              "----------------------\n"
              "\n"
              "Cell Parameters(\xC5 and \xB0)\n"
              "a=5.43090\tb=5.43090\tc=5.43090\n"
              "alpha=90.00000\tbeta=90.00000\tgamma=90.00000\n"
              "\n"
              "System=CEL\n"
              "Space Group Number=227\n"
              "Only Non Equivalent Positions are listed\n"
              "Number of positions in Cell=2\n"
              "\n"
              "Atom\tOxi.\tX\tY\tZ\tR(\xC5)\tOcc.\n"
              "Si\t0+\t0.12500\t0.12500\t0.12500\t1\t1.00\n"
              "O\t0+\t-0.03217\t0.25000\t0.50000\t1\t0.50\n");
    EXPECT_NE(screen.find("\n     >> si_cif.ACE file has been created.\n"), std::string::npos) << screen;
}

TEST_F(CelAceExport, AceRhombohedralGroupsNameTheirAxes) {
    struct Case {
        std::array<float, 6> cell;
        int it_number;
        std::string line;  // line 17, or the line that follows when there is none
    };
    const std::vector<Case> cases = {
        {{4.76f, 4.76f, 12.99f, 90.0f, 90.0f, 120.0f}, 166, "Hexagonal description"},
        {{5.12f, 5.12f, 5.12f, 55.3f, 55.3f, 55.3f}, 166, "Trigonal description"},
        {{4.76f, 4.76f, 12.99f, 90.0f, 90.0f, 120.0f}, 148, "Hexagonal description"},
        {{4.76f, 4.76f, 12.99f, 90.0f, 90.0f, 120.0f}, 165, "Only Non Equivalent Positions are listed"},
        {{5.0f, 6.0f, 7.0f, 90.0f, 101.0f, 90.0f}, 14, "Only Non Equivalent Positions are listed"},
        {{5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 0, "Only Non Equivalent Positions are listed"},
    };
    Read_Cif("r.cif");
    for (const Case& c : cases) {
        Set_Cell(c.cell, c.it_number);
        testing::internal::CaptureStdout();
        CREATE_ACE_FROM_CIF();
        testing::internal::GetCapturedStdout();
        const std::vector<std::string> lines = Read_Lines("r_cif.ACE");
        ASSERT_GT(lines.size(), 16u);
        EXPECT_EQ(lines[15], "Space Group Number=" + std::to_string(c.it_number));
        EXPECT_EQ(lines[16], c.line) << c.it_number;
    }
}

std::vector<std::string> Calls;
Keyword_Flags Seen_Flags;
float Seen_Wave = 0.0f;
std::string Seen_Beam;

TEST_F(CelAceExport, PatternRequestSetsTheGenerationStateOfTheBeam) {
    struct Case {
        std::string beam;
        float min, max;
    };
    // start-up settings: 0 to 120 degrees for X-rays, 0 to 140 for neutrons
    const std::vector<Case> cases = {{"neutrons", 0.0f, 140.0f}, {"x-rays", 0.0f, 120.0f}, {"Neutrons", 0.0f, 120.0f}};
    ACTIONS.GENERATE_HKL = [] {
        Calls.push_back("GENERATE_HKL");
        Seen_Flags = KEYWORD_FLAGS;
        Seen_Wave = CELL_AND_BEAM_DATA.wavelength;
        Seen_Beam = CELL_AND_BEAM_DATA.BEAM_TYPE;
    };
    for (const Case& c : cases) {
        Calls.clear();
        KEYWORD_FLAGS = Keyword_Flags{};
        KEYWORD_FLAGS.GEN_HKL_D = KEYWORD_FLAGS.GEN_HKL_STL = true;  // an earlier GEN_HKL kind
        SETTINGS_DATA.pdp_beam = c.beam;
        SETTINGS_DATA.pdp_wave = 1.1f;
        CREATE_PAT_PRF();
        ASSERT_EQ(Calls, std::vector<std::string>{"GENERATE_HKL"});
        const Keyword_Flags& K = Seen_Flags;
        EXPECT_TRUE(K.KEYWORD_GEN_HKL && K.GEN_HKL_2THETA && K.GEN_HKL_OUT && K.GEN_HKL_PAT);
        EXPECT_FALSE(K.GEN_HKL_THETA || K.GEN_HKL_STL || K.GEN_HKL_D || K.GEN_HKL_Q);
        EXPECT_EQ(K.GEN_HKL_MIN, c.min) << c.beam;
        EXPECT_EQ(K.GEN_HKL_MAX, c.max) << c.beam;
        EXPECT_EQ(Seen_Wave, 1.1f);
        EXPECT_EQ(Seen_Beam, c.beam);
    }
}

TEST_F(CelAceExport, LorentzPolarisationOfBothBeams) {
    struct Case {
        float two_theta, xrays, neutrons;
    };
    const std::vector<Case> cases = {{90.0f, 1.41421f, 1.41421f}, {60.0f, 2.76551f, 2.30940f}, {120.0f, 1.59667f, 1.33333f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Lorentz_Polarisation(true, c.two_theta), c.xrays, 2e-5f) << c.two_theta;
        EXPECT_NEAR(Lorentz_Polarisation(false, c.two_theta), c.neutrons, 2e-5f) << c.two_theta;
    }
}

// The pseudo-Voigt of unit area, written out: eta L + (1 - eta) G of FWHM h at distance d.
double Pseudo_Voigt(double d, double h, double eta) {
    const double pi = 3.14159265358979, ln2 = std::log(2.0);
    const double g = 2.0 * std::sqrt(ln2 / pi) / h * std::exp(-4.0 * ln2 * d * d / (h * h));
    const double l = 2.0 / (pi * h) / (1.0 + 4.0 * d * d / (h * h));
    return eta * l + (1.0 - eta) * g;
}

TEST_F(CelAceExport, PatternFilesOfOnePeak) {
    Read_Cif("data.v2/si.cif");
    std::filesystem::create_directories("data.v2");
    testing::internal::CaptureStdout();
    Write_Powder_Pattern(true, 1.5406f, 27.0f, 33.0f, {{30.0f, 2.0f, {1, 1, 1}}});
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("   X-ray diffraction pattern has been created (data.v2/si_pat.XY and "
                          "data.v2/si_vernadin.PRF files)."),
              std::string::npos)
        << screen;
    const std::vector<std::string> xy = Read_Lines("data.v2/si_pat.XY");
    const std::vector<std::string> header = {
        "! Simulation of X-ray diffraction pattern. XY file created by VERNADIN",
        "! Input CIF file : data.v2/si.cif",
        "! Wavelength  =      1.54060 A",
        "! 2theta_min  =   27.000",
        "! 2theta_max  =   33.000",
        "! 2theta_step =    0.010",
        "! Profile function : pseudo-Voigt (PV =  eta*L + (1-eta)*G",
        "!                                  eta = eta0 + 2Theta*eta1",
        "! Pseudo-Voigt profile : eta =    0.300   0.000",
        "! Resolution UVW parameters =   0.0055 -0.0015  0.0036",
        "! Constant background value =    50.",
        "!" + std::string(80, '-')};
    ASSERT_EQ(xy.size(), header.size() + 600);
    EXPECT_EQ(std::vector<std::string>(xy.begin(), xy.begin() + 12), header);
    // 2theta 30 is point 301; the Caglioti width there is 0.05994 degrees.
    const double h = std::sqrt(0.0055 * std::pow(std::tan(15.0 * M_PI / 180), 2) - 0.0015 * std::tan(15.0 * M_PI / 180) + 0.0036);
    EXPECT_NEAR(h, 0.05994, 1e-5);
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(xy[12 + 300].c_str(), "%lf %lf", &x, &y), 2);
    EXPECT_NEAR(x, 30.0, 1e-4);
    EXPECT_NEAR(y, 100.0 * 2.0 * Pseudo_Voigt(0.0, h, 0.3) + 50.0, 0.05);
    ASSERT_EQ(std::sscanf(xy[12 + 303].c_str(), "%lf %lf", &x, &y), 2);
    EXPECT_NEAR(y, 100.0 * 2.0 * Pseudo_Voigt(x - 30.0, h, 0.3) + 50.0, 0.05);
    ASSERT_EQ(std::sscanf(xy[12 + 200].c_str(), "%lf %lf", &x, &y), 2);  // 1 degree away: the Lorentzian tail
    EXPECT_NEAR(y, 100.0 * 2.0 * Pseudo_Voigt(-1.0, h, 0.3) + 50.0, 0.005);
    EXPECT_EQ(xy[12], "         27.00000         50.00000");  // beyond 40 widths: the background alone

    const std::vector<std::string> prf = Read_Lines("data.v2/si_vernadin.PRF");
    ASSERT_EQ(prf.size(), 4u + 600u + 1u);
    EXPECT_EQ(prf[0], "Simulation of X-ray diffraction pattern. PRF file created by VERNADIN (input CIF file :data.v2/si.cif)");
    EXPECT_EQ(prf[1], "  1    600     1.54060     1.54060     0.00000     0.00000     0.00000    0");
    EXPECT_EQ(prf[2], "    1    0    0");
    EXPECT_EQ(prf[3], " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK");
    // The largest scaled value passes 1000: two decimals from there on, four before.
    EXPECT_EQ(prf[4], "     27.0000\t 50.0000\t 50.0000\t  0.0000\t 50.0000");
    EXPECT_EQ(prf[4 + 599], "     32.9900\t   50.00\t   50.00\t    0.00\t   50.00");
    EXPECT_EQ(prf[604], "     30.0000\t        \t        \t        \t        \t       0\t(  1  1  1)\t  0  1");
}

TEST_F(CelAceExport, PatternWithoutPointsOrPeaksKeepsItsHeadersAndTicks) {
    testing::internal::CaptureStdout();
    Write_Powder_Pattern(false, 1.5f, 40.0f, 40.0f, {{45.0f, 1.0f, {2, 0, 0}}});
    std::vector<std::string> prf = Read_Lines("vernadin_pat.prf");
    ASSERT_EQ(prf.size(), 5u);
    EXPECT_EQ(prf[0], "Simulation of neutrons diffraction pattern. PRF file created by VERNADIN");
    EXPECT_EQ(prf[1].substr(0, 10), "  1      0");
    EXPECT_EQ(prf[4].substr(0, 12), "     45.0000");
    EXPECT_EQ(Read_Lines("vernadin_pat.xy").size(), 11u);
    Write_Powder_Pattern(false, 1.5f, 40.0f, 41.0f, {});
    testing::internal::GetCapturedStdout();
    prf = Read_Lines("vernadin_pat.prf");
    ASSERT_EQ(prf.size(), 4u + 40u);  // the neutron step is 0.025
    EXPECT_EQ(prf[2], "    0    0    0");
    for (std::size_t i = 4; i < prf.size(); ++i) EXPECT_EQ(prf[i].substr(12), "\t 50.0000\t 50.0000\t  0.0000\t 50.0000");
}

TEST_F(CelAceExport, PatternRequestWithoutTheGenerationCommandSimulatesSilicon) {
    KEYWORD_FLAGS.KEYWORD_SG = KEYWORD_FLAGS.KEYWORD_CELL = true;
    Read_Cif("si.cif");
    LTMD_Space_Group_Operations::Set_SpaceGroup("F d -3 m", SYMMETRY_DATA.SPG);
    ASSERT_EQ(SYMMETRY_DATA.SPG.IT_Number, 227);
    Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}});
    ATOM_LIST_DATA.ATOM_BISO[0] = 0.5f;
    SETTINGS_DATA.X_Pattern.xmin = 20.0f, SETTINGS_DATA.X_Pattern.xmax = 60.0f;
    testing::internal::CaptureStdout();
    CREATE_PAT_PRF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("Nb of reflections in the   20.00 -   60.00 2Theta (deg.) range:      4"), std::string::npos)
        << screen;
    // The reflections, their multiplicities, angles, relative moduli and intensities as gemmi
    // gives them (write_silicon_pattern_oracle.py); 222 is absent for atoms on 8a alone.
    std::ifstream oracle(std::filesystem::path(REFINORA_TEST_DATA) / "silicon_pattern_oracle.txt");
    std::string line;
    std::getline(oracle, line);
    const std::vector<std::string> prf = Read_Lines("si_vernadin.PRF");
    ASSERT_EQ(prf.size(), 4u + 4000u + 4u);
    const std::vector<std::string> rows = Calculator_Test::Screen_Lines(screen);
    double f111 = 0;
    for (int j = 1; j <= 4; ++j) {
        int h, k, l, mult;
        double two_theta, f_ratio, relative;
        ASSERT_TRUE(oracle >> h >> k >> l >> mult >> two_theta >> f_ratio >> relative);
        const std::string start = runtime::Format("(I5,3X,3I4,2X,I5)", j, h, k, l, mult);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with("  " + start); });
        ASSERT_NE(row, rows.end()) << start << "\n" << screen;
        std::istringstream fields(row->substr(start.size() + 2));
        double angle, stl, d, f, phase, a, b, lp, f2, i_max;
        ASSERT_TRUE(fields >> angle >> stl >> d >> f >> phase >> a >> b >> lp >> f2 >> i_max) << *row;
        if (j == 1) f111 = f;
        EXPECT_NEAR(angle, two_theta, 1e-3) << *row;
        EXPECT_NEAR(f / f111, f_ratio, 1e-4) << *row;
        EXPECT_NEAR(i_max, relative, 2e-3) << *row;
        // the tick line of the profile file
        const std::string& tick = prf[std::size_t(4 + 4000 + j - 1)];
        EXPECT_NEAR(std::stod(tick.substr(0, 12)), two_theta, 1e-3) << tick;
        EXPECT_NE(tick.find(runtime::Format("('(',3I3,')')", h, k, l)), std::string::npos) << tick;
    }
    EXPECT_TRUE(std::filesystem::exists("si_pat.XY"));
}

TEST_F(CelAceExport, PatternRequestNeedsGroupAndCellAndIsQuietUnlessAsked) {
    Read_Cif("si.cif");
    Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}});
    LTMD_Space_Group_Operations::Set_SpaceGroup("F d -3 m", SYMMETRY_DATA.SPG);
    SETTINGS_DATA.X_Pattern.xmin = 20.0f, SETTINGS_DATA.X_Pattern.xmax = 30.0f;
    struct Case {
        bool group, cell, quiet, command_line;
        std::vector<std::string> screen;  // the lines before the pattern's own
    };
    const std::vector<Case> cases = {
        {false, true, false, false, {"", "    . hkl list generation (l= 1.54060 A)", "      ---------------------------------", "",
                              "", " SPGR parameter (space group) is a mandatory parameter for this calculation !", ""}},
        {true, false, true, false, {"     ... generation of hkl reflexions ...", "",
                             " CELL parameters (in A) are mandatory parameters for this calculation !", ""}},
        {true, true, true, false, {"     ... generation of hkl reflexions ...",
                                   "     ... calculation of (x-rays) structure factors for the      1 reflexions ...",
                                   "     ... calculation of powder diffraction profiles ...", ""}},
        // the PAT word of the command line
        {true, true, false, true, {"     ... generation of hkl reflexions ...",
                                   "     ... calculation of (x-rays) structure factors for the      1 reflexions ...",
                                   "     ... calculation of powder diffraction profiles ...", ""}},
    };
    for (const Case& c : cases) {
        KEYWORD_FLAGS.KEYWORD_SG = c.group, KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        SETTINGS_DATA.create_PAT_PRF = c.quiet;
        COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF = c.command_line;
        KEYWORD_FLAGS.ON_SCREEN = true;
        std::filesystem::remove("si_pat.XY");
        testing::internal::CaptureStdout();
        CREATE_PAT_PRF();
        std::vector<std::string> screen = Calculator_Test::Screen_Lines(testing::internal::GetCapturedStdout());
        for (std::string& line : screen) line = line.substr(std::min<std::size_t>(2, line.size()));
        if (screen.size() > c.screen.size()) screen.resize(c.screen.size());
        for (std::string& line : screen) line = std::string(LTMD_Text_Utilities::Trim_Right(line));
        EXPECT_EQ(screen, c.screen);
        EXPECT_EQ(std::filesystem::exists("si_pat.XY"), c.group && c.cell);
        EXPECT_TRUE(KEYWORD_FLAGS.ON_SCREEN);  // put back
    }
}

}  // namespace
