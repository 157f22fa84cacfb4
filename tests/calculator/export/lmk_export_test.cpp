// The keyword job-file export: its name, its lines to the column, the lines its flags leave out,
// and the file read back by the calculator's own keyword-file reader to the same structure.
#include "calculator/export/lmk_export.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

// One row of the atom list, with members in the order the brace lists below give them. The
// occupancy is a fraction, 1.0 for a full site, although the array that receives it is named
// ATOM_OCC_PERC.
struct Atom {
    const char* label;
    const char* type;
    float x, y, z, biso, occ;
};

class LmkExport : public Input_Data_Test::Input_Data_Reader_Test {
  protected:
    void SetUp() override {
        // The base class restores the start-up values, so it must run first; in the other order it
        // would wipe out the NaCl structure.
        Input_Data_Reader_Test::SetUp();
        Set_Nacl();
    }
    // Only the first atoms.size() entries are overwritten. Later entries keep what an earlier call
    // left there, and atom_count is what excludes them.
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
    // Callable again within a test, which the refusal cases use to undo the changes of the case
    // before.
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
        // Each flag controls whether its keyword line is written; with KEYWORD_SIZE false the
        // expected file has no SIZE line.
        K.KEYWORD_CELL = K.KEYWORD_WAVE = K.KEYWORD_ZUNIT = K.KEYWORD_SFAC = K.KEYWORD_SG = true;
        K.KEYWORD_SIZE = false;
        // The occupancies 1.0 and 1.5 fall on the two sides of the rule for the last ATOM field:
        // the first is written, the second left out.
        Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.75f, 1.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1.25f, 1.5f}});
    }
    static std::string Export(std::string_view name, std::string_view kind) {
        // GoogleTest allows one stdout capture at a time, so Export must not be called while a
        // test has its own capture open.
        testing::internal::CaptureStdout();
        CREATE_LMK_FILE(name, kind);
        return testing::internal::GetCapturedStdout();
    }
};

TEST(ExportFileName, StemOfTheFileNameThenKindAndEnding) {
    // The input name is cut at its last dot and the kind, without trailing blanks, is added:
    // "struct.old.cif" with "old.cif" gives "struct.old_old.cif.LMK". When the last path component
    // has no dot, the fallback name is returned as it is and the kind is not used.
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
    // The SFAC and UNIT lines run in parallel, species by species. The Cl1 line stops after its
    // Biso because its occupancy of 1.5 is not written.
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

TEST_F(LmkExport, FlagsOffLeaveTheirLinesOutAndLabelsAreWrittenWhole) {
    auto& K = Shared_State().KEYWORD_FLAGS;
    // Switching off KEYWORD_SFAC removes the UNIT line as well as the SFAC line, since the amounts
    // mean nothing without their species.
    K.KEYWORD_WAVE = K.KEYWORD_ZUNIT = K.KEYWORD_SFAC = K.KEYWORD_SG = false;
    K.KEYWORD_SIZE = true;
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.1f, 0.25f, 0.3f};
    // Every ordered comparison with NaN is false, so whether such an occupancy is left out depends
    // on which way round the limit is tested. The O2 atom pins that down.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // C1A_B12 has seven characters in a column of six, so its line grows by one instead of losing
    // a letter. Occupancies 0.5 and 1.00005 are written, while 2.0 and NaN are left out.
    Set_Atoms({{"C1A_B12", "Fe3+", -0.25f, 0.5f, 1.0f, 0.0f, 0.5f},
               {"O1", "O", 0.1f, 0.2f, 0.3f, 2.0f, 2.0f},
               {"O2", "O", 0.1f, 0.2f, 0.3f, 2.0f, nan},
               {"O3", "O", 0.1f, 0.2f, 0.3f, 2.0f, 1.00005f}});
    // The lines are taken directly from the state, so this test needs no file.
    std::vector<std::string> lines = Lmk_File_Lines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "TITL  NaCl",
                         "CELL     5.6400   5.6400   5.6400   90.000   90.000   90.000",
                         "SIZE    0.100  0.250  0.300",
                         "ATOM C1A_B12  Fe3+ -0.25000  0.50000  1.00000   0.0000  0.50000",
                         "ATOM     O1     O  0.10000  0.20000  0.30000   2.0000",
                         "ATOM     O2     O  0.10000  0.20000  0.30000   2.0000",
                         "ATOM     O3     O  0.10000  0.20000  0.30000   2.0000  1.00005",
                     }));
}

