// The angle, vector-angle and centroid keywords: what each form stores, its warnings, refusals
// and the bounds of its lists.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/keywords/keyword_group_test_support.hpp"

namespace {

using Calculator::Shared_State;

// Fixture that starts with a cell declared, because ANG refuses its line without one. Its helpers
// read back the first angle request and fill the atom list.
class AngleKeywords : public Calculator_Test::Keyword_Group_Test {
  protected:
    // The flag is raised after the base set-up, so nothing done there can undo it. The table tests
    // call this again for each case to start afresh.
    void SetUp() override {
        Keyword_Group_Test::SetUp();
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    }
    // Joins the four labels of the first request, so one comparison covers them all. A three-atom
    // request shows ZZZ in the fourth place.
    static std::string Angle() {
        const auto& f = Shared_State().KEYWORD_FLAGS;
        return f.ATOM1_ANG[0] + " " + f.ATOM2_ANG[0] + " " + f.ATOM3_ANG[0] + " " + f.ATOM4_ANG[0];
    }
    // Fills the list with the labels C1 to Ccount, the atoms that BARY ALL picks up.
    static void Atoms(int count) {
        Shared_State().ATOM_LIST_DATA.atom_count = count;
        for (int i = 0; i < count; ++i) Shared_State().ATOM_LIST_DATA.ATOM_LABEL[static_cast<std::size_t>(i)] = "C" + std::to_string(i + 1);
    }
};

TEST_F(AngleKeywords, AngleRequests) {
    struct Case {
        std::string line;
        bool cell;
        std::string screen;
        int nb_ang;
        std::string atoms;
    };
    const std::string before = "A B C D";  // the request of an earlier line
    // The refusals differ in what they leave. Two or five labels reset the count to 0, while a
    // line with fewer than two labels, or one without a cell, leaves it at 1. In all of these the
    // old labels stay. Accepted labels are stored in upper case.
    const std::vector<Case> cases = {
        {"ANG C1 C2 C3", true, "", 1, "C1 C2 C3 ZZZ"},
        {"ANGLE c1 c2 c3 c4", true, "", 1, "C1 C2 C3 C4"},
        {"ANG LONGLABEL1_$12 C2 C3", true, "", 1, "LONGLABEL1_$12 C2 C3 ZZZ"},  // kept whole, code and all
        {"ANG C1 C2", true, Framed("    ... uncorrect list of atoms ..."), 0, before},
        {"ANG C1 C2 C3 C4 C5", true, Framed("    ... uncorrect list of atoms ..."), 0, before},
        {"ANG C1", true, Framed("  Warning:  arguments are mandatory for ANG keyword ..."), 1, before},
        {"ANG", true, Framed("  Warning:  arguments are mandatory for ANG keyword ..."), 1, before},
        {"ANG C1 C2 C3", false, Framed("  CELL keyword is mandatory for interatomic angle calculation"), 1, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;  // the line runs at once
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        // A request is already in place, so the checks can tell a refusal that resets the count
        // from one that leaves it alone. A good line at the prompt reuses slot 0, and the count
        // stays 1.
        Shared_State().KEYWORD_FLAGS.NB_ANG = 1;
        Shared_State().KEYWORD_FLAGS.ATOM1_ANG[0] = "A";
        Shared_State().KEYWORD_FLAGS.ATOM2_ANG[0] = "B";
        Shared_State().KEYWORD_FLAGS.ATOM3_ANG[0] = "C";
        Shared_State().KEYWORD_FLAGS.ATOM4_ANG[0] = "D";
        EXPECT_EQ(Read(c.line), c.screen);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_ANG, c.nb_ang);
        EXPECT_EQ(Angle(), c.atoms);
        // The flag stays down in every case, accepted or refused.
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_ANG);
    }
}

