/*
 * Checks how Read_Atom_Block reads the atoms of a phase with Jbt 4, where the label decides which
 * lines belong to an atom. A label without a nonzero digit is a free atom, a number of 1 opens a
 * body, and a larger number adds an atom to the body opened before it. The tests write a snippet,
 * read it and compare the global Atom records. Those records are shared, so the tests that loop
 * call SetUp again for each case. Finding MARK as the next line shows that the reader took exactly
 * the lines of its atoms.
 */
#include "refinement/model/rcf_rigid_body.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Next_Line;
using rcf_test::Snippet;

// The digits count as one number: O01 gives 1 and opens a body, while C12 gives 12 and does not.
// Blanks after the label are ignored, as in Cl1 with two blanks, but letters after the digits are
// not. C1a gets the same two answers as C2, so these calls alone cannot tell a malformed label
// from a further atom; LabelWithoutANumberStopsTheReading covers that.
TEST(RigidBodyLabels, RoleOfEachLabel) {
    struct Case {
        const char* label;
        bool no_digit;
        bool suffix_one;
    } cases[] = {
        {"O", true, false},    {"Fe", true, false},   {"O0", true, false},  {"", true, false},
        {"C1", false, true},   {"C2", false, false},  {"C12", false, false}, {"H10", false, false},
        {"O01", false, true},  {"C1a", false, false}, {"Cl1  ", false, true}, {"C01b", false, false},
        {"1", false, true},    {"Ab1", false, true},  {"OXY1", false, true}, {"OXY2", false, false},
        {"OA01", false, true}, {"OA02", false, false}, {"OXYGN1", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RCF_Reader::No_Nonzero_Digit(c.label), c.no_digit) << c.label;
        EXPECT_EQ(RCF_Reader::Digit_Suffix_Is_One(c.label), c.suffix_one) << c.label;
    }
}

class RigidBody : public ::testing::Test {
protected:
    void SetUp() override {
        rcf_test::Clear_Model();
        // Set after the clearing so that it holds whatever that resets. It applies to phase 1, the
        // phase all the reading tests pass to the reader.
        Phase[0].Jbt = 4;
    }
};

