/*
 * Checks that texts for atom positions, modulation vectors and matrices end up as the right
 * numbers in Shared_State(). The two text readers return a bool and leave their results in the
 * shared state, while the matrix check leaves a flag and a determinant there. Each case therefore
 * first writes marker values into the fields concerned, calls the function, then compares. A field
 * the function left alone still shows its marker, which is how refused input is told from accepted
 * input.
 */
#include "calculator/readers/coordinate_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// SetUp serves twice: the framework runs it before a test, and the atom tests call it again for
// each case to restore the markers.
class CoordinateTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().ATOM_LIST_DATA.atom_count = 1;
        // 9 is not an expected coordinate in any case, so a 9 left after the call means that
        // nothing was stored.
        Shared_State().ATOM_LIST_DATA.ATOM_COORD[0] = {9.0f, 9.0f, 9.0f};
        Shared_State().ATOM_LIST_DATA.ATOM_BISO[0] = 0.0f;
        Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[0] = 1.0f;
    }
    Calculator_Test::Scratch_Folder folder_;
};

struct Atom_Case {
    std::string text;
    float x, y, z, biso, occupancy;
};

TEST_F(CoordinateTexts, AtomCoordinatesAreNumbersOrFractionsReadWhole) {
    const std::vector<Atom_Case> cases = {
        {"1/2 1/3 -2/3", 0.5f, 1.0f / 3.0f, -2.0f / 3.0f, 0.0f, 1.0f},
        {"0.25 5/8 -7/8 1.2", 0.25f, 0.625f, -0.875f, 1.2f, 1.0f},
        {"1/2 0 0 1.5 0.5", 0.5f, 0, 0, 1.5f, 0.5f},
        // Three fields after z: Biso and occupancy stay as the caller set them.
        {"1/2 0 0 1.5 0.5 9", 0.5f, 0, 0, 0.0f, 1.0f},
        {"5/8 -1/8 0", 0.625f, -0.125f, 0, 0.0f, 1.0f},
        // Any fraction, read whole: no table prefix, no stop at the slash.
        {"1/5 1/25 3/2", 0.2f, 0.04f, 1.5f, 0.0f, 1.0f},
        {"+1/2 10/3 -10/9", 0.5f, 10.0f / 3.0f, -10.0f / 9.0f, 0.0f, 1.0f},
        {"  0.1   0.2   0.3  ", 0.1f, 0.2f, 0.3f, 0.0f, 1.0f},
    };
    for (const Atom_Case& c : cases) {
        // Without this reset the Biso 1.5 and occupancy 0.5 of the third case would still be there
        // for the fourth, which expects the preset 0 and 1.
        SetUp();
        std::string text = c.text;
        ASSERT_TRUE(GET_ATOM_COORD(text)) << c.text;
        const auto& a = Shared_State().ATOM_LIST_DATA;
        EXPECT_FLOAT_EQ(a.ATOM_COORD[0][0], c.x) << c.text;
        EXPECT_FLOAT_EQ(a.ATOM_COORD[0][1], c.y) << c.text;
        EXPECT_FLOAT_EQ(a.ATOM_COORD[0][2], c.z) << c.text;
        EXPECT_FLOAT_EQ(a.ATOM_BISO[0], c.biso) << c.text;
        EXPECT_FLOAT_EQ(a.ATOM_OCC_PERC[0], c.occupancy) << c.text;
    }
}

TEST_F(CoordinateTexts, MalformedCoordinateTextsChangeNothing) {
    const std::vector<std::string> cases = {
        "",                                   // empty
        "1/2 1/3",                            // truncated: two components
        "a b c",                              // junk
        "1/0 0 0",                            // no quotient
        "0.5 0.5 x1",                         // junk third component
        "1/2 0 0 abc",                        // unreadable Biso
        std::string(300, '7') + " 0 0",       // oversized component (longer than 32 characters: refused)
        "1e40 0 0",                           // beyond single precision
    };
    for (const std::string& c : cases) {
        SetUp();
        std::string text = c;
        EXPECT_FALSE(GET_ATOM_COORD(text)) << c;
        // In "1/2 0 0 abc" the three components are readable and Biso is not, so its coordinates
        // are left unasserted; Biso and occupancy are still compared below.
        if (c.find("abc") == std::string::npos) {
            EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0], (std::array<float, 3>{9.0f, 9.0f, 9.0f})) << c;
        }
        EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_BISO[0], 0.0f) << c;
        EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[0], 1.0f) << c;
    }
    // No atom counted: nothing to write to.
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    // The text itself is well formed, so the refusal can come only from the atom count of 0.
    std::string text = "0 0 0";
    EXPECT_FALSE(GET_ATOM_COORD(text));
}

TEST_F(CoordinateTexts, ModulationVectorComponents) {
    struct Case {
        std::string text;
        std::array<float, 3> q;
        bool ok;
    };
    // Words after the third component are accepted here, whereas a fourth field of an atom text
    // must be a readable Biso.
    const std::vector<Case> cases = {
        {"+1/2 0 1/3", {0.5f, 0.0f, 1.0f / 3.0f}, true},
        {"1/2 -4/3 0.25", {0.5f, -4.0f / 3.0f, 0.25f}, true},
        {"1/5 0 0 ignored words", {0.2f, 0, 0}, true},
        {"1/2 0", {7, 7, 7}, false},
        {"1/2 0 q", {7, 7, 7}, false},
        {"", {7, 7, 7}, false},
    };
    for (const Case& c : cases) {
        // With 7 in each component, a partial write would show: "1/2 0" must not leave 0.5 in the
        // first one.
        Shared_State().CELL_AND_BEAM_DATA.QVEC = {7, 7, 7};
        std::string text = c.text;
        EXPECT_EQ(GET_QVEC_COORD(text), c.ok) << c.text;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.QVEC[i], c.q[i]) << c.text;
    }
}

TEST_F(CoordinateTexts, MatrixCheckSetsTheIntegerFlagAndTheDeterminant) {
    struct Case {
        LTMD::Mat3<float> m;
        bool integer;
        float determinant;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The elements decide the flag, not the determinant: 0.5 * 2 * 1 gives 1, yet that matrix is
    // not integer. 0.9995 passes and 1.001 does not, so the tolerance lies between 0.0005 and
    // 0.001, and the determinant keeps the unrounded 0.9995. The last case gives -0.25 - 0.25 =
    // -0.5.
    const std::vector<Case> cases = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true, 1.0f},
        {{{{0.9995f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, true, 0.9995f},
        {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, true, 1.0f},
        {{{{0.5f, 0, 0}, {0, 2, 0}, {0, 0, 1}}}, false, 1.0f},
        {{{{1.001f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, false, 1.001f},
        {{{{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 1}}}, false, -0.5f},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so a call that leaves it
        // unwritten fails.
        Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = !c.integer;
        Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT = 99.0f;
        CHECK_MATRICE(c.m);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER, c.integer);
        EXPECT_NEAR(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT, c.determinant, 1e-5);
    }
    // Comparisons with NaN are false, so a check of the form "difference above the tolerance"
    // would let NaN pass as an integer. Starting from true makes that visible.
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = true;
    CHECK_MATRICE({{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER);
}

}  // namespace
