// The space-group report: the failure lines, the short summary, the chirality block, the
// options that print nothing with screen output off, the cubic note of SG_EXTI, the subgroup
// lines, the operator list it loads and the CIF blocks it asks for.
#include "calculator/symmetry/space_group_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/services.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/calculator/symmetry/symmetry_test_support.hpp"

namespace {

using namespace Calculator;

// Runs SPACE_GROUP_INFO on a symbol placed in the shared state and checks what it leaves behind:
// the log, the operator list with its texts, matrices and form flags, and the CIF blocks it
// requests. The CIF service is replaced by a function that appends each key to this vector, which
// shows the order of the requests without writing a CIF file. Keyword flags set before Run()
// choose the parts of the report. Flags and operator list last from one Run() to the next within a
// test, so the order of the runs matters.
std::vector<std::string> Cif_Keys;
// Builds a string from the key, because the view may not outlive the call.
void Record_Cif_Key(std::string_view key) { Cif_Keys.emplace_back(key); }

class Space_Group_Report : public Calculator_Test::Report_Test {
  protected:
    void SetUp() override {
        Report_Test::SetUp();
        Cif_Keys.clear();
        // The services are saved after the base class has set up its state and before one of them
        // is replaced, so TearDown() can put back exactly that state.
        saved_ = Shared_State().SERVICES;
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
    }
    void TearDown() override {
        // Restored before the base class tears down, so that no later code reaches the recording
        // function.
        Shared_State().SERVICES = saved_;
        Report_Test::TearDown();
    }
    // Reading the log after each run keeps the lines of two runs apart, so every call returns only
    // its own report.
    std::vector<std::string> Run(const std::string& symbol) {
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        SPACE_GROUP_INFO();
        return Log();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The text of one row of an operator, padded with blanks to 12 characters; comparisons must
    // include the padding or trim it first.
    static std::string Row(int op, int row) { return Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[op][row]; }

  private:
    Calculator_Services saved_;
};

TEST_F(Space_Group_Report, ErroneousSymbolKeepsTheOperatorList) {
    EXPECT_EQ(Run("ZZZ"), (std::vector<std::string>{"   ", "   >>> Erroneous space group !!!", "   "}));
    ASSERT_FALSE(Run("P 21/c").empty());
    EXPECT_EQ(Run("Q 99"), (std::vector<std::string>{"   ", "   >>> Erroneous space group !!!", "   "}));
    // After a refused symbol the list still holds the four operators of P 21/c while IT_Number is
    // 0, so the list alone does not tell that the current group is valid.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);
    EXPECT_TRUE(Cif_Keys.empty());
}

TEST_F(Space_Group_Report, ShortSummaryAndOperatorList) {
    const std::vector<std::string> expected = Calculator_Test::Symmetry_Data_Lines("space_group_summary.txt");
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(Run("P 21/c"), expected);
    ASSERT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    // Loading the operators also raises KEYWORD_SYMM, as the flag for a list that is present.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SYMM);
    EXPECT_EQ(Row(0, 0), "x           ");
    EXPECT_EQ(Row(0, 1), "y           ");
    EXPECT_EQ(Row(0, 2), "z           ");
    // Every loaded matrix maps a point as its texts say: x' = R x + t with the rows' signs.
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 3; ++r) {
            const std::string text(LTMD_Text_Utilities::Trim_Right(Row(i, r)));
            const char axis = "xyz"[r];
            const bool negative = text.find(std::string("-") + axis) != std::string::npos;
            const bool has_axis = text.find(axis) != std::string::npos;
            // Only the diagonal is compared, which is enough for P 21/c, where each row holds its
            // own axis. The text "-y+1/2" must give -1 in the matrix and 0.5 in the translation.
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[i][r][r], has_axis ? (negative ? -1.0f : 1.0f) : 0.0f) << text;
            EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[i][r], text.find("1/2") != std::string::npos ? 0.5f : 0.0f) << text;
        }

    const std::vector<std::string> acentric = Run("P 21 21 21");
    EXPECT_TRUE(Has(acentric, "                centric : no"));
    EXPECT_TRUE(Has(acentric, "                 chiral : yes"));
    EXPECT_TRUE(Has(Run("P m m 2"), "                 chiral : no"));
}

