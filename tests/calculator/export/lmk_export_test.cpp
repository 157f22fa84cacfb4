// The keyword job-file export: its name, its lines to the column, the lines its flags leave out,
// and the file read back by the calculator's own keyword-file reader to the same structure.
#include "calculator/export/lmk_export.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calculator/export/export_files.hpp"
#include "calculator/readers/input_data_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/readers/input_data_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;

struct Atom {
    const char* label;
    const char* type;
    float x, y, z, biso, occ;
};

class LmkExport : public Input_Data_Test::Input_Data_Reader_Test {
  protected:
    void SetUp() override {
        Input_Data_Reader_Test::SetUp();
        Set_Nacl();
    }
    static void Set_Atoms(const std::vector<Atom>& atoms) {
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            A.ATOM_LABEL[i] = atoms[i].label;
            A.ATOM_TYP[i] = atoms[i].type;
            A.ATOM_COORD[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
            A.ATOM_BISO[i] = atoms[i].biso;
            A.ATOM_OCC_PERC[i] = atoms[i].occ;
        }
    }
    static void Set_Nacl() {
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.MAIN_TITLE = "NaCl";
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f};
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
        Shared_State().CONTENT_DATA.nb_types = 2;
        Shared_State().CONTENT_DATA.TYPE[0] = "Na";
        Shared_State().CONTENT_DATA.TYPE[1] = "Cl";
        Shared_State().CONTENT_DATA.NUMBER[0] = 4.0f;
        Shared_State().CONTENT_DATA.NUMBER[1] = 4.0f;
        Shared_State().SYMMETRY_DATA.SPG_symbol = "F m -3 m";
        K.KEYWORD_CELL = K.KEYWORD_WAVE = K.KEYWORD_ZUNIT = K.KEYWORD_SFAC = K.KEYWORD_SG = true;
        K.KEYWORD_SIZE = false;
        Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.75f, 1.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1.25f, 1.5f}});
    }
    static std::string Export(std::string_view name, std::string_view kind) {
        testing::internal::CaptureStdout();
        CREATE_LMK_FILE(name, kind);
        return testing::internal::GetCapturedStdout();
    }
};

TEST(ExportFileName, StemOfTheFileNameThenKindAndEnding) {
    struct Case {
        const char* input;
        const char* kind;
        const char* name;
    } cases[] = {
        {"nacl.cif", "CIF", "nacl_CIF.LMK"},
        {"nacl.cif", "cif", "nacl_cif.LMK"},
        {"nacl.cif", "", "nacl_.LMK"},
        {"nacl.cif", "CIF  ", "nacl_CIF.LMK"},
        {"data/nacl.cif", "CIF", "data/nacl_CIF.LMK"},
        {"../data/nacl.cif", "CIF", "../data/nacl_CIF.LMK"},  // a "." of a folder is no extension
        {"struct.old.cif", "old.cif", "struct.old_old.cif.LMK"},
        {".cif", "CIF", "_CIF.LMK"},
        {"", "", "vernadin_.LMK"},
        {"nacl", "CIF", "vernadin_.LMK"},
        {"v1.2/nacl", "CIF", "vernadin_.LMK"},
    };
    for (const Case& c : cases) EXPECT_EQ(Export_File_Name(c.input, c.kind, ".LMK", "vernadin_.LMK"), c.name) << c.input;
}

TEST_F(LmkExport, JobFileLinesToTheColumn) {
    const std::string screen = Export("nacl.cif", "CIF");
    EXPECT_EQ(Read_Lines("nacl_CIF.LMK"), (std::vector<std::string>{
                                              "TITL  NaCl",
                                              "CELL     5.6400   5.6400   5.6400   90.000   90.000   90.000",
                                              "WAVE   0.71073",
                                              "ZUNIT  4.0",
                                              "SFAC  Na     Cl    ",
                                              "UNIT     4.0    4.0",
                                              "SPGR F m -3 m",
                                              "ATOM    Na1    Na  0.00000  0.00000  0.00000   0.7500  1.00000",
                                              "ATOM    Cl1    Cl  0.50000  0.50000  0.50000   1.2500",
                                          }));
    EXPECT_NE(screen.find("\n     >> nacl_CIF.LMK file has been created.\n"), std::string::npos) << screen;
}

