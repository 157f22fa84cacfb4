#include "calculator/readers/powdercell_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/readers/cell_readers_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Write_File;

class PowderCell : public Calculator_Test::Cell_Reader_Test {
  protected:
    // Reads the text as the file x.cel; the screen lines it wrote.
    std::vector<std::string> Read(const std::string& text) {
        Write_File("x.cel", text);
        return Screen([] { READ_CEL_INPUT_FILE("x.cel"); });
    }
};

TEST_F(PowderCell, ReadsCellAtomsAndSpaceGroup) {
    Shared_State().ATOM_LIST_DATA.ATOM_BISO[1] = 0.77f;
    // The uncertainties of an earlier cell do not go with the file's cell.
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.001f, 0.002f, 0.0f, 0.01f, 0.0f};
    Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
    Read("cell 4.5937 4.5937 2.9587 90 90 90\n"
         "natom 3\n"
         "Ti1 22 0.0 0.0 0.0 1.0 0.45\n"
         "O1   8 0.3048 0.3048 0.0 0.5\n"
         "O2   8 0.1 0.2 0.3\n"
         "RGNR 136\n");
    const auto& A = Shared_State().ATOM_LIST_DATA;
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4.5937f, 4.5937f, 2.9587f, 90, 90, 90}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, (std::array<float, 6>{}));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    ASSERT_EQ(A.atom_count, 3);
    EXPECT_EQ(A.ATOM_LABEL[0], "Ti1");
    EXPECT_EQ(A.ATOM_TYP[0], "TI");
    EXPECT_EQ(A.ATOM_TYP[1], "O");
    EXPECT_FLOAT_EQ(A.ATOM_BISO[0], 0.45f);
    EXPECT_FLOAT_EQ(A.ATOM_BISO[1], 0.77f);  // six fields keep the earlier Biso
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[1], 0.5f);
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[2], 1.0f);  // five fields: a full site
    EXPECT_EQ(A.ATOM_COORD[1], (std::array<float, 3>{0.3048f, 0.3048f, 0.0f}));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 136);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
}

// The atoms take their site in the file's group and the SHELX occupancy that goes with it, not
// what an earlier structure left in the list (multiplicities of P 42/m n m from cctbx's site
// symmetry: 16 in general, 2 at the origin, 4 on x x 0).
TEST_F(PowderCell, AtomsArePlacedInTheGroupOfTheFile) {
    auto& A = Shared_State().ATOM_LIST_DATA;
    for (std::size_t i = 0; i < 4; ++i) {
        A.ATOM_OCC[i] = 0.123f;
        A.ATOM_MULT[i] = 7;
    }
    const std::string atoms = "cell 4.5937 4.5937 2.9587 90 90 90\nnatom 3\nTi1 22 0.0 0.0 0.0 1.0 0.45\n"
                              "O1   8 0.3048 0.3048 0.0 0.5\nO2   8 0.1 0.2 0.3\n";
    Read(atoms + "RGNR 136\n");
    const std::array<int, 3> site = {2, 4, 16};
    const std::array<float, 3> occupancy = {2.0f / 16.0f, 0.5f * 4.0f / 16.0f, 1.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(A.ATOM_MULT[i], site[i]) << i;
        EXPECT_FLOAT_EQ(A.ATOM_OCC[i], occupancy[i]) << i;
    }
    // A file without a group leaves the atoms unplaced, at their site occupancy.
    EXPECT_EQ(Read(atoms + "\n").at(1), "   Error reading x.cel (rgnr).");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(A.ATOM_MULT[i], 0) << i;
        EXPECT_FLOAT_EQ(A.ATOM_OCC[i], A.ATOM_OCC_PERC[i]) << i;
    }
}

// The PowderCELL layout has no atom count: every line up to RGNR is an atom. NaCl in F m -3 m
// (Na on 4a, Cl on 4b: 4 of the 192 general positions each), after another group.
TEST_F(PowderCell, WithoutAnAtomCountEveryLineUpToTheGroupIsAnAtom) {
    Read("CELL 5 5 5 90 90 90\nFe 26 0 0 0\nRGNR 229\n");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[0], "FE");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 229);
    const auto screen = Read("CELL 5.43 5.43 5.43 90 90 90\nNa 11 0 0 0 1 0.5\n\nCl 17 0.5 0.5 0.5 1 0.6\nrgnr 225\n");
    const auto& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 2);
    EXPECT_EQ(A.ATOM_TYP[1], "CL");
    EXPECT_EQ(A.ATOM_COORD[1], (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(A.ATOM_BISO[1], 0.6f);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 225);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(A.ATOM_MULT[i], 4) << i;
        EXPECT_FLOAT_EQ(A.ATOM_OCC[i], 4.0f / 192.0f) << i;
    }
    EXPECT_EQ(std::find(screen.begin(), screen.end(), "   >>> Erroneous space group !!!"), screen.end());
    // A cell and its group without atoms.
    Read("CELL 5 5 5 90 90 90\nRGNR 221\n");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 221);
}