TEST_F(AngleKeywords, VectorPairsAreStoredAfterTheirWarnings) {
    struct Case {
        std::string line, screen;
        std::array<float, 6> values;
    };
    const std::string six = Framed("  Warning: 6 arguments are mandatory for DIR_ANG keyword ...");
    const std::string bad = Framed("  Warning: uncorrect arguments are mandatory for DIR_ANG keyword ...");
    // A warning does not reject the line: the pair is stored with 0 for what could not be read.
    // With five values the count warning comes first, then the one for the missing sixth. A
    // division by zero, NaN and Inf are treated as unreadable too.
    const std::vector<Case> cases = {
        {"DIR_ANG 1 0 0 0 1 0", "", {1, 0, 0, 0, 1, 0}},
        {"DIRANG 1 0 0 0 1", six + bad, {1, 0, 0, 0, 1, 0}},
        {"DIRECT_ANGLE 1.5 2 -1 0.5 0 3 7", "", {1.5f, 2, -1, 0.5f, 0, 3}},  // a seventh field is not read
        // Each component is read on its own: an unreadable one is 0, the later ones keep theirs.
        {"DIR_ANG 1 2 X 4 5 6", bad, {1, 2, 0, 4, 5, 6}},
        // Fractions are their quotients; the components after one are read too.
        {"DIR_ANG 1 0 0 1/2 1 0", "", {1, 0, 0, 0.5f, 1, 0}},
        {"DIR_ANG -1/3 +2/3 1 0 1/0 1", bad, {-1.0f / 3.0f, 2.0f / 3.0f, 1, 0, 0, 1}},
        {"DIR_ANG 1 NaN 0 Inf 1 0", bad, {1, 0, 0, 0, 1, 0}},
        {"DIR_ANG", six + bad, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        EXPECT_EQ(Read(c.line), c.screen);
        // Even the bare keyword adds a pair, so slot 0 is filled in each case.
        ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIR_ANG, 1);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_DIR_ANG);
        const auto& u1 = Shared_State().KEYWORD_FLAGS.U1_DA[0];
        const auto& u2 = Shared_State().KEYWORD_FLAGS.U2_DA[0];
        // The two vectors are laid end to end in the order of the typed fields. The comparison is
        // exact, so a fraction must give the same float as dividing its two parts.
        const std::array<float, 6> stored = {u1[0], u1[1], u1[2], u2[0], u2[1], u2[2]};
        EXPECT_EQ(stored, c.values);
    }
    SetUp();
    // The warnings name REC_ANG although the line used a longer spelling of the keyword.
    EXPECT_EQ(Read("RECIPROCAL_ANGLE 1 1 0"),
              Framed("  Warning: 6 arguments are mandatory for REC_ANG keyword ...") +
                  Framed("  Warning: uncorrect arguments are mandatory for REC_ANG keyword ..."));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_REC_ANG);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.U1_RA[0], (std::array<float, 3>{1, 1, 0}));
    // Reciprocal pairs are counted apart from the direct ones.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIR_ANG, 0);
}

TEST_F(AngleKeywords, ThePromptKeepsOneVectorPairAKeywordFileUpTo50) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    Read("REC_ANG 1 0 0 0 1 0");
    // At the prompt the second pair replaces the first in slot 0 instead of being added.
    Read("RECANG 0 0 1 1 1 1");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_REC_ANG, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.U1_RA[0], (std::array<float, 3>{0, 0, 1}));

    // Outside the prompt pairs are appended, starting after the one already held, so the count
    // goes from 1 to 2.
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    Read("REC_ANG 1 0 0 0 1 0");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_REC_ANG, 2);
    // The first component carries the number of the line, which shows later which line ended up in
    // which slot.
    for (int i = 1; i <= 50; ++i) Read("DIR_ANG " + std::to_string(i) + " 0 0 0 1 0");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIR_ANG, 50);
    EXPECT_EQ(Read("DIR_ANG 51 0 0 0 1 0"),
              Framed("  Warning: 50 vector pairs at most for DIR_ANG keyword: the line is ignored ..."));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIR_ANG, 50);
    // Slot 49 still holds 50, so the refused 51st line did not overwrite the last pair.
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.U1_DA[49][0], 50.0f);
}

TEST_F(AngleKeywords, CentroidListsGrowAtThePromptToo) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    EXPECT_EQ(Read("BARY C1"), Framed("  Warning: at least 2 arguments are mandatory for BARY keyword ..."));
    EXPECT_EQ(Read("BARY"), Framed("  Warning: at least 2 arguments are mandatory for BARY keyword ..."));
    // This message comes without the usual frame. ALL passes the argument check by itself and
    // fails only because the atom list is empty.
    EXPECT_EQ(Read("BARY ALL"), "  ! No input atoms !\n");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 0);

    Read("BARY C1 C2 C3");
    // Labels here are cut to 8 characters, so LONGLABEL9 becomes LONGLABE, whereas ANG keeps long
    // labels whole.
    Read("CENTROID c1 c2 c3 LONGLABEL9");
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_ATOM_BARY[0], 3);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_ATOM_BARY[1], 4);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[1][3], "LONGLABE");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[1][0], "c1");  // as typed: matched with its letter case

    // Twelve atoms give a list of twelve labels, stored in the order of the atom list.
    Atoms(12);
    Read("BARY ALL");
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 3);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_ATOM_BARY[2], 12);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[2][0], "C1");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[2][11], "C12");
    // ALL as one of several fields is a label.
    Read("BARY ALL C1");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[3][0], "ALL");
    // At the prompt the keyword flag stays down although lists were stored.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_BARY);
}

TEST_F(AngleKeywords, CentroidListsAreBounded) {
    // One atom over the limit drops the whole line; the list is not cut down to 100.
    Atoms(101);
    EXPECT_EQ(Read("BARY ALL"),
              Framed("  Warning: 100 atoms at most in a list of BARY keyword: the line is ignored ..."));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 0);
    Atoms(100);
    Read("BARY ALL");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_ATOM_BARY[0], 100);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[0][99], "C100");
    // These 99 lines and the ALL list before them make exactly 100. Line i lands in slot i - 1, so
    // slot 99 holds C100 as its second label.
    for (int i = 2; i <= 100; ++i) Read("BARY C1 C" + std::to_string(i));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 100);
    EXPECT_EQ(Read("BARY C1 C2"), Framed("  Warning: 100 lists at most for BARY keyword: the line is ignored ..."));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_BARY, 100);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_BARY[99][1], "C100");
}

}  // namespace
