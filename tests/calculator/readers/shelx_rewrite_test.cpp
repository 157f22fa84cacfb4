// The kept instruction lines of a SHELX file and the two .INS files written after a cell
// transformation: their lines, the kept instructions, the operators carried into the new cell
// (read back as matrices) and the group they build.
#include "calculator/readers/shelx_rewrite.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/readers/shelx_reader.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/symm_parse.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Scratch_Folder;

// SFAC lists O before C although C1 comes first among the atoms, so the species numbers 2 and 1 on
// the atom lines show whether the order of SFAC is respected. The blank line and the lower-case
// instructions are there for the test of the kept lines.
const std::string Monoclinic =
    "TITL mono\n"
    "CELL 0.71073 10.0 11.0 12.0 90 100.0 90\n"
    "ZERR 4 0.001 0.002 0.003 0 0.01 0\n"
    "LATT 7\n"
    "SYMM -X, Y, 1/2-Z\n"
    "SFAC O C\n"
    "UNIT 8 16\n"
    "\n"
    "l.s. 4\n"
    "wght 0.1\n"
    "FVAR 1.0\n"
    "C1 2 0.1 0.2 0.3 11.0 0.025\n"
    "O1 1 0.0 0.3 0.25 10.5 0.03\n"
    "HKLF 4\n"
    "END\n";

// A test reads a structure with Read_Structure, sets the matrix if the writer needs one, runs the
// writer through Written and examines the lines of the resulting file. The writers take no
// arguments: whatever they write comes from Shared_State(), so the reading has to come first.
class Shelx_Rewrite : public ::testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().CONTENT_DATA = Content_Data{};
        Shared_State().SHELX_MODULE = Shelx_Module{};
        Shared_State().ACTIONS.GET_CONTENT = [] {};
    }
    void TearDown() override { Shared_State().ACTIONS.GET_CONTENT = nullptr; }

    // Reads the file as the READ_INS keyword does, then takes the transformed cell and
    // coordinates to be the old ones.
    void Read_Structure(const std::string& text) {
        Calculator_Test::Write_File(folder_.path() / "s.ins", text);
        testing::internal::CaptureStdout();
        // READ_INS_SHELX_LINES is given no file name and depends on the file being open on unit
        // 57, so the unit is opened before the two readers run and closed after them. A failure
        // here ends only this helper, not the test that called it.
        ASSERT_TRUE(runtime::Open(57, "s.ins").ok());
        READ_INS_INPUT_FILE("s.ins", "ALL");
        READ_INS_SHELX_LINES();
        (void)runtime::Close(57);
        (void)testing::internal::GetCapturedStdout();
        // No transformation is run in these tests, so the new cell, its uncertainties and the new
        // coordinates are filled by hand. They have to be set again after each reading, which is
        // why this belongs to the helper.
        Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM = Shared_State().CELL_AND_BEAM_DATA.PARAM;
        Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM_ESD = Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD;
        Shared_State().ATOM_LIST_DATA.NEW_ATOM_COORD = Shared_State().ATOM_LIST_DATA.ATOM_COORD;
    }
    // Runs the writer with its screen output suppressed and returns the lines of the file. The
    // writer chooses the file name itself, so name has to be the one that this writer uses.
    template <class F>
    std::vector<std::string> Written(F&& write, const std::string& name) {
        testing::internal::CaptureStdout();
        write();
        (void)testing::internal::GetCapturedStdout();
        return Read_Lines(folder_.path() / name);
    }
    // Picks the lines that begin with "SYMM " and returns what follows these five characters, so
    // the operators can be counted or parsed without the keyword.
    static std::vector<std::string> Symm_Lines(const std::vector<std::string>& lines) {
        std::vector<std::string> symm;
        for (const std::string& l : lines)
            if (l.rfind("SYMM ", 0) == 0) symm.push_back(l.substr(5));
        return symm;
    }
    Scratch_Folder folder_;
};