TEST_F(PowderCell, AtomicNumbersGiveElementSymbols) {
    const std::vector<std::pair<int, std::string>> cases = {{1, "H"}, {8, "O"}, {26, "FE"}, {92, "U"}, {103, "LR"}};
    for (const auto& [z, symbol] : cases) {
        std::string typ = "?";
        GET_ATOM_TYP(z, typ);
        EXPECT_EQ(typ, symbol) << z;
    }
    std::string typ = "kept";
    GET_ATOM_TYP(0, typ);
    EXPECT_EQ(typ, "kept");
    GET_ATOM_TYP(500, typ);
    EXPECT_EQ(typ, "kept");
}

TEST_F(PowderCell, MalformedFilesReportAndKeepWhatWasRead) {
    struct Case {
        std::string what, text, message;
        bool cell;
        int atoms;
    };
    const std::string bad_line = "  > Problem reading x.cel file. Wrong format ?";
    const std::vector<Case> cases = {
        {"empty", "", " Error reading x.cel at line 1 (CELL).", false, 0},
        {"junk", "\x01\x02\xff junk\n", " Error reading x.cel at line 1 (CELL).", false, 0},
        {"cell not numbers", "CELL a b c d e f\n", " Error reading x.cel at line 1 (CELL).", false, 0},
        {"only the cell", "CELL 5 5 5 90 90 90\n", " Error reading x.cel at line 2 (natom).", true, 0},
        {"bad count", "CELL 5 5 5 90 90 90\nnatom many\n", " Error reading x.cel at line 2 (natom).", true, 0},
        {"negative count", "CELL 5 5 5 90 90 90\nnatom -2\nRGNR 1\n", " Error reading x.cel at line 2 (natom).", true,
         0},
        {"four fields", "CELL 5 5 5 90 90 90\nnatom 2\nFe 26 0 0 0\nO 8 0 0\nRGNR 1\n", bad_line, true, 2},
        {"element symbol", "CELL 5 5 5 90 90 90\nFe Fe 0 0 0\nRGNR 1\n", bad_line, true, 0},
        // Without a count the atoms read before a line that is none stay.
        {"second atom short", "CELL 5 5 5 90 90 90\nNa 11 0 0 0\nCl 17 0.5 0.5\nRGNR 225\n", bad_line, true, 1},
        {"count too large", "CELL 5 5 5 90 90 90\nnatom 3\nFe 26 0 0 0\nRGNR 229\n", bad_line, true, 3},
        // More atom lines than the count: the next one is no group line, and the group is not read.
        {"count too small", "CELL 5 5 5 90 90 90\nnatom 1\nFe 26 0 0 0\nO 8 .5 .5 .5\nRGNR 229\n",
         " Error reading x.cel (rgnr).", true, 1},
        {"ends in atoms", "CELL 5 5 5 90 90 90\nnatom 3\nFe 26 0 0 0\n", " Error reading x.cel (rgnr).", true, 3},
        {"no group line", "CELL 5 5 5 90 90 90\nFe 26 0 0 0\nO 8 .5 .5 .5\n", " Error reading x.cel (rgnr).", true, 2},
        // A line is cut at 256 characters: the fields after them are lost.
        {"oversized", "CELL 5 5 5 90 90 90\n" + std::string(20000, 'A') + " 26 0 0 0\nRGNR 1\n", bad_line, true, 0},
    };
    for (const Case& c : cases) {
        VERNADIN_INIT();
        const auto screen = Read(c.text);
        ASSERT_EQ(screen.size(), 3u) << c.what;
        EXPECT_EQ(screen[1], "  " + c.message) << c.what;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL, c.cell) << c.what;
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, c.atoms) << c.what;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG) << c.what;
    }
    // A group the library does not know: its report says so and the flag stays down.
    VERNADIN_INIT();
    const auto screen = Read("CELL 5 5 5 90 90 90\nFe 26 0 0 0\nRGNR 999\n");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_NE(std::find(screen.begin(), screen.end(), "   >>> Erroneous space group !!!"), screen.end());
}

TEST_F(PowderCell, TheAtomListHoldsAThousandAtoms) {
    std::string text = "CELL 50 50 50 90 90 90\nnatom 1002\n";
    for (int i = 0; i < 1002; ++i) text += "C" + std::to_string(i + 1) + " 6 0.1 0.2 0.3\n";
    text += "RGNR 1\n";
    const auto screen = Read(text);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, Max_Atoms);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[999], "C1000");
    EXPECT_EQ(screen.at(1), "    >> 1002 atoms in x.cel: the calculator keeps the first 1000.");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
}

}  // namespace
