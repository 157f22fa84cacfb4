// CIF bond and angle rows made from lines of the distance listing; the expected rows are written
// by gfortran with the row formats (data/cif_geometry_rows.f90).
#include "calculator/geometry/cif_geometry_loops.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;

class Cif_Geometry_Loops : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder_;
    void SetUp() override {
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().ATOM_LIST_DATA.atom_count = 0;
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, 4);
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    }
    static std::vector<std::string> Rows() {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines("vernadin.cif");
    }
    static std::string Op(int number) { return Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[static_cast<std::size_t>(number - 1)]; }
    // A distance line laid out as the listing writes it.
    static std::string Distance_Line(const std::string& a, const std::string& b, const std::string& d,
                                     const std::string& t, const std::string& op,
                                     const std::string& x = " 0.0000  0.0000 -0.5000") {
        return "    1   2  49  ( " + a + " )-( " + b + " ): " + d + "     " + x + "  " + t + "     " + op +
               "            ";
    }
    // The line under an angle group: the two outer atoms and their positions.
    static std::string Positions_Line(const std::string& a, const std::string& x, const std::string& b,
                                      const std::string& y) {
        return "         ( " + a + " ) :" + x + "  ( " + b + " ) :" + y;
    }
    static constexpr const char* Angle_Line = "    ( Cl1 )-( Na1 )-( Cl1 ): 180.00000  ";
};

TEST_F(Cif_Geometry_Loops, RowsAgreeWithTheFortranFormats) {
    WRITE_DIST_CIF(Distance_Line("Na1", "Cl1", "2.01230", "(0,0,0)", "x,y,z"));
    WRITE_DIST_CIF(Distance_Line("Na1", "Cl1", "2.82000", "(1,0,-1)", Op(3)));
    WRITE_DIST_CIF(Distance_Line("Na1", "Cl1", "2.82000", "(0,0,0)", Op(2)));
    // An operator text beginning with x,y,z counts as the identity.
    WRITE_DIST_CIF(Distance_Line("O12A1", "Cl1", "1.50000", "(0,0,0)", "x,y,z+1/2"));
    // The outer atoms' codes are those of the central atom's distance lines at their positions.
    const std::vector<std::string> block = {
        " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.",
        Distance_Line("Na1", "Cl1", "2.82000", "(0,0,0)", "x,y,z", " 0.2500  0.1000  0.3000"),
        Distance_Line("Na1", "Cl1", "2.82000", "(1,0,-1)", Op(3), " 1.2500  0.6000 -0.2000"),
        Distance_Line("Na1", "Cl1", "2.82000", "(0,0,0)", Op(2), "-0.2500  0.6000  0.2000"),
    };
    WRITE_ANG_CIF(Angle_Line, Positions_Line("Cl1", "  0.25000  0.10000  0.30000", "Cl1", "  1.25000  0.60000 -0.20000"),
                  block);
    // An outer atom at a place no distance line holds has no code.
    WRITE_ANG_CIF(Angle_Line, Positions_Line("Cl1", " -0.25000  0.60000  0.20000", "Cl1", "  0.25000  0.10000 -0.70000"),
                  block);
    const auto expected =
        Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / "cif_geometry_rows.txt");
    EXPECT_EQ(Rows(), expected);
}

TEST_F(Cif_Geometry_Loops, LinesWithoutTheirMarkersGiveNoRow) {
    const std::string broken[] = {
        "no parenthesis at all",
        "    ( Na1 )-( Cl1 ): 2.82000      0.0 0.0 0.0  0,0,0)  x,y,z",  // no "(" before the comma
        ")( Na1 ( Cl1 ): 2.82",                                           // ")" before "("
        "    ( Na1 )-( Cl1 ): ????      0.0 0.0 0.0  (0,0,0)  x,y,z",     // unreadable distance
    };
    for (const auto& line : broken) WRITE_DIST_CIF(line);
    WRITE_ANG_CIF("( Cl1 )-( Na1 ): 90.0", "", {});
    WRITE_ANG_CIF("( Cl1 )-( Na1 )-( Cl1 ) 90.0", "", {});
    EXPECT_TRUE(Rows().empty());
}

TEST_F(Cif_Geometry_Loops, UnknownOperatorOrWideTranslationGivesAnUnknownCode) {
    WRITE_DIST_CIF(Distance_Line("Na1", "Cl1", "2.82000", "(0,0,0)", "-x,-y,z"));
    WRITE_DIST_CIF(Distance_Line("Na1", "Cl1", "2.82000", "(5,0,0)", Op(2)));
    const std::vector<std::string> expected(2, "Na1   Cl1      2.82000 ? ?");
    EXPECT_EQ(Rows(), expected);
}