TEST_F(LmkExport, FlagsOffLeaveTheirLinesOutAndFieldsKeepTheirWidth) {
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.KEYWORD_WAVE = K.KEYWORD_ZUNIT = K.KEYWORD_SFAC = K.KEYWORD_SG = false;
    K.KEYWORD_SIZE = true;
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.1f, 0.25f, 0.3f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Set_Atoms({{"C1A_B12", "Fe3+", -0.25f, 0.5f, 1.0f, 0.0f, 0.5f},
               {"O1", "O", 0.1f, 0.2f, 0.3f, 2.0f, 2.0f},
               {"O2", "O", 0.1f, 0.2f, 0.3f, 2.0f, nan},
               {"O3", "O", 0.1f, 0.2f, 0.3f, 2.0f, 1.00005f}});
    std::vector<std::string> lines = Lmk_File_Lines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "TITL  NaCl",
                         "CELL     5.6400   5.6400   5.6400   90.000   90.000   90.000",
                         "SIZE    0.100  0.250  0.300",
                         "ATOM C1A_B1  Fe3+ -0.25000  0.50000  1.00000   0.0000  0.50000",
                         "ATOM     O1     O  0.10000  0.20000  0.30000   2.0000",
                         "ATOM     O2     O  0.10000  0.20000  0.30000   2.0000",
                         "ATOM     O3     O  0.10000  0.20000  0.30000   2.0000  1.00005",
                     }));
    // A Z too wide for its four columns is starred, never widened.
    K.KEYWORD_ZUNIT = true;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 100.0f;
    lines = Lmk_File_Lines();
    EXPECT_EQ(lines[2], "ZUNIT ****");
}

TEST_F(LmkExport, ReadBackByTheKeywordFileReaderGivesTheSameStructure) {
    Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.75f, 1.0f},
               {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1.25f, 0.5f},
               {"O1", "O2-", 0.125f, 0.25f, 0.375f, 0.0f, 0.25f}});
    // A wavelength of no anticathode: the reader takes one near an anticathode's as its line.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.6888f;
    Export("nacl.cif", "CIF");

    Input_Data_Reader_Test::SetUp();  // start-up values again
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    ASSERT_TRUE(runtime::Open(53, "nacl_CIF.LMK", runtime::Open_Options{}).ok());
    testing::internal::CaptureStdout();
    READ_LMK_INPUT_FILE(53);
    testing::internal::GetCapturedStdout();

    const auto& K = Shared_State().KEYWORD_FLAGS;
    EXPECT_EQ(K.MAIN_TITLE, "NaCl");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f}));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.6888f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4.0f);
    EXPECT_TRUE(K.KEYWORD_SG);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 225);
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 4.0f);
    const auto& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 3);
    const std::vector<Atom> expected = {{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.75f, 1.0f},
                                        {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1.25f, 0.5f},
                                        {"O1", "O2-", 0.125f, 0.25f, 0.375f, 0.0f, 0.25f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(A.ATOM_LABEL[i], expected[i].label);
        EXPECT_EQ(A.ATOM_TYP[i], expected[i].type);
        EXPECT_FLOAT_EQ(A.ATOM_COORD[i][0], expected[i].x) << i;
        EXPECT_FLOAT_EQ(A.ATOM_COORD[i][2], expected[i].z) << i;
        EXPECT_FLOAT_EQ(A.ATOM_BISO[i], expected[i].biso) << i;    // Biso returns as Biso,
        EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[i], expected[i].occ) << i;  // the occupancy as occupancy
    }
}

TEST_F(LmkExport, AFileThatCannotBeWrittenIsReportedAndNoOtherIsLeft) {
    const std::string screen = Export("no_such_folder/nacl.cif", "CIF");
    EXPECT_NE(screen.find("!! no_such_folder/nacl_CIF.LMK cannot be created."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("has been created"), std::string::npos) << screen;
}

TEST_F(LmkExport, AnInputFileOfTheSessionIsNeverReplaced) {
    Calculator_Test::Write_File("x_CIF.LMK", "CELL 5 5 5 90 90 90\n");
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "./x_CIF.LMK";
    const std::string screen = Export("x.cif", "CIF");
    EXPECT_NE(screen.find("!! x_CIF.LMK is an input file of this session: it is not replaced."), std::string::npos)
        << screen;
    EXPECT_EQ(Read_Lines("x_CIF.LMK"), (std::vector<std::string>{"CELL 5 5 5 90 90 90"}));
}

}  // namespace
