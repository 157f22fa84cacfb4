// The tabulated listings and the two rhombohedral/hexagonal transformations.
#include "calculator/symmetry/transf_tabulated.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;

// Runs the tabulated listings and the two special transformations through Logged, then checks both
// the lines returned and the shared state left behind. Cell gives the listings a cell to
// transform, and Count tells how many returned lines hold a given text. The listings are expected
// to leave the last matrix they used in force and the cell untouched, while the special
// transformations overwrite the cell.
struct Transf_Tabulated : Transf_Test::Transf_Fixture {
    // Update_parameters is on here, so a PARAM that stays the same shows that the listing keeps
    // the cell even when updating is allowed.
    void Cell() {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
        Shared_State().SETTINGS_DATA.Update_parameters = true;
    }
    static long Count(const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(Transf_Tabulated, TriclinicAndPermutDifferOnlyInTitleAndKeepTheCell) {
    Cell();
    const auto triclinic = Logged(TRANSF_TRICLINIC);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.1f);
    const auto permut = Logged(PERMUTATION_ABC);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.1f);
    ASSERT_EQ(triclinic.size(), permut.size());
    EXPECT_EQ(triclinic[1], "   --------- Triclinic  transformations -----------");
    EXPECT_EQ(permut[1], "   --------- Transformations -----------");
    EXPECT_TRUE(std::equal(triclinic.begin() + 2, triclinic.end(), permut.begin() + 2));
    EXPECT_EQ(triclinic[3], "    *** M  #3: a b c  ==>  a -c  b ***");
    EXPECT_EQ(Count(triclinic, "New cell parameters:"), 5);
    // The listing's flag is as it was, the matrix is entry 7.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRICLINIC);
    // TRANSF_MAT counts from 0 and the entry numbers from 1, so entry 7 is index 6.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[6]);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 7);
}

TEST_F(Transf_Tabulated, MonoclinicWithoutCellAndPseudoHexa) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    const auto mono = Logged(TRANSF_MONOCLINIC);
    EXPECT_EQ(Count(mono, "Transformation matrix for metrics:"), 7);
    EXPECT_EQ(Count(mono, "*** M"), 0);
    EXPECT_EQ(Count(mono, "New cell"), 0);
    EXPECT_EQ(mono.back(), "   ");
    EXPECT_EQ(mono[mono.size() - 2], "        C 2/c   ==> I 2/c  :   matrix M #28");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT, Shared_State().TRANSF_MAT[32]);
    const auto pseudo = Logged(TWIN_PSEUDO_HEXA);
    EXPECT_EQ(Count(pseudo, "*** M"), 5);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 31);
    (void)Logged(TWIN_HEXA);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 26);
}

TEST_F(Transf_Tabulated, SpecialTransformationsReplaceTheCell) {
    // A rhombohedral cell: a = 5, alpha = 60 gives the hexagonal a = 5 and c = 5 sqrt(6).
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().SETTINGS_DATA.Update_parameters = true;
    // For alpha = 60, a_hex = 2 * 5 * sin(30) = 5 and c_hex = 5 * sqrt(3 + 6 * cos(60)) = 5 *
    // sqrt(6), about 12.247.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5, 5, 5, 60, 60, 60};
    // A marker value: finding 4 again afterwards shows that the step leaves the entry number
    // alone.
    Shared_State().SYMMETRY_DATA.current_transformation = 4;
    const auto lines = Logged(TRANSF_RHOMB_TO_HEX);
    EXPECT_EQ(lines[1], "    ---------Special transformations -----------");
    EXPECT_EQ(lines[9], "    with:  Tr_h =(  0  1 -1)");
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.0f, 1e-4f);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 5.0f * std::sqrt(6.0f), 1e-3f);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[5], 120.0f, 1e-3f);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.current_transformation, 4);
    (void)Logged(TRANSF_HEX_TO_RHOMB);
    // This second step starts from the hexagonal cell left by the first, so the order matters; its
    // volume falls to a third and the original 5 and 60 return.
    EXPECT_NEAR(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.0f, 1e-3f);
    EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[3], 60.0f, 1e-3f);
}

}  // namespace