// A free atom's P6 rounds to its N_t (halves away from zero), which decides its extra lines.
TEST_F(RigidBody, FreeAtomKindFromP6) {
    const std::string betas = " 0.01 0 0 0 0 0\n 0 0 0 0 0 0\n";
    // The order in ff + betas matters: an N_t of 5 takes both blocks with ff first, while -4 takes
    // ff alone and 2 takes betas alone.
    const std::string ff = " 1 2 3 4 5 6 7\n 0 0 0 0 0 0 0\n 8 9 10 11 12 13 14\n 0 0 0 0 0 0 0\n";
    struct Case {
        // 4.5 must give 5, where rounding halves to even would give 4 and leave the betas unread;
        // -0.5 must give -1, not 0.
        const char* p6;
        int nt;
        std::string extra;
    } cases[] = {{"2.4", 2, betas}, {"4.5", 5, ff + betas}, {"-0.5", -1, ""}, {"-4.4", -4, ff}, {"0", 0, ""}};
    for (const Case& c : cases) {
        SetUp();
        // Vek and Mag start at 3 so that the zeros expected below can only come from the reader,
        // which must overwrite stale values on a free atom.
        Atom[0].Vek = 3;
        Atom[0].Mag = 3;
        // After label and type come eight parameters, of which P6 is the sixth, and then the
        // integer stored in Spc, here 2. The codes line fills Code from index 0, so its fifth
        // number, 51, lands in Code[4].
        Snippet s("rigid_free", std::string("O O 0.1 0.2 0.3 0.5 1 ") + c.p6 + " 0 0 2\n 11 21 31 41 51 0\n" + c.extra +
                                    "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << c.p6 << Error_Text();
        EXPECT_EQ(Atom[0].N_t, c.nt) << c.p6;
        EXPECT_EQ(Atom[0].Spc, 2);
        EXPECT_FLOAT_EQ(Atom[0].Code[4], 51.0f);
        EXPECT_EQ(Atom[0].Vek, 0);
        EXPECT_EQ(Atom[0].Mag, 0);
        EXPECT_EQ(Next_Line(), "MARK") << c.p6;
    }
}

// The last two numbers on a first atom's coordinate line are DEG and KIND, kept in Vek and Mag. A
// negative KIND asks for a conversion, and the record then holds the form converted to: -1 ends as
// 1 and -12 as 2. Further atoms carry neither number and take both from their body, so three
// bodies in one block also show that each first atom replaces the settings of the body before.
TEST_F(RigidBody, BodiesWithConversionsAndAngleUnits) {
    Snippet s("rigid_bodies",
              // Body 1: degrees, spherical given, Cartesian wanted.
              "C1 C 0.1 0.2 0.3 1 1 0 10 20 0\n 1 2 3 4 5 6 7 8\n"
              " 1 90 0  0.5 0.5 0.5 30 0  1 -1\n 9 10 11 12 13 14 15\n"
              "C2 C 0 0 0 1 1 0 0 0 0\n 1 2 3 4 5 0 0 0\n 1 90 90 0 0 0 0 0\n 9 10 11 0 0 0 0\n"
              // Body 2: radians, spherical kept.
              "N1 N 0 0 0 1 1 0 3.14159265 1.57079633 0\n 0 0 0 0 0 0 0 0\n"
              " 1.5 0.5 1.0  0 0 0 1.0 0  -1 0\n 0 0 0 0 0 0 0\n"
              "N2 N 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 2 1.0 0.25 0 0 0 0 0\n 0 0 0 0 0 0 0\n"
              // Body 3: degrees, Cartesian given, cylindrical wanted.
              "S1 S 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 3 4  0 0 0 0 0  1 -12\n 0 0 0 0 0 0 0\n"
              "MARK\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 5);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    // Degrees in one radian, about 57.296, for the angles of body 2.
    const double rad = 180.0 / std::acos(-1.0);
    const Atom_Record& c1 = Atom[0];
    EXPECT_NEAR(c1.Param[8], 1.0, 1e-6);  // (1, 90, 0) spherical -> (1, 0, 0)
    EXPECT_NEAR(c1.Param[9], 0.0, 1e-6);
    EXPECT_NEAR(c1.Param[10], 0.0, 1e-6);
    EXPECT_FLOAT_EQ(c1.Param[11], 0.5f);  // X0
    EXPECT_FLOAT_EQ(c1.Param[14], 30.0f);  // CHI
    EXPECT_FLOAT_EQ(c1.Code[14], 15.0f);
    EXPECT_EQ(c1.Vek, 1);
    EXPECT_EQ(c1.Mag, 1);
    const Atom_Record& c2 = Atom[1];
    // C2 has no DEG or KIND of its own; these values, and the conversion of its coordinates below,
    // come from C1.
    EXPECT_EQ(c2.Vek, 1);
    EXPECT_EQ(c2.Mag, 1);
    EXPECT_NEAR(c2.Param[8], 0.0, 1e-6);  // (1, 90, 90) -> (0, 1, 0)
    EXPECT_NEAR(c2.Param[9], 1.0, 1e-6);
    EXPECT_FLOAT_EQ(c2.Code[10], 11.0f);
    const Atom_Record& n1 = Atom[2];
    EXPECT_NEAR(n1.Param[6], 180.0, 1e-4);  // THETA
    EXPECT_NEAR(n1.Param[7], 90.0, 1e-4);
    EXPECT_NEAR(n1.Param[14], rad, 1e-4);  // CHI
    EXPECT_FLOAT_EQ(n1.Param[8], 1.5f);     // the distance is not an angle
    // 0.5 rad is about 28.648 degrees. With KIND 0 the coordinates stay spherical, so only the
    // unit of the two angles changes.
    EXPECT_NEAR(n1.Param[9], 0.5 * rad, 1e-4);
    EXPECT_NEAR(n1.Param[10], rad, 1e-4);
    EXPECT_EQ(n1.Vek, 1);  // DEG -1 becomes 1 after the last atom
    EXPECT_EQ(n1.Mag, 0);
    const Atom_Record& n2 = Atom[3];
    EXPECT_EQ(n2.Vek, 1);
    EXPECT_NEAR(n2.Param[9], rad, 1e-4);
    EXPECT_NEAR(n2.Param[10], 0.25 * rad, 1e-4);
    const Atom_Record& s1 = Atom[4];
    // rho is the root of 0*0 + 3*3, and phi is 90 because the point lies on the positive y side
    // with x equal to 0; z passes through unchanged.
    EXPECT_NEAR(s1.Param[8], 3.0, 1e-5);   // rho of (0, 3, 4)
    EXPECT_NEAR(s1.Param[9], 90.0, 1e-4);  // phi
    EXPECT_NEAR(s1.Param[10], 4.0, 1e-6);  // z
    EXPECT_EQ(s1.Mag, 2);
    EXPECT_EQ(Next_Line(), "MARK");
}

// The reader gives a label the role the group set-up gives it (label cut at its first digit, 1
// opens a group), so a group named with a longer prefix or a zero before its number is read
// with its first atom's lines: origin, CHI, DEG and KIND.
TEST_F(RigidBody, GroupLabelsOfAnyPrefixAreReadAsTheSetUpSplitsThem) {
    const char* pairs[][2] = {{"O1", "O2"}, {"OXY1", "OXY2"}, {"OA01", "OA02"}, {"OXYGN1", "OXYGN2"}, {"O01", "O02"}};
    for (const auto& labels : pairs) {
        SetUp();
        // P6 is -5 here, yet the codes line is followed directly by the coordinates: on an atom of
        // a body P6 brings no extra lines.
        Snippet s("rigid_labels", std::string(labels[0]) +
                                      " O 0.3 0.3 0 0.4 0.25 -5 0 0 0\n 0 0 0 0 0 0 0 0\n"
                                      " 0 0 0  0.3 0.3 0.05  12 0  1 1\n 0 0 0 0 0 0 0\n" +
                                      labels[1] + " O 0 0 0 0.4 0.25 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0.5 0.2 0.1 0 0 0 0 0\n"
                                      " 0 0 0 0 0 0 0\nMARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 2);
        ASSERT_EQ(Error_Code(), 0) << labels[0] << Error_Text();
        for (int q = 0; q < 2; ++q) {
            std::string prefix;
            int number = 0;
            // Ties the reader to the group set-up: OA01 must split into a number of 1 and OA02
            // into 2, the same roles the records below show.
            ASSERT_TRUE(RCF_Reader::Split_Atom_Label(labels[q], prefix, number));
            EXPECT_EQ(number, q + 1) << labels[q];
        }
        const Atom_Record& first = Atom[0];
        EXPECT_FLOAT_EQ(first.Param[11], 0.3f) << labels[0];  // X0
        EXPECT_FLOAT_EQ(first.Param[12], 0.3f) << labels[0];  // Y0
        EXPECT_FLOAT_EQ(first.Param[13], 0.05f) << labels[0]; // Z0
        EXPECT_FLOAT_EQ(first.Param[14], 12.0f) << labels[0]; // CHI
        EXPECT_EQ(first.Vek, 1) << labels[0];
        EXPECT_EQ(first.Mag, 1) << labels[0];
        const Atom_Record& second = Atom[1];
        // Inherited from the first atom. KIND 1 is positive, so the coordinates 0.5 and 0.1 below
        // must come through unconverted.
        EXPECT_EQ(second.Mag, 1) << labels[1];
        EXPECT_FLOAT_EQ(second.Param[8], 0.5f) << labels[1];
        EXPECT_FLOAT_EQ(second.Param[10], 0.1f) << labels[1];
        EXPECT_EQ(Next_Line(), "MARK") << labels[0];
    }
}

// A label whose characters after the first digit are no integer has no role: the reading
// stops and names the atom, instead of reading its lines as those of some role.
TEST_F(RigidBody, LabelWithoutANumberStopsTheReading) {
    // Cut at the first digit, these leave 1A, 0X and 0B1. The last one shows that a digit at the
    // very end does not rescue a label.
    for (const char* label : {"C1A", "O0X", "OA0B1"}) {
        SetUp();
        Snippet s("rigid_bad_label", std::string(label) + " C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 1 2 3 0 0 0 0 0\n"
                                                            " 0 0 0 0 0 0 0\nMARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        EXPECT_NE(Error_Code(), 0) << label;
        EXPECT_NE(Error_Text().find(std::string(" The label of atom ") + label + " in a rigid-body phase"),
                  std::string::npos)
            << label << "\n" << Error_Text();
    }
}

// With no body opened there is nothing to inherit, so DEG and KIND become 0. That is not an error:
// the atom's four lines are still read, with the third coordinate in Param[10].
TEST_F(RigidBody, FurtherAtomBeforeAnyBodyTakesZero) {
    Snippet s("rigid_orphan", "C2 C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 1 2 3 0 0 0 0 0\n 0 0 0 0 0 0 0\nMARK\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_EQ(Atom[0].Vek, 0);
    EXPECT_EQ(Atom[0].Mag, 0);
    EXPECT_FLOAT_EQ(Atom[0].Param[10], 3.0f);
    EXPECT_EQ(Next_Line(), "MARK");
}

TEST_F(RigidBody, BrokenEntries) {
    struct Case {
        const char* name;
        const char* text;
        int code;
    } cases[] = {
        {"end of file after a first atom line", "C1 C 0 0 0 1 1 0 0 0 0\n", -1},
        {"end of file in the internal coordinates", "C1 C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n", -1},
        {"bad DEG", "C1 C 0 0 0 1 1 0 0 0 0\n 0 0 0 0 0 0 0 0\n 1 2 3 0 0 0 0 0 1.5 0\n", 3},
        {"bad coordinate", "O O 0 0 0 1 1 q 0 0 0\n", 7},
    };
    // The snippets stop at the broken place, so only the error code is compared. The first one
    // lacks the codes line and the second the coordinate line; 1.5 fails because DEG must be an
    // integer, and q stands where P6 is expected.
    for (const Case& c : cases) {
        SetUp();
        Snippet s("rigid_broken", c.text);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        EXPECT_EQ(Error_Code(), c.code) << c.name << "\n" << Error_Text();
    }
}

}  // namespace