TEST_F(Shelx_Rewrite, Kept_Lines_Are_Those_Before_Fvar_The_Writers_Do_Not_Write) {
    Read_Structure(Monoclinic);
    // TITL, CELL, LATT, SYMM, SFAC and UNIT are left out because the writers produce them. ZERR,
    // the blank line, L.S. and WGHT remain, and the search stops at FVAR, so HKLF and END are not
    // reached. The instructions are stored in upper case.
    ASSERT_EQ(Shared_State().SHELX_MODULE.NB_SHELX_LINE, 4);
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[0], "ZERR 4 0.001 0.002 0.003 0 0.01 0");
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[1], "");
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[2], "L.S. 4");
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[3], "WGHT 0.1");

    // Without FVAR everything that is kept goes in, up to the store's size.
    std::string long_file = "TITL t\nCELL 1 10 10 10 90 90 90\n";
    // Seventy lines are more than the store holds. TITL and CELL take no place in it, so the REM
    // number equals the index.
    for (int i = 0; i < 70; ++i) long_file += "REM " + std::to_string(i) + "\n";
    Read_Structure(long_file);
    EXPECT_EQ(Shared_State().SHELX_MODULE.NB_SHELX_LINE, Shelx_Kept_Lines_Max);
    EXPECT_EQ(Shared_State().SHELX_MODULE.SHELX_LINE[49], "REM 49");
}