// With SG_INFO the reduced operator table follows the library listing; the operator list is in
// text form, every operator's own form flag lowered, and its matrices read from the texts are
// the group's own operators (hexagonal axes, thirds and sixths in the translations).
TEST_F(Space_Group_Report, ReducedSetAfterTheListingAndTextFormOfTheList) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO = true;
    const std::vector<std::string> p21c = Run("P 21/c");
    // Gives the index of a line, or the number of lines when it is missing.
    const auto at = [&](const std::string& line) { return std::find(p21c.begin(), p21c.end(), line) - p21c.begin(); };
    const auto number = at("   =>   Number of Space group:  14");
    const auto table = at("    -> Reduced set of symmetry operators:");
    // Both lines must be present before their order means anything: a missing table would get the
    // largest index and pass the comparison below.
    ASSERT_LT(number, static_cast<long>(p21c.size()));
    ASSERT_LT(table, static_cast<long>(p21c.size()));
    EXPECT_LT(number, table);
    EXPECT_TRUE(Has(p21c, "     1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}"));
    EXPECT_TRUE(Has(p21c, "     2: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.5000}"));
    EXPECT_EQ(Shared_State().INDX_OP[0], 1);

    // Starts from the opposite form, with every flag of the array raised, so that the switch to
    // text form is visible and the flags after the twelfth operator can be seen to stay.
    Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM = false;
    Shared_State().KEYWORD_FLAGS.SYMM_MATRIX_FORM = true;
    Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM.fill(true);
    ASSERT_FALSE(Run("P 61 2 2").empty());
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SYMM_MATRIX_FORM);
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    // Twelve operators on hexagonal axes, with rows such as x-y that hold two axes; this is why
    // all nine entries of each matrix are compared below.
    ASSERT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM[std::size_t(i)]) << i;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[i][r][c], float(group.SYMOP[i].Rotation[r][c])) << i << r << c;
            // Thirds and sixths have no exact float value, so translations get a small margin,
            // while the whole-number rotation entries are compared exactly.
            EXPECT_NEAR(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[i][r], group.SYMOP[i].Translation[r], 1e-6) << i << r;
        }
    }
    // Operators past the group's keep their form flags.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SYMM_OP_MATRIX_FORM[12]);
}

TEST_F(Space_Group_Report, FullGroupFillsTheList) {
    ASSERT_FALSE(Run("F m -3 m").empty());
    // The list holds the full group, with inversion and centring translations multiplied out, not
    // the 24 operators of the reduced set.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 192);
}

TEST_F(Space_Group_Report, SplitOperatorTexts) {
    struct Case {
        std::string text, r1, r2, r3;
    };
    // The text is cut at its commas, so signs and fractions stay with their row:
    // "-x+y+1/3,-x+2/3,z+1/6" gives "-x+y+1/3", "-x+2/3" and "z+1/6".
    const std::vector<Case> cases = {
        {"-x+1/2,y,-z", "-x+1/2", "y", "-z"},
        {"x,y,z", "x", "y", "z"},
        {"-x+y+1/3,-x+2/3,z+1/6", "-x+y+1/3", "-x+2/3", "z+1/6"},
        {"x,y,z   ", "x", "y", "z"},
        {"x,,", "x", "", ""},  // empty rows stay empty: the first row is not taken again
        {"x,,z", "x", "", "z"},
    };
    for (const Case& c : cases) {
        Text_Row<3> rows;
        Split_Operator_Text(c.text, rows);
        // Each row is filled up to 12 characters, so an empty row is 12 blanks and not an empty
        // string.
        EXPECT_EQ(rows[0], c.r1 + std::string(12 - c.r1.size(), ' ')) << c.text;
        EXPECT_EQ(rows[1], c.r2 + std::string(12 - c.r2.size(), ' ')) << c.text;
        EXPECT_EQ(rows[2], c.r3 + std::string(12 - c.r3.size(), ' ')) << c.text;
    }
}

TEST_F(Space_Group_Report, ChiralityBlock) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO = true;
    // The group number is accepted in place of a symbol; 76 is P 41.
    const std::vector<std::string> p41 = Run("76");
    EXPECT_TRUE(Has(p41, "   => Chiral space group:          yes"));
    EXPECT_TRUE(Has(p41, "   => Polar space group:           yes"));
    EXPECT_TRUE(Has(p41, "   => Enantiomorphic space group:  yes"));
    // Inverting a structure in P 41 turns the screw axis into that of P 43, so the coordinates and
    // the translation parts of the operators have to change together.
    EXPECT_TRUE(Has(p41, "   => Inverse structure in SHELXL: MOVE 1 1 1 -1 and invert translation parts of the s.o."));

    const std::vector<std::string> p212121 = Run("19");
    EXPECT_TRUE(Has(p212121, "   => Polar space group:           no"));
    EXPECT_TRUE(Has(p212121, "   => Enantiomorphic space group:  no"));
    // P 21 21 21 is chiral but has no enantiomorphic partner. Its operators stay as they are, and
    // the plain MOVE instruction is enough.
    EXPECT_TRUE(Has(p212121, "   => Inverse structure in SHELXL: MOVE     1.00  1.00  1.00  -1"));
    // The hint to enter SG_INFO belongs to the short summary and must not appear once the keyword
    // is given.
    EXPECT_FALSE(Has(p212121, "      Enter SG_INFO keyword for more details about selected space group."));

    // A centric group has no chirality block.
    const std::vector<std::string> p21c = Run("P 21/c");
    // Searches for the start of the heading, so the block is found whether it says yes or no.
    EXPECT_FALSE(std::any_of(p21c.begin(), p21c.end(), [](const std::string& l) { return l.find("=> Chiral") != std::string::npos; }));
}

