/*
 * Feeds small control-file snippets to Read_Soft_Constraints and compares what lands in the global
 * Phase records. Each test names the atoms of phase 2, sets how many constraints of each kind the
 * phase has, writes the snippet and only then reads. The counts come first because they, and not
 * the text, tell the reader how many lines belong to it. Refused input is judged by the error
 * code, the message and the line number the message names.
 */
#include <gtest/gtest.h>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Next_Line;
using rcf_test::Snippet;

// Phase 1 exists so that atom numbers and labels are tested against an offset: its two atoms push
// the atoms of phase 2 to number 3 and up, and its labels O1 and Fe2 must not satisfy a constraint
// of phase 2.
class SoftConstraints : public ::testing::Test {
protected:
    // Phase 1 holds two atoms; phase 2 (the one read) holds the labels given, from slot 3.
    void SetUp() override {
        // The model arrays are global, so whatever an earlier test or loop pass left must go
        // before the two atoms are set.
        rcf_test::Clear_Model();
        Phase[0].Nat = 2;
        Atom[0].Atom = "O1";
        Atom[1].Atom = "Fe2";
    }
    // The label at position k of the list goes to Atom[k + 2] and has atom number k + 3. Slots
    // past the end of a shorter list are not cleared here; SetUp has to run first for that.
    void Phase_Two(std::initializer_list<const char*> labels) {
        Phase[1].Nat = int(labels.size());
        int i = 2;
        for (const char* l : labels) Atom[std::size_t(i++)].Atom = l;
    }
};

TEST_F(SoftConstraints, DistancesAndAnglesFoundAmongThePhaseAtoms) {
    // The atom numbers are Fe2 3, O1 4 and 5, Si3 6 and Fe1a 7.
    Phase_Two({"Fe2", "O1", "O1", "Si3", "Fe1a"});
    Phase[1].Dis = 2;
    Phase[1].Ang = 1;
    Snippet s("soft_dist",
              "! Soft distance constraints:\n"
              "O1 Fe2 2 0 0 1 1.95 0.01\n"
              "Fe2 Si3 1 0.5 0 0 3.10 0\n"
              "! Soft angle constraints:\n"
              "Si3 O1 Fe2 3 4 0 0 1 1 0 0 109.5 0\n"
              "MARK\n");
    RCF_Reader::Read_Soft_Constraints(Process_Job, 2);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const auto& d1 = Phase[1].Distance_Constraint[0];
    EXPECT_EQ(d1.Dist_Operator, 2);
    EXPECT_EQ(d1.Dist_Translation, (Real3{0, 0, 1}));
    EXPECT_FLOAT_EQ(d1.Dist_Value, 1.95f);
    EXPECT_FLOAT_EQ(d1.Dist_Sigma, 0.01f);
    // Atom numbers count over all phases (phase 2 starts at 3); Fe2 (3) is met first, the
    // first O1 (4) completes the pair and the search for this constraint ends there.
    EXPECT_EQ(d1.Dist_Atoms, (std::array<int, 2>{4, 3}));
    // The deviation in the file is 0, which is replaced by 1e-5 for a distance; an angle gets 1e-4
    // instead.
    const auto& d2 = Phase[1].Distance_Constraint[1];
    EXPECT_FLOAT_EQ(d2.Dist_Sigma, 1.0e-5f);
    EXPECT_EQ(d2.Dist_Atoms, (std::array<int, 2>{3, 6}));
    const auto& a = Phase[1].Angle_Constraint[0];
    EXPECT_EQ(a.Angle_Operators, (std::array<int, 2>{3, 4}));
    EXPECT_EQ(a.Angle_Translations, (std::array<float, 6>{0, 0, 1, 1, 0, 0}));
    EXPECT_FLOAT_EQ(a.Angle_Value, 109.5f);
    EXPECT_FLOAT_EQ(a.Angle_Sigma, 1.0e-4f);
    // Fe2 is met at 3, then O1 at 4 is overwritten by O1 at 5, because the triple is complete only
    // when Si3 turns up at 6. The result follows the order of the labels in the line, not the
    // order of the atoms.
    EXPECT_EQ(a.Angle_Atoms, (std::array<int, 3>{6, 5, 3}));
    // Finding MARK next shows that exactly the constraint lines and their comments were consumed.
    EXPECT_EQ(Next_Line(), "MARK");
}

TEST_F(SoftConstraints, RepeatedLabelEndsWithTheLaterAtom) {
    // Both O1 atoms come before the only Fe2: the constraint keeps the second O1.
    Phase_Two({"O1", "O1", "Fe2"});
    Phase[1].Dis = 1;
    Snippet s("soft_repeat", "O1 Fe2 1 0 0 0 2.0 0.02\n");
    RCF_Reader::Read_Soft_Constraints(Process_Job, 2);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    // O1 is met at 3, replaced at 4, and Fe2 at 5 ends the search.
    EXPECT_EQ(Phase[1].Distance_Constraint[0].Dist_Atoms, (std::array<int, 2>{4, 5}));
}

// The moment lines follow the distance lines directly, with no comment line between them, so the
// counts alone mark where one kind ends.
TEST_F(SoftConstraints, MagneticPhaseReadsDistancesThenMoments) {
    Phase_Two({"Mn1", "Mn2"});
    Phase[1].Dis = 1;
    Phase[1].Mom_Constraints = 2;
    Snippet s("soft_mom", "Mn1 Mn2 1 0 0 0 3.0 0.1\nM1 4.5 0\nM2 3.9 0.2\nMARK\n");
    RCF_Reader::Read_Soft_Constraints(Process_Job, 2);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const auto& m = Phase[1].Moment_Constraint;
    EXPECT_EQ(m[0].Moment_Name, "M1");
    EXPECT_FLOAT_EQ(m[0].Moment_Value, 4.5f);
    EXPECT_FLOAT_EQ(m[0].Moment_Sigma, 0.0f);  // no default for a zero deviation
    EXPECT_EQ(m[1].Moment_Name, "M2");
    EXPECT_FLOAT_EQ(m[1].Moment_Sigma, 0.2f);
    EXPECT_EQ(Next_Line(), "MARK");
}