// An instruction the writers write themselves takes its continuation lines ("=" at the end)
// with it, so that the rewritten file holds no stray numbers of a scattering-factor SFAC line;
// the continuation of a kept instruction is kept.
TEST_F(Shelx_Rewrite, Continuation_Lines_Go_With_Their_Instruction) {
    // The first continuation line ends in "=" followed by a comment, and the chain must still go
    // on to the line with 15.9994. Four lines are left: ZERR, the two lines of DFIX and L.S.
    Read_Structure("TITL t\nCELL 0.71073 10 11 12 90 100 90\nZERR 4 0.001 0.002 0.003 0 0.01 0\nLATT 7\n"
                   "SFAC C H\nSFAC O 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.8670 32.9089 0.2508 =\n"
                   "  0.0106 0.0192 47.80 1.20 =   ! still O\n   15.9994\nUNIT 40 48 8\nDFIX 1.54 C1 C2 =\n"
                   "  C3 C4\nL.S. 4\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
    const Shelx_Module& shx = Shared_State().SHELX_MODULE;
    ASSERT_EQ(shx.NB_SHELX_LINE, 4);
    EXPECT_EQ(shx.SHELX_LINE[1], "DFIX 1.54 C1 C2 =");
    // The kept instruction retains its "=", without which the atom names on the next line would be
    // read as an instruction of their own. The continuation is stored without its leading blanks.
    EXPECT_EQ(shx.SHELX_LINE[2], "C3 C4");
    EXPECT_EQ(shx.SHELX_LINE[3], "L.S. 4");
    for (const std::string& line : Written(CREATE_TRANSF_INS, "VERNADIN_transf.ins"))
        EXPECT_TRUE(line.find("0.0106") == std::string::npos && line.find("15.9994") == std::string::npos) << line;
}

TEST_F(Shelx_Rewrite, Atom_Order_Matches_Sfac_Species_Or_Content_Types) {
    // O and C are known only from SFAC and Cl only from the content types, whose first two places
    // are emptied. Cl is thus found at place 3, which shows that both lists are searched and that
    // the order counts from 1.
    Shared_State().SHELX_MODULE.ELEM_ATM[0] = "O";
    Shared_State().SHELX_MODULE.ELEM_ATM[1] = "C";
    Shared_State().CONTENT_DATA.nb_types = 3;
    Shared_State().CONTENT_DATA.TYPE = {};
    Shared_State().CONTENT_DATA.TYPE[2] = "Cl";
    struct Case {
        std::string type;
        int expected;
    };
    for (const Case& c : std::vector<Case>{{"O", 1}, {"C", 2}, {"C ", 2}, {"Cl", 3}, {"c", -7}, {"N", -7}}) {
        // An impossible order is set beforehand: for a species found in neither list the function
        // must leave the variable as it was. "C " matches because trailing blanks do not count,
        // while "c" does not because case does.
        int order = -7;
        GET_ATOM_ORDER(c.type, order);
        EXPECT_EQ(order, c.expected) << c.type;
    }
}

TEST_F(Shelx_Rewrite, Transf_Ins_Writes_The_Group_Operators_And_Every_Kept_Line_But_Zerr) {
    Read_Structure(Monoclinic);
    const auto lines = Written(CREATE_TRANSF_INS, "VERNADIN_transf.ins");
    const std::vector<std::string> expected_head = {
        "TITL new space group: " + std::string(Shared_State().SYMMETRY_DATA.SPG.HM_Symbol),
        "CELL  0.71073  10.0000  11.0000  12.0000  90.0000 100.0000  90.0000",
        "ZERR     4.00   0.0010   0.0020   0.0030   0.0000   0.0100   0.0000",
        "LATT    7",
    };
    ASSERT_GE(lines.size(), 14u);
    for (std::size_t i = 0; i < expected_head.size(); ++i) EXPECT_EQ(lines[i], expected_head[i]);
    // C 2/c has two operators in its reduced set: one SYMM line.
    ASSERT_EQ(Symm_Lines(lines).size(), 1u);
    const std::vector<std::string> expected_tail = {
        "SFAC   O   C ",
        "UNIT    8.0  16.0",
        "",
        "L.S. 4",
        "WGHT 0.1",
        "FVAR   1.0000",
        "C1          2   0.10000   0.20000   0.30000  11.00000   0.02500",
        "O1          1   0.00000   0.30000   0.25000  10.50000   0.03000",
        "HKLF  4",
        "END",
    };
    // The exact length, 4 + 1 + 10 = 15 lines, is what rules out a second ZERR or any other stray
    // line, since the loops compare only the expected places.
    ASSERT_EQ(lines.size(), expected_head.size() + 1 + expected_tail.size());
    for (std::size_t i = 0; i < expected_tail.size(); ++i) EXPECT_EQ(lines[5 + i], expected_tail[i]);
    // This is the line of C1: a label and species number taking 13 columns, then five numbers of
    // 10 columns each.
    EXPECT_EQ(lines[11].size(), 63u);

    // A file without ZERR keeps its first instruction.
    Read_Structure("TITL t\nCELL 1 10 10 10 90 90 90\nLATT -1\nSFAC C\nUNIT 1\nL.S. 4\nFVAR 1.0\nEND\n");
    // Here L.S. 4 is the first kept line, the place that ZERR has in the other file. Leaving out
    // the first line without looking at it would lose the instruction.
    const auto plain = Written(CREATE_TRANSF_INS, "VERNADIN_transf.ins");
    EXPECT_NE(std::find(plain.begin(), plain.end(), "L.S. 4"), plain.end());
    EXPECT_TRUE(Symm_Lines(plain).empty());  // P1: the identity only
}

TEST_F(Shelx_Rewrite, New_Ins_Carries_The_File_Operators_Into_The_New_Cell) {
    // P 1 21 1 with the axes permuted (a' = b, b' = c, c' = a): the screw axis along b becomes
    // one along a'.
    Read_Structure("TITL p21\nCELL 1 10 11 12 90 100 90\nLATT -1\nSYMM -X, 1/2+Y, -Z\nSFAC C\nUNIT 2\nFVAR 1.0\n"
                   "C1 1 0.1 0.2 0.3 11.0 0.02\nEND\n");
    // The new coordinates are x' = y, y' = z, z' = x. The operator -x, 1/2+y, -z therefore becomes
    // x' + 1/2, -y', -z': a rotation with the diagonal 1, -1, -1 and a shift of one half along a'.
    Shared_State().KEYWORD_FLAGS.MAT = {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    const auto lines = Written(CREATE_NEW_INS, "VERNADIN_new.ins");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TITL  after transformation with matrix:   0.0000  1.0000  0.0000    0.0000  0.0000  1.0000"
                        "    1.0000  0.0000  0.0000");
    EXPECT_EQ(lines[3], "LATT   -1");
    const auto symm = Symm_Lines(lines);
    ASSERT_EQ(symm.size(), 1u);
    Text_Row<3> parts;
    const std::string op = symm[0];
    // An operator has exactly two commas, so the first and the last one separate its three parts.
    const std::size_t c1 = op.find(','), c2 = op.rfind(',');
    parts[0] = op.substr(0, c1);
    parts[1] = op.substr(c1 + 1, c2 - c1 - 1);
    parts[2] = op.substr(c2 + 1);
    Mat3<float> r{};
    Vec3<float> t{};
    // The operator is turned back into a matrix and a translation, so the check does not depend on
    // how the writer spells it, for example 1/2+X or X+1/2.
    GET_OP_ROT_TRANS(parts, r, t);
    EXPECT_EQ(r, (Mat3<float>{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}})) << op;
    EXPECT_EQ(t, (Vec3<float>{0.5f, 0, 0})) << op;
    // The writer also replaces the operators in the shared state, so the group built afterwards
    // belongs to the new axes. It keeps number 4, because the choice of axes does not change the
    // type of the group.
    EXPECT_EQ(Shared_State().SHELX_MODULE.CAR_SYMOP[0], op);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 4);
    EXPECT_EQ(lines.back(), "END");
}

