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

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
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
    // Flags and actions are replaced after VERNADIN_INIT, so each test starts with no structure
    // file marked as read and no generation command installed. The second atom has a negative
    // coordinate and half occupancy, so that the sign column and the occupancy field are
    // exercised.
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().ACTIONS = Keyword_Actions{};
        Set_Cell({5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f}, 227);
        Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}, {"O", -0.03217f, 0.25f, 0.5f, 0.5f}});
    }
    // The pattern test stores its own function in the shared actions, which outlive the fixture;
    // clearing them keeps that function from being called by later tests.
    void TearDown() override { Shared_State().ACTIONS = Keyword_Actions{}; }
    static void Set_Cell(std::array<float, 6> cell, int it_number) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = cell;
        Shared_State().SYMMETRY_DATA.SPG.IT_Number = it_number;
    }
    // Only the first entries of the list are overwritten, and atom_count tells how many of them
    // count. An empty vector therefore sets the count to 0 and leaves older entries in place
    // beyond it. Labels join type and position, so the first Si becomes Si1.
    static void Set_Atoms(const std::vector<Atom>& atoms) {
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            A.ATOM_LABEL[i] = std::string(atoms[i].type) + std::to_string(i + 1);
            A.ATOM_TYP[i] = atoms[i].type;
            A.ATOM_COORD[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
            A.ATOM_OCC_PERC[i] = atoms[i].occ;
        }
    }
    // No file is opened here: the flag and the name are what the writers look at, so the named CIF
    // need not exist.
    static void Read_Cif(const std::string& name) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF = true;
        Shared_State().KEYWORD_FLAGS.CIF_FILE_NAME = name;
    }
};

// Cell values take ten characters with four decimals after "CELL ", and atom values ten characters
// with five decimals after the type and atomic number. The source extension becomes part of the
// stem, so si.cif gives si_cif.CEL.
TEST_F(CelAceExport, CelFileHoldsCellAtomsAndGroupToTheColumn) {
    Read_Cif("si.cif");
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CEL_FILE_NAME, "si_cif.CEL");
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
    auto& A = Shared_State().ATOM_LIST_DATA;
    // A refers to the shared list itself, so this wipes the atoms that were just exported. With
    // the cell and group also cleared, the values checked below can come only from the file.
    A = Atom_List_Data{};
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {};
    Shared_State().SYMMETRY_DATA.SPG.IT_Number = 0;
    READ_CEL_INPUT_FILE("si_cif.CEL");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f}));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 227);
    ASSERT_EQ(A.atom_count, 3);
    // The reader returns the types in capitals, although the file was written from Si, Cl and Fe.
    const std::vector<std::string> types = {"SI", "CL", "FE"};
    const std::vector<std::array<float, 3>> xyz = {{0.125f, 0.125f, 0.125f}, {0.0f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.3f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(A.ATOM_TYP[i], types[i]);
        // The coordinates have at most five decimals, which is what the file holds, so nothing is
        // lost to rounding on the way out and back.
        for (std::size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(A.ATOM_COORD[i][j], xyz[i][j]);
    }
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[1], 0.5f);
}

// With no atom or one atom the natom line is left out and the rest of the file closes up, so the
// group line directly follows the cell or the single atom.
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

// The type is cut to two characters but keeps its case, while the atomic number is found from the
// element: Fe3+ is written as Fe with 26, O2- as O2 with 8, and cl still gives 17. An unknown type
// does not stop the export; it gets 0 and a message.
TEST_F(CelAceExport, CelAtomicNumbersOfSymbolsIonsAndUnknownTypes) {
    Read_Cif("x.cif");
    Set_Atoms({{"C", 0, 0, 0, 1}, {"cl", 0, 0, 0, 1}, {"Fe3+", 0, 0, 0, 1}, {"O2-", 0, 0, 0, 1},
               {"D", 0, 0, 0, 1}, {"Q1", 0, 0, 0, 1}});
    testing::internal::CaptureStdout();
    CREATE_CEL_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = Read_Lines("x_cif.CEL");
    // Nine lines are the cell, the atom count, six atoms and the group. The atoms therefore start
    // at index 2, which explains the offset in the loop below.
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
    // A single atom has no natom line before it, so its line comes right after the cell.
    EXPECT_EQ(cel[1].substr(0, 17), "Si   14**********");
    const std::vector<std::string> ace = Read_Lines("x_cif.ACE");
    EXPECT_EQ(ace[11], "a=" + std::string(15, '*') + "\tb=5.00000\tc=5.00000");
    EXPECT_EQ(ace[20], "Si\t0+\t********\t0.00000\t0.00000\t1\t1.00");
}