TEST_F(LmkExport, ReadBackByTheKeywordFileReaderGivesTheSameStructure) {
    // All occupancies are at most 1, so each one reaches the file and can be compared after
    // reading. The coordinates are binary fractions with at most three decimals, which five
    // decimals hold exactly.
    Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.75f, 1.0f},
               {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 1.25f, 0.5f},
               {"O1", "O2-", 0.125f, 0.25f, 0.375f, 0.0f, 0.25f}});
    // A wavelength of no anticathode: the reader takes one near an anticathode's as its line.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.6888f;
    Export("nacl.cif", "CIF");

    // The base version is called by name because this class's own SetUp would set NaCl again, and
    // values the reader failed to read would go unnoticed.
    Input_Data_Reader_Test::SetUp();  // start-up values again
    // An empty atom list shows that the old structure is gone, so the atoms found later come from
    // the file.
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    // The reader is given only the unit number, so the file has to be opened on 53 beforehand.
    ASSERT_TRUE(runtime::Open(53, "nacl_CIF.LMK", runtime::Open_Options{}).ok());
    // The capture keeps the reader's messages off the test output; its text is dropped.
    testing::internal::CaptureStdout();
    READ_LMK_INPUT_FILE(53);
    testing::internal::GetCapturedStdout();

    const auto& K = Shared_State().KEYWORD_FLAGS;
    EXPECT_EQ(K.MAIN_TITLE, "NaCl");
    // This comparison is exact: the decimals written must convert back to the very same floats.
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f}));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.6888f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4.0f);
    EXPECT_TRUE(K.KEYWORD_SG);
    // The file holds only the symbol F m -3 m, so the number 225 shows that the reader resolved it
    // to a space group.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 225);
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 4.0f);
    const auto& A = Shared_State().ATOM_LIST_DATA;
    // The ASSERT ends the test on a wrong count, before the loop compares entries that were not
    // read.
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

// Values the fixed columns cannot hold (Z of 100 or more, 10000 atoms of a species, a seventh
// decimal) and labels of 7 and 8 characters come back from the file as they were: the file of a
// large cell read back by the keyword reader.
TEST_F(LmkExport, WhatTheColumnsCannotHoldIsWrittenWholeAndReadsBack) {
    // The values are set over the NaCl state from SetUp; the keyword flags stay as Set_Nacl left
    // them.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {31.25f, 32.5f, 33.75f, 90.0f, 90.0f, 90.0f};
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 120.0f;
    Shared_State().CONTENT_DATA.TYPE[0] = "C";
    Shared_State().CONTENT_DATA.TYPE[1] = "O";
    Shared_State().CONTENT_DATA.NUMBER[0] = 12000.0f;
    Shared_State().CONTENT_DATA.NUMBER[1] = 240.5f;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    // C1long1 and C1long2 differ only in their seventh character, so a cut to six would make them
    // equal. O12345ab has eight, the longest label accepted, and 0.123456 needs one decimal more
    // than the usual five.
    Set_Atoms({{"C1long1", "C", 0.1f, 0.2f, 0.3f, 1.0f, 1.0f},
               {"C1long2", "C", 0.4f, 0.2f, 0.3f, 1.0f, 1.0f},
               {"O12345ab", "O", 0.123456f, 0.654321f, -0.5f, 12.5f, 0.25f}});
    const std::vector<std::string> lines = Lmk_File_Lines();
    // Fortran-style formatting fills a field with asterisks when a number does not fit, so a
    // single one would mean a lost value.
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;
    Export("big.cif", "CIF");

    Input_Data_Reader_Test::SetUp();
    ASSERT_TRUE(runtime::Open(53, "big_CIF.LMK", runtime::Open_Options{}).ok());
    testing::internal::CaptureStdout();
    READ_LMK_INPUT_FILE(53);
    const std::string screen = testing::internal::GetCapturedStdout();
    // The values alone might not reveal a line the reader rejected, so its screen text is searched
    // for the error message too.
    EXPECT_EQ(screen.find("Error reading"), std::string::npos) << screen;

    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 120.0f);
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 12000.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 240.5f);
    const auto& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 3);
    EXPECT_EQ(A.ATOM_LABEL[0], "C1long1");
    EXPECT_EQ(A.ATOM_LABEL[1], "C1long2");
    EXPECT_EQ(A.ATOM_LABEL[2], "O12345ab");
    // EXPECT_FLOAT_EQ allows only four units in the last place; a coordinate rounded to 0.12346
    // would fail here.
    EXPECT_FLOAT_EQ(A.ATOM_COORD[2][0], 0.123456f);
    EXPECT_FLOAT_EQ(A.ATOM_COORD[2][1], 0.654321f);
    EXPECT_FLOAT_EQ(A.ATOM_BISO[2], 12.5f);
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[2], 0.25f);
}