TEST_F(SoftConstraints, RefusedAndBrokenLines) {
    // The three numbers are the counts of distances, angles and moments. The message is only a
    // part of the expected text, so a case can check as much of it as matters.
    struct Case {
        const char* name;
        int dis, ang, mom;
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"label of an atom of another phase", 1, 0, 0, "O1 Si3 1 0 0 0 2 0.1\n", 100,
         "Soft distance constraint 1 of phase 2: no atom of the phase is labelled 'O1'"},
        {"label longer in the atom list", 1, 0, 0, "Si3 Fe1 1 0 0 0 2 0.1\n", 100, "labelled 'Fe1'"},
        {"angle label unmatched", 0, 1, 0, "Si3 Si3 Xx 1 1 0 0 0 0 0 0 90 1\n", 100,
         "Soft angle constraint 1 of phase 2: no atom of the phase is labelled 'Xx'"},
        {"distance with symmetry code 0", 1, 0, 0, "Si3 Fe1a 0 0 0 0 2 0.1\n", 100,
         "Soft distance constraint 1 of phase 2: symmetry code 0 names no operator"},
        {"distance with symmetry code -37", 1, 0, 0, "Si3 Fe1a -37 0 0 0 2 0.1\n", 100, "symmetry code -37"},
        {"second distance with code 0", 2, 0, 0, "Si3 Fe1a -36 0 0 0 2 0.1\nSi3 Fe1a 0 0 0 0 2 0.1\n", 100,
         "Soft distance constraint 2 of phase 2: symmetry code 0"},
        {"angle with second code 0", 0, 1, 0, "Si3 Si3 Fe1a 1 0 0 0 0 0 0 0 90 1\n", 100,
         "Soft angle constraint 1 of phase 2: symmetry code 0"},
        {"angle with first code 37", 0, 1, 0, "Si3 Si3 Fe1a 37 1 0 0 0 0 0 0 90 1\n", 100, "symmetry code 37"},
        // A negative standard deviation (a slipped sign) is refused, not made the tightest one.
        {"distance with a negative deviation", 1, 0, 0, "Si3 Fe1a 1 0 0 0 2 -0.02\n", 100,
         "Soft distance constraint 1 of phase 2: standard deviation -0.02 is negative"},
        {"second distance with a negative deviation", 2, 0, 0, "Si3 Fe1a 1 0 0 0 2 0.1\nSi3 Fe1a 2 0 0 0 2 -1e-9\n", 100,
         "Soft distance constraint 2 of phase 2: standard deviation -1e-09 is negative"},
        {"angle with a negative deviation", 0, 1, 0, "Si3 Si3 Fe1a 1 1 0 0 0 0 0 0 90 -1.5\n", 100,
         "Soft angle constraint 1 of phase 2: standard deviation -1.5 is negative"},
        {"too many distances", 501, 0, 0, "", 100, "Too many soft distance constraints in phase 2: 501, maximum 500"},
        {"too many angles", 0, 501, 0, "", 100, "Too many soft angle constraints"},
        {"too many moments", 0, 0, 501, "", 100, "Too many soft moment constraints"},
        {"end of file", 2, 0, 0, "Si3 Fe1a 1 0 0 0 2 0.1\n", -1, "End of file"},
        {"bad number", 1, 0, 0, "Si3 Fe1a 1 0 0 0 2,5 0.1\n", 7, "invalid character"},
        {"label of 5 characters", 1, 0, 0, "Fe1ab Si3 1 0 0 0 2 0.1\n", 10, "separator missing"},
    };
    // The fixture runs SetUp once per test, so the loop calls it again to keep the constraints and
    // labels of one case out of the next.
    for (const Case& c : cases) {
        SetUp();
        Phase_Two({"Si3", "Fe1a"});
        // A count of 501 is given with no constraint lines at all: error 100 instead of the
        // end-of-file code -1 shows that the limit is checked before a line is read.
        Phase[1].Dis = c.dis;
        Phase[1].Ang = c.ang;
        Phase[1].Mom_Constraints = c.mom;
        Snippet s("soft_broken", std::string("! Soft constraints\n") + c.text);
        RCF_Reader::Read_Soft_Constraints(Process_Job, 2);
        EXPECT_EQ(Error_Code(), c.code) << c.name << "\n" << Error_Text();
        EXPECT_NE(Error_Text().find(c.message), std::string::npos) << c.name << "\n" << Error_Text();
        // The refusals name the line of the constraint (the snippet's comment is line 1).
        const std::string message = c.message;
        // These refusals quote the offending value, and in two of the cases they concern the
        // second constraint, which sits one line lower.
        const bool named_value = message.find("symmetry code") != std::string::npos ||
                                 message.find("standard deviation") != std::string::npos;
        if (message.find("labelled") != std::string::npos ||
            (named_value && message.find("constraint 2") == std::string::npos)) {
            EXPECT_NE(Error_Text().find("at line: 2 !"), std::string::npos) << c.name << "\n" << Error_Text();
        }
        if (named_value && message.find("constraint 2 of phase 2") != std::string::npos) {
            EXPECT_NE(Error_Text().find("at line: 3 !"), std::string::npos) << c.name << "\n" << Error_Text();
        }
    }
}

}  // namespace