TEST_F(Shelx_Rewrite, New_Ins_Writes_Only_The_File_Own_Symm_Lines_And_Keeps_The_Group) {
    Read_Structure(Monoclinic);
    // Three operators are stored for this file: its own SYMM line, the inversion and the C
    // centring. Only the first may be written as SYMM, since LATT 7 would add the other two a
    // second time on reading.
    ASSERT_EQ(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, 3);
    struct Case {
        std::string name;
        Mat3<float> m;
    };
    const std::vector<Case> cases = {{"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
                                     {"permutation", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read afresh for each matrix, because CREATE_NEW_INS replaces the stored operators and
        // the second case would otherwise start from the result of the first.
        Read_Structure(Monoclinic);
        Shared_State().KEYWORD_FLAGS.MAT = c.m;
        const auto lines = Written(CREATE_NEW_INS, "VERNADIN_new.ins");
        // The inversion and the C centring stay implied by LATT 7.
        EXPECT_EQ(Symm_Lines(lines).size(), 1u);
        EXPECT_EQ(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, 3);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 15);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "FVAR   1.0000"), 1);
        // The kept instructions are not written to this file.
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "L.S. 4"), lines.end());
    }
}

TEST_F(Shelx_Rewrite, Written_Files_Read_Back_To_The_Same_Structure) {
    Read_Structure(Monoclinic);
    // These are copies and not references, because each reading in the loop overwrites the shared
    // state they come from.
    const int number = Shared_State().SYMMETRY_DATA.SPG.IT_Number;
    const auto cell = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    const auto coords = Shared_State().ATOM_LIST_DATA.ATOM_COORD;
    const auto occ = Shared_State().ATOM_LIST_DATA.ATOM_OCC;
    for (const std::string name : {"VERNADIN_transf.ins", "VERNADIN_new.ins"}) {
        SCOPED_TRACE(name);
        Read_Structure(Monoclinic);
        // The identity keeps cell, coordinates and operators as they are, so the written file can
        // be compared directly with the structure read at the start.
        Shared_State().KEYWORD_FLAGS.MAT = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        (void)Written(name == "VERNADIN_new.ins" ? CREATE_NEW_INS : CREATE_TRANSF_INS, name);
        testing::internal::CaptureStdout();
        READ_INS_INPUT_FILE(name, "ALL");
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, number);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, cell);
        ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 2);
        for (int i = 0; i < 2; ++i) {
            // The atom lines carry five decimals, so a coordinate can come back changed by
            // rounding in the last place; the cell values here fit their four decimals and are
            // compared exactly.
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[i][k], coords[i][k], 1e-5);
            EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_OCC[i], occ[i], 1e-5);
        }
        // C1 has species number 2, so it comes back as C only if the SFAC line and the atom
        // numbers were written in the same order.
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_TYP[0], "C");
    }
}

TEST_F(Shelx_Rewrite, Free_Variable_Line_Has_One_Field_Per_Variable) {
    Read_Structure("TITL t\nCELL 1 10 10 10 90 90 90\nSFAC C\nUNIT 1\nFVAR 1 2 3 4 5 6 7 8 9 10\nEND\n");
    // Ten variables are split into eight and two. The keyword takes 5 columns and each value 8, so
    // eight make 5 + 64 = 69 columns, while ten would need 85.
    const auto lines = Written(CREATE_TRANSF_INS, "VERNADIN_transf.ins");
    // Eight values to a line, within 80 columns.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "FVAR   1.0000  2.0000  3.0000  4.0000  5.0000  6.0000  7.0000  8.0000"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FVAR   9.0000 10.0000"), lines.end());
    // The stored format still has room for all ten values; the split into lines does not change
    // it.
    EXPECT_EQ(Shared_State().SHELX_MODULE.FVAR_FORMAT, "(a,10F8.4)");
}

}  // namespace