TEST_F(Space_Group_Report, LibraryListingWithAndWithoutAllOperators) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO = true;
    const std::vector<std::string> full = Run("P 21/c");
    // The first run used the flag as the fixture left it; from here on the listing is limited to
    // the reduced operators.
    Shared_State().KEYWORD_FLAGS.SG_INFO_FULL = false;
    const std::vector<std::string> reduced = Run("P 21/c");
    EXPECT_GT(full.size(), reduced.size());
    for (const auto* lines : {&full, &reduced}) {
        EXPECT_TRUE(Has(*lines, "   =>   Number of Space group:  14"));
        EXPECT_FALSE(Has(*lines, "      Enter SG_INFO keyword for more details about selected space group."));
        // Lines from the library must arrive without trailing blanks; the only exception is the
        // blank separator line of three spaces.
        for (const std::string& line : *lines) EXPECT_TRUE(line.empty() || line.back() != ' ' || line == "   ") << line;
    }
    // The shorter listing affects the printed lines only; the operator list still gets all four
    // operators.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
}

TEST_F(Space_Group_Report, ScreenOutputOff) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO = true;
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    // With the screen off the log stays empty although SG_INFO is set, but the operator list and
    // the CIF requests below must still be produced.
    EXPECT_TRUE(Run("P 21 21 21").empty());
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"UNIT_CELL_INFO", "SPACE_GROUP", ""}));
    // Nothing is left in the folder by the library listing.
    EXPECT_TRUE(std::filesystem::is_empty(Folder()) ||
                (std::distance(std::filesystem::directory_iterator(Folder()), {}) == 1 &&
                 std::filesystem::exists(Folder() / "vernadin.log")));
}

TEST_F(Space_Group_Report, ExtinctionsOfCubicGroup) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_EXTI = true;
    const std::vector<std::string> lines = Run("P a -3");
    EXPECT_TRUE(Has(lines, "     > h,k,l cyclically permutable !!"));
    EXPECT_TRUE(Has(lines, "                   IT # : 205"));
    // More than 14 lines can be reached only when conditions are printed besides the summary and
    // the cubic note.
    EXPECT_GT(lines.size(), 14u);  // the reflection conditions follow
}

TEST_F(Space_Group_Report, SubgroupLines) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_SUB = true;
    // Part of the subgroup output goes to standard output and not to the log, so it is captured
    // around the run.
    testing::internal::CaptureStdout();
    const std::vector<std::string> lines = Run("P 2/m");
    // The capture ends before the first assertion that can leave the test, which would otherwise
    // keep standard output redirected for the tests after it.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty());
    ASSERT_TRUE(Has(lines, "   => LIST of Translationengleische Subgroups: "));
    int subgroups = 0;
    for (const std::string& line : lines) {
        // The heading starts with the same arrow, so a line counts as a subgroup only if it also
        // has an index.
        if (line.rfind("   => ", 0) != 0 || line.find(" Index: [") == std::string::npos) continue;
        ++subgroups;
        // two log blanks, " => ", the symbol in 20 and the Hall symbol in 16 columns
        EXPECT_EQ(line.find(" Index: ["), 2u + 4u + 20u + 16u) << line;
        EXPECT_NE(line.find("]   ->  { x,y,z"), std::string::npos) << line;
    }
    EXPECT_GE(subgroups, 4);  // P 2/m, P 2, P m, P -1 and P 1
    const std::vector<std::string> p2 = Calculator_Test::Symmetry_Data_Lines("subgroup_line.txt");
    ASSERT_EQ(p2.size(), 1u);
    EXPECT_TRUE(Has(lines, p2[0]));
}

TEST_F(Space_Group_Report, CifBlocksWithCell) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    // With a cell volume and KEYWORD_CELL set, one more block is requested.
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = 100.0f;
    (void)Run("P 1");
    // The key for the theta range comes last, after the same three keys that are requested without
    // a cell.
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"UNIT_CELL_INFO", "SPACE_GROUP", "", "CIF_THMIN,THMAX"}));
}

}  // namespace