// A CIF takes precedence over an INS file, and an INS file over an RCF file. The suffix names the
// kind and not the actual extension, so y.res read as an INS file gives y_ins. For
// data.v2/my.x.cif only the final .cif is removed, and data.v2/plain loses nothing because its
// only dot is in the folder name.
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
    // The exports go next to their structure file, so these folders have to exist before the
    // writers run.
    std::filesystem::create_directories("sub");
    std::filesystem::create_directories("data.v2");
    for (const Case& c : cases) {
        // Fresh flags for each case keep the file kinds and export names of the previous case from
        // deciding this one.
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        auto& K = Shared_State().KEYWORD_FLAGS;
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
    // Each writer prints the same message and returns before it creates a file, which the empty
    // folder confirms after both have run.
    for (void (*writer)() : {CREATE_CEL_FROM_CIF, CREATE_ACE_FROM_CIF}) {
        testing::internal::CaptureStdout();
        writer();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "   \n   ! A CIF file has to be read first !\n   \n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The folder in the name does not exist, and the writers do not create it. Each one reports its
// own file, and the last check makes sure that no success message follows a failure.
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

// The literal is split after \xEF because the following e is a hexadecimal digit and would
// otherwise be read as part of the escape. Fields in the atom rows are separated by tabs; both
// atoms get oxidation 0+ and radius 1, and the occupancy has two decimals.
TEST_F(CelAceExport, AceFileIsTheCarineCellStandardLayout) {
    Read_Cif("si.cif");
    testing::internal::CaptureStdout();
    CREATE_ACE_FROM_CIF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ACE_FILE_NAME, "si_cif.ACE");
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

// Groups 166 and 148 get an extra line, chosen by the cell: angles of 90, 90 and 120 give the
// hexagonal wording, three equal angles of 55.3 the trigonal one. Group 165 has the same hexagonal
// cell but gets no such line, so the group number decides first. Group 0 is written as it stands.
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
        // Stops the test before the fixed indexes 15 and 16 are used on a file that is too short.
        ASSERT_GT(lines.size(), 16u);
        EXPECT_EQ(lines[15], "Space Group Number=" + std::to_string(c.it_number));
        EXPECT_EQ(lines[16], c.line) << c.it_number;
    }
}

// The installed function captures nothing, so it leaves what it saw in these variables for the
// test to check afterwards.
std::vector<std::string> Calls;
Keyword_Flags Seen_Flags;
float Seen_Wave = 0.0f;
std::string Seen_Beam;

// The beam name is compared with its case: neutrons gives the upper limit 140, while Neutrons
// falls back to 120 like x-rays. The name is passed on as written in either case.
TEST_F(CelAceExport, PatternRequestSetsTheGenerationStateOfTheBeam) {
    struct Case {
        std::string beam;
        float min, max;
    };
    // start-up settings: 0 to 120 degrees for X-rays, 0 to 140 for neutrons
    const std::vector<Case> cases = {{"neutrons", 0.0f, 140.0f}, {"x-rays", 0.0f, 120.0f}, {"Neutrons", 0.0f, 120.0f}};
    Shared_State().ACTIONS.GENERATE_HKL = [] {
        Calls.push_back("GENERATE_HKL");
        // A copy, not a reference, so the checks below see the flags as they were when the command
        // was called.
        Seen_Flags = Shared_State().KEYWORD_FLAGS;
        Seen_Wave = Shared_State().CELL_AND_BEAM_DATA.wavelength;
        Seen_Beam = Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE;
    };
    for (const Case& c : cases) {
        Calls.clear();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        // These two are switched on beforehand to show that the request clears them and leaves
        // 2theta as the only kind.
        Shared_State().KEYWORD_FLAGS.GEN_HKL_D = Shared_State().KEYWORD_FLAGS.GEN_HKL_STL = true;  // an earlier GEN_HKL kind
        Shared_State().SETTINGS_DATA.pdp_beam = c.beam;
        Shared_State().SETTINGS_DATA.pdp_wave = 1.1f;
        CREATE_PAT_PRF();
        // Calls is emptied for each case, so this requires exactly one call per request; the
        // recorded values mean nothing if the command did not run.
        ASSERT_EQ(Calls, std::vector<std::string>{"GENERATE_HKL"});
        const Keyword_Flags& K = Seen_Flags;
        EXPECT_TRUE(K.KEYWORD_GEN_HKL && K.GEN_HKL_2THETA && K.GEN_HKL_OUT && K.GEN_HKL_PAT && K.KEYWORD_WAVE);
        EXPECT_FALSE(K.GEN_HKL_THETA || K.GEN_HKL_STL || K.GEN_HKL_D || K.GEN_HKL_Q);
        EXPECT_EQ(K.GEN_HKL_MIN, c.min) << c.beam;
        EXPECT_EQ(K.GEN_HKL_MAX, c.max) << c.beam;
        EXPECT_EQ(Seen_Wave, 1.1f);
        EXPECT_EQ(Seen_Beam, c.beam);
    }
}

// SetUp left the generation command empty. The request must then report that by name instead of
// calling it, and no pattern file may appear.
TEST_F(CelAceExport, PatternRequestWithoutTheGenerationCommandSaysSo) {
    testing::internal::CaptureStdout();
    CREATE_PAT_PRF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find(">> GENERATE_HKL: not available in this build."), std::string::npos) << screen;
    EXPECT_FALSE(std::filesystem::exists("vernadin_pat.prf"));
}

}  // namespace
