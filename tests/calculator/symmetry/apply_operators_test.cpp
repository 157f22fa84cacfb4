// Operators applied to the atoms: the screen lines against gfortran's (data/symm_layouts.f90),
// the CIF atom-site rows, generated labels and an empty operator list.
#include "calculator/symmetry/apply_operators.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "tests/calculator/symmetry/symm_test_support.hpp"

namespace {

using namespace Calculator;

// Shared helpers for tests that set up one atom, run APPLY_SYMM and compare the log and the CIF
// file. Both the atom and the CIF flag live in Shared_State.
class Apply_Operators : public Symm_Test::Symm_Fixture {
  protected:
    // Fills slot 0 of the shared atom list. The type is "O" whatever the label, which is where the
    // O column of the CIF rows comes from.
    static void One_Atom(const char* label) {
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = 1;
        a.ATOM_LABEL[0] = label;
        a.ATOM_TYP[0] = "O";
        a.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f};
    }
    // Replace discards what an earlier opening left in the file. A failed ASSERT returns from this
    // helper only, so the flag stays unset while the calling test continues.
    void Open_Cif() {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(41, "vernadin.cif", options).ok());
        Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    }
    // Closes unit 41 before reading the file back, so nothing more can be written until the unit
    // is opened again.
    std::vector<std::string> Cif() {
        (void)runtime::Close(41);
        return Calculator_Test::Read_Lines(Folder() / "vernadin.cif");
    }
};

TEST_F(Apply_Operators, Lines_And_Cif_Rows_Match_The_Fortran_Lines) {
    One_Atom("O1long2");
    Add_Text_Operator("x", "y", "z");
    Add_Text_Operator("-x", "y+1/2", "-z");
    GET_OP_MAT();
    Open_Cif();
    // A copy, not a reference, so the operator text can be compared after APPLY_SYMM has run.
    const Symmetry_Data before = Shared_State().SYMMETRY_DATA;
    APPLY_SYMM();
    EXPECT_EQ(Log(), Symm_Test::Expected_Log("apply_lines.txt"));
    std::vector<std::string> expected_cif =
        Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / "apply_cif.txt");
    EXPECT_EQ(Cif(), expected_cif);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[1], before.SYMM_OP_STRING[1]);
    // The generated positions are reported but not appended to the atom list.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1);
}

TEST_F(Apply_Operators, No_Operators_And_No_Cif) {
    One_Atom("Fe1");
    // The unit is opened by hand because Open_Cif would also switch the CIF flag on.
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(41, "vernadin.cif", options).ok());
    APPLY_SYMM();  // CIF output off: nothing goes to the open CIF file
    EXPECT_EQ(Log(), (std::vector<std::string>{"", "   * ATOM #  1: Fe1   :    0.10000   0.20000   0.30000", "",
                                               "    > New coordinates:", "", ""}));
    EXPECT_TRUE(Cif().empty());
    // CIF output on, no operator: no empty loop, and the atom loop the block held stays.
    Open_Cif();
    // The loop must be written as a piece of an open block before APPLY_SYMM runs; the file must
    // then hold just these three lines.
    Begin_Cif_Output_Block();
    const std::vector<std::string> atoms = {"loop_", "_atom_site_label", "Fe1"};
    Write_Cif_Output_Piece(atoms);
    APPLY_SYMM();
    EXPECT_EQ(Cif(), atoms);
}

TEST_F(Apply_Operators, Generated_Labels_Carry_The_Whole_Operator_Number) {
    One_Atom("O1");
    // A hundred operators take the label number through one, two and three digits.
    for (int n = 0; n < 100; ++n) Add_Text_Operator("-x", "-y", "-z");
    GET_OP_MAT();
    Open_Cif();
    APPLY_SYMM();
    const std::vector<std::string> cif = Cif();
    // Ten lines come before the rows, so operator n stands at index 9 + n: 1 at 10, 10 at 19 and
    // 100 at 109. The ASSERT keeps these indexes in range.
    ASSERT_EQ(cif.size(), 110u);
    // The blank after the number is part of the comparison; without it "O1_1" would also match
    // "O1_10".
    EXPECT_EQ(cif[10].substr(0, 5), "O1_1 ");
    EXPECT_EQ(cif[18].substr(0, 5), "O1_9 ");
    EXPECT_EQ(cif[19].substr(0, 6), "O1_10 ");
    EXPECT_EQ(cif[109], "O1_100     O -0.10000 -0.20000 -0.30000  0.05   Uiso  1  1");
}

}  // namespace