// A structure the job file cannot hold writes no file at all, says why, and counts as a failed
// write (status 1): a label the reader would cut or split, a species too long for its keyword,
// more species than one SFAC line takes.
TEST_F(LmkExport, AStructureTheFileCannotHoldIsRefusedWhole) {
    // Each case breaks one limit, most of them by a small step: 5 characters for an atom's species
    // where 4 fit, 7 for a listed species where 6 fit, 21 species where 20 fit. The cause is the
    // part of the message that must follow the file name.
    struct Case {
        const char* label;
        const char* atom_species;
        const char* content_species;
        int species_count;
        const char* cause;
    } cases[] = {
        {"C1verylong", "C", "C", 2, "the atom label 'C1verylong' holds more than 8 characters"},
        {"   ", "C", "C", 2, "the atom label '' is blank"},
        {"C1,a", "C", "C", 2, "the atom label 'C1,a' holds a blank, a comma"},
        {"C1!", "C", "C", 2, "the atom label 'C1!' holds a blank, a comma"},
        {"C1", "Fe3+x", "C", 2, "the species 'Fe3+x' of atom C1 holds more than 4 characters"},
        {"C1", "C", "Carbon1", 2, "the species 'Carbon1' holds more than 6 characters"},
        {"C1", "C", "C", 21, "its 21 species do not fit on one SFAC line (at most 20)"},
    };
    for (const Case& c : cases) {
        // Restores both species and their count, which the preceding case may have changed.
        Set_Nacl();
        Shared_State().CONTENT_DATA.TYPE[0] = c.content_species;
        // For 21 only the count is raised and no further names are set here, so the refusal has to
        // come from the count itself.
        Shared_State().CONTENT_DATA.nb_types = c.species_count;
        // The faulty atom comes second, after a valid one, so a writer that stopped halfway would
        // leave a partial file behind.
        Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {c.label, c.atom_species, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f}});
        // Clearing inside the loop makes the count of 1 below belong to this case alone.
        runtime::Clear_Failed_Writes();
        const std::string screen = Export("nacl.cif", "CIF");
        EXPECT_NE(screen.find("!! nacl_CIF.LMK is not written: " + std::string(c.cause)), std::string::npos) << screen;
        EXPECT_EQ(screen.find("has been created"), std::string::npos) << c.cause;
        // No case may create the file, so one left by an earlier pass would fail here as well.
        EXPECT_FALSE(std::filesystem::exists("nacl_CIF.LMK")) << c.cause;
        EXPECT_EQ(runtime::Failed_Write_Count(), 1) << c.cause;
    }
    // The expected failures must not be carried over into later tests of the same process.
    runtime::Clear_Failed_Writes();
}

TEST_F(LmkExport, AFileThatCannotBeWrittenIsReportedAndNoOtherIsLeft) {
    // The folder part of the input name is kept in the output name, and the missing folder is not
    // created, so opening the file fails.
    const std::string screen = Export("no_such_folder/nacl.cif", "CIF");
    EXPECT_NE(screen.find("!! no_such_folder/nacl_CIF.LMK cannot be created."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("has been created"), std::string::npos) << screen;
}

TEST_F(LmkExport, AnInputFileOfTheSessionIsNeverReplaced) {
    Calculator_Test::Write_File("x_CIF.LMK", "CELL 5 5 5 90 90 90\n");
    // The session's file is spelled with "./" while the export builds "x_CIF.LMK", so comparing
    // the two names as plain text would miss that they are one file.
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "./x_CIF.LMK";
    const std::string screen = Export("x.cif", "CIF");
    EXPECT_NE(screen.find("!! x_CIF.LMK is an input file of this session: it is not replaced."), std::string::npos)
        << screen;
    // The message alone is not enough: the file must still hold the line written above.
    EXPECT_EQ(Read_Lines("x_CIF.LMK"), (std::vector<std::string>{"CELL 5 5 5 90 90 90"}));
}

}  // namespace
