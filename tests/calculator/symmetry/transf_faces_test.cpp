// Crystal faces re-indexed into a new faces file.
#include "calculator/symmetry/transf_faces.hpp"

#include <gtest/gtest.h>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;

struct Transf_Faces : Transf_Test::Transf_Fixture {
    void One_Face(std::array<int, 3> hkl, float dim) {
        Shared_State().KEYWORD_FLAGS.NB_FACES = 1;
        Shared_State().KEYWORD_FLAGS.FACE_INDEX[0] = hkl;
        Shared_State().KEYWORD_FLAGS.FACE_DIM[0] = dim;
    }
};

TEST_F(Transf_Faces, NewFileNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"absorb.ins", "absorb_new.ins"},
                          {"x.y.def", "x.y_new.def"},
                          {"faces", "absorb_new.ins"},
                          {"./data.d/faces", "absorb_new.ins"},
                          {"./data/faces.def", "./data/faces_new.def"}};
    for (const Case& c : cases) EXPECT_EQ(Faces_New_File_Name(c.in), c.out) << c.in;
}

TEST_F(Transf_Faces, PermutationWithCell) {
    Shared_State().KEYWORD_FLAGS.FACES_FILE_NAME = "faces.def";
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
    One_Face({1, 2, 3}, 0.15f);
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[2];  // a, -c, b
    const auto lines = Logged(TRANSF_FACES);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "    h1 k1 l1 :   1.00  2.00  3.00            h2 k2 l2 :   1.00 -3.00  2.00");
    EXPECT_EQ(lines[2], "  faces_new.def has been created.");
    EXPECT_EQ(Calculator_Test::Read_Lines("faces_new.def"),
              (std::vector<std::string>{"# The unit cell upon which faces are based:",
                                        "# CELL     5.1000    6.2000    7.3000   90.0000  101.5000   90.0000",
                                        "FACE      1    -3     2    0.1500"}));
    // The faces as read are kept: a second matrix starts from them again.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_INDEX[0], (std::array<int, 3>{1, 2, 3}));
}

TEST_F(Transf_Faces, FractionalIndicesAreCutWithoutCell) {
    Shared_State().KEYWORD_FLAGS.FACES_FILE_NAME = "faces";
    One_Face({1, 0, 0}, 0.2f);
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[8];  // R to P: thirds
    const auto lines = Logged(TRANSF_FACES);
    EXPECT_EQ(lines[0], "    h1 k1 l1 :   1.00  0.00  0.00            h2 k2 l2 :   0.67 -0.33 -0.33");
    EXPECT_EQ(Calculator_Test::Read_Lines("absorb_new.ins"),
              (std::vector<std::string>{"FACE      0     0     0    0.2000"}));
    // Thirds that add up to an integer give that integer, not the one below it.
    One_Face({3, 0, 0}, 0.2f);
    (void)Logged(TRANSF_FACES);
    EXPECT_EQ(Calculator_Test::Read_Lines("absorb_new.ins"),
              (std::vector<std::string>{"FACE      2    -1    -1    0.2000"}));
}

}  // namespace
