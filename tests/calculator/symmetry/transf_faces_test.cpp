// Crystal faces re-indexed into a new faces file.
#include "calculator/symmetry/transf_faces.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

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

// The faces file states the cell of the new axes, the one the faces are indexed on. When the
// transformed cell becomes the current one (update_parameters) the faces in force follow it, so
// that a second matrix starts from the same axes as the cell; otherwise both stay as they were.
TEST_F(Transf_Faces, PermutationWithCell) {
    for (const bool update : {true, false}) {
        SCOPED_TRACE(update ? "update_parameters on" : "update_parameters off");
        Shared_State().SETTINGS_DATA.Update_parameters = update;
        Shared_State().KEYWORD_FLAGS.FACES_FILE_NAME = "faces.def";
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
        // The cell of the axes a, -c, b, as the cell transformation leaves it before the faces.
        Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM = {5.1f, 7.3f, 6.2f, 90.0f, 90.0f, 78.5f};
        One_Face({1, 2, 3}, 0.15f);
        Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[2];  // a, -c, b
        const auto lines = Logged(TRANSF_FACES);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "    h1 k1 l1 :   1.00  2.00  3.00            h2 k2 l2 :   1.00 -3.00  2.00");
        EXPECT_EQ(lines[2], "  faces_new.def has been created.");
        EXPECT_EQ(Calculator_Test::Read_Lines("faces_new.def"),
                  (std::vector<std::string>{"# The unit cell upon which faces are based:",
                                            "# CELL     5.1000    7.3000    6.2000   90.0000   90.0000   78.5000",
                                            "FACE      1    -3     2    0.1500"}));
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_INDEX[0],
                  update ? (std::array<int, 3>{1, -3, 2}) : (std::array<int, 3>{1, 2, 3}));
    }
}

// A matrix with fractional elements: the new indices of a face are scaled to the smallest
// integral indices of the same normal (face 1 0 0 under R to P is 2 -1 -1, not 0 0 0), the
// distance kept. Each written face is checked against M h: parallel, same sense, integral.
TEST_F(Transf_Faces, FractionalIndicesGiveTheSameFaceWithoutCell) {
    Shared_State().KEYWORD_FLAGS.FACES_FILE_NAME = "faces";
    One_Face({1, 0, 0}, 0.2f);
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[8];  // R to P: thirds
    const auto lines = Logged(TRANSF_FACES);
    EXPECT_EQ(lines[0], "    h1 k1 l1 :   1.00  0.00  0.00            h2 k2 l2 :   0.67 -0.33 -0.33");
    EXPECT_EQ(Calculator_Test::Read_Lines("absorb_new.ins"),
              (std::vector<std::string>{"FACE      2    -1    -1    0.2000"}));

    struct Case {
        int entry;  // table entry, 1-based
        std::array<int, 3> face, written;
    };
    const Case cases[] = {
        {9, {3, 0, 0}, {2, -1, -1}},   // thirds that add up to integers: no scaling
        {9, {0, 0, 1}, {1, 1, 1}},     // 1/3 1/3 1/3
        {9, {0, 1, 0}, {1, 1, -2}},    // 1/3 1/3 -2/3
        {13, {0, 1, 0}, {0, -1, 1}},   // A to P: -1/2 1/2
        {17, {1, 0, 0}, {1, 1, 0}},    // C to P: 1/2 1/2 0
        {21, {1, 1, 1}, {1, 1, 1}},    // I to P: 1/2 1/2 1/2
        {19, {1, -1, 0}, {-1, 1, 0}},  // F to P: -1/2 1/2 0
    };
    for (const Case& c : cases) {
        One_Face(c.face, 0.35f);
        const auto& M = Shared_State().TRANSF_MAT[std::size_t(c.entry - 1)];
        Shared_State().KEYWORD_FLAGS.MAT = M;
        (void)Logged(TRANSF_FACES);
        const auto file = Calculator_Test::Read_Lines("absorb_new.ins");
        ASSERT_EQ(file.size(), 1u);
        int h = 0, k = 0, l = 0;
        float d = 0;
        ASSERT_EQ(std::sscanf(file[0].c_str(), "FACE %d %d %d %f", &h, &k, &l, &d), 4) << file[0];
        EXPECT_EQ((std::array<int, 3>{h, k, l}), c.written) << "entry " << c.entry << ": " << file[0];
        EXPECT_FLOAT_EQ(d, 0.35f);
        // The written indices are a positive multiple of M h.
        double n[3];
        for (int i = 0; i < 3; ++i)
            n[i] = M[i][0] * c.face[0] + M[i][1] * c.face[1] + M[i][2] * c.face[2];
        const int w[3] = {h, k, l};
        double dot = 0;
        for (int i = 0; i < 3; ++i) {
            dot += n[i] * w[i];
            EXPECT_NEAR(n[(i + 1) % 3] * w[(i + 2) % 3] - n[(i + 2) % 3] * w[(i + 1) % 3], 0.0, 1e-5)
                << "entry " << c.entry;
        }
        EXPECT_GT(dot, 0.0) << "entry " << c.entry;
    }
}

}  // namespace
