// The SHELX LATT and SYMM cards of the current space group, with the lattice numbers of the
// seven lattice letters and both centric codes.
#include "calculator/symmetry/shelx_cards.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/symmetry/symm_test_support.hpp"

namespace {

using namespace Calculator;

// Checks the LATT and SYMM cards written to the log for the group in the shared state. Group()
// stores the group and raises KEYWORD_SG, then WRITE_SHELX_SYMM_CARD writes one LATT line and a
// SYMM line for each reduced operator after the identity. The number on the LATT line is also
// tested alone through SHELX_LATTICE_NUMBER.
class Shelx_Cards : public Symm_Test::Symm_Fixture {
  protected:
    static void Group(const char* symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    }
};

TEST_F(Shelx_Cards, Lattice_Numbers) {
    // The letter gives the size of the number and the centric code its sign: 2 gives a positive
    // number, 0 and 1 a negative one, so F gives -4 for both. An unknown or empty letter gives 0.
    struct Case {
        const char* letter;
        int centric, number;
    } cases[] = {{"P", 2, 1}, {"I", 0, -2}, {"R", 2, 3}, {"F", 0, -4}, {"F", 1, -4},
                 {"A", 1, -5}, {"B", 2, 6}, {"C", 1, -7}, {"Z", 1, 0}, {"", 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(SHELX_LATTICE_NUMBER(c.letter, c.centric), c.number) << c.letter;
}

TEST_F(Shelx_Cards, Centric_Primitive_Group_With_One_Reduced_Operator) {
    Group("P -1");
    WRITE_SHELX_SYMM_CARD();
    // A positive LATT number already implies the inversion, and the identity is never listed, so
    // no SYMM line is left.
    EXPECT_EQ(Log(), std::vector<std::string>{"     LATT      1     ! Bravais P (centric)"});
}

TEST_F(Shelx_Cards, Acentric_C_Group_Writes_Its_Second_Operator) {
    Group("C 2");
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    ASSERT_EQ(group.Num_Ops, 2);
    WRITE_SHELX_SYMM_CARD();
    EXPECT_EQ(Log(), (std::vector<std::string>{"     LATT     -7     ! Bravais C (acentric)",
                                               "     SYMM " + Symm_Test::Trimmed(group.SYMOPSYMB[1])}));
}

TEST_F(Shelx_Cards, Every_Reduced_Operator_After_The_First) {
    Group("F m -3 m");
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    WRITE_SHELX_SYMM_CARD();
    const std::vector<std::string> lines = Log();
    // The LATT line takes the place of the identity, so the line count equals Num_Ops: the
    // centring and the inversion reduce the 192 operators to 24, giving 1 + 23 lines.
    ASSERT_EQ(lines.size(), std::size_t(group.Num_Ops));
    EXPECT_EQ(lines[0], "     LATT      4     ! Bravais F (centric)");
    EXPECT_EQ(lines.back(), "     SYMM " + Symm_Test::Trimmed(group.SYMOPSYMB[std::size_t(group.Num_Ops - 1)]));
}

TEST_F(Shelx_Cards, No_Group_Gives_A_Message_And_No_Cards) {
    WRITE_SHELX_SYMM_CARD();
    const std::vector<std::string> lines = Log();
    for (const std::string& line : lines) EXPECT_EQ(line.find("LATT"), std::string::npos);
    // Without this check an empty log would pass the loop above, although a message is required.
    ASSERT_FALSE(lines.empty());
}

}  // namespace