// The cases where an outer atom's code cannot be told: its row keeps its labels and angle and
// gets "?" for that atom.
TEST_F(Cif_Geometry_Loops, AngleCodesThatCannotBeToldAreUnknown) {
    const std::string x = "  0.30478  0.30478  0.00000", y = "  0.19522  0.80478  0.50000";
    const std::string at_x = " 0.3048  0.3048  0.0000", at_y = " 0.1952  0.8048  0.5000";
    struct Case {
        const char* what;
        std::string positions;
        std::vector<std::string> block;
        const char* codes;
    };
    const Case cases[] = {
        {"both found", Positions_Line("Cl1", x, "Cl1", y),
         {Distance_Line("Na1", "Cl1", "2.0", "(0,0,0)", "x,y,z", at_x),
          Distance_Line("Na1", "Cl1", "2.0", "(0,1,0)", Op(2), at_y)},
         ".       2_565   ?"},
        {"no distance block", Positions_Line("Cl1", x, "Cl1", y), {}, "?       ?       ?"},
        {"no positions line", "", {Distance_Line("Na1", "Cl1", "2.0", "(0,0,0)", "x,y,z", at_x)}, "?       ?       ?"},
        {"positions of other atoms", Positions_Line("O1 ", x, "Cl1", y),
         {Distance_Line("Na1", "O1 ", "2.0", "(0,0,0)", "x,y,z", at_x)}, "?       ?       ?"},
        {"another atom at the place", Positions_Line("Cl1", x, "Cl1", y),
         {Distance_Line("Na1", "O1 ", "2.0", "(0,0,0)", "x,y,z", at_x),
          Distance_Line("Na1", "Cl1", "2.0", "(0,1,0)", Op(2), at_y)},
         "?       2_565   ?"},
        {"operator of no operator of the group", Positions_Line("Cl1", x, "Cl1", y),
         {Distance_Line("Na1", "Cl1", "2.0", "(0,0,0)", "-x,-y,z", at_x),
          Distance_Line("Na1", "Cl1", "2.0", "(5,0,0)", Op(2), at_y)},
         "?       ?       ?"},
        {"two lines at one place with two codes", Positions_Line("Cl1", x, "Cl1", y),
         {Distance_Line("Na1", "Cl1", "2.0", "(0,0,0)", "x,y,z", at_x),
          Distance_Line("Na1", "Cl1", "2.0", "(0,0,0)", Op(2), at_x),
          Distance_Line("Na1", "Cl1", "2.0", "(0,1,0)", Op(2), at_y)},
         "?       2_565   ?"},
    };
    for (const Case& c : cases) WRITE_ANG_CIF(Angle_Line, c.positions, c.block);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(rows[k], std::string("Cl1   Na1   Cl1   180.00000     ") + cases[k].codes) << cases[k].what;
}

// The listing shows 5 characters of a label; the rows take the whole label of the atoms its
// line numbers, when the shown text begins it. Atom 2 is O1abcd1, atom 3 O1abcd2.
TEST_F(Cif_Geometry_Loops, RowsNameTheAtomsOfTheLineNumbersByTheirWholeLabels) {
    auto& atoms = Shared_State().ATOM_LIST_DATA;
    atoms.atom_count = 3;
    atoms.ATOM_LABEL[0] = "Na1";
    atoms.ATOM_LABEL[1] = "O1abcd1";
    atoms.ATOM_LABEL[2] = "O1abcd2";
    const auto line = [](int neighbour, const std::string& shown, const std::string& x) {
        return "    1   " + std::to_string(neighbour) + "   1  ( Na1 )-(" + shown + "): 2.00000     " + x +
               "  (0,0,0)     x,y,z            ";
    };
    const std::string at_2 = " 0.2000  0.0000  0.0000", at_3 = " 0.0000  0.2000  0.0000";
    WRITE_DIST_CIF(line(2, "O1abc", at_2));
    WRITE_DIST_CIF(line(3, "O1abc", at_3));
    WRITE_DIST_CIF(line(3, "Cl1  ", at_3));  // atom 3 is not Cl1: the listing's label stays
    WRITE_DIST_CIF(line(7, "O1abc", at_3));  // no atom 7
    const std::vector<std::string> block = {line(2, "O1abc", at_2), line(3, "O1abc", at_3)};
    WRITE_ANG_CIF("    (O1abc)-( Na1 )-(O1abc): 90.00000",
                  Positions_Line("O1abc", "  0.20000  0.00000  0.00000", "O1abc", "  0.00000  0.20000  0.00000"), block);
    // Two atoms of one shown label at one place cannot be told apart: the label is unknown.
    const std::vector<std::string> same_place = {line(2, "O1abc", at_2), line(3, "O1abc", at_2)};
    WRITE_ANG_CIF("    (O1abc)-( Na1 )-(O1abc): 90.00000",
                  Positions_Line("O1abc", "  0.20000  0.00000  0.00000", "O1abc", "  0.00000  0.20000  0.00000"),
                  same_place);
    const std::vector<std::string> expected = {
        "Na1   O1abcd1     2.00000       . ?",
        "Na1   O1abcd2     2.00000       . ?",
        "Na1   Cl1      2.00000       . ?",
        "Na1   O1abc     2.00000       . ?",
        "O1abcd1  Na1   O1abcd2  90.00000      .       .       ?",
        "?     Na1   O1abc  90.00000      .       ?       ?",
    };
    EXPECT_EQ(Rows(), expected);
}

TEST_F(Cif_Geometry_Loops, OperatorNumberByWholeText) {
    int number = -7;
    GET_SYM_OP_NB(Op(4) + "   ", number);
    EXPECT_EQ(number, 4);
    number = -7;
    GET_SYM_OP_NB(Op(4).substr(0, 3), number);
    EXPECT_EQ(number, -7);
}

}  // namespace
