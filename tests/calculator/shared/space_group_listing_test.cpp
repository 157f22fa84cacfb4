// The space-group listing lines, their selection and marks, the legends of the whole listing,
// and the current-group report, against lines written by gfortran (data/reports).
#include "calculator/shared/space_group_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Expected_Lines;

// The selection a LIST_SG line without arguments leaves: every system, lattice and class.
void Select_All() {
    // Only these three arrays change here. A switch such as LIST_SG_CHIRAL or LIST_SG_MULTI that a
    // test has already set stays in force, so the selection can be widened without clearing it.
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.LIST_SG_SYSTEM.fill(true);
    f.LIST_SG_BRAVAIS.fill(true);
    f.LIST_SG_LAUE.fill(true);
}

// Totals that WRITE_SPACE_GROUP fills through references. They start at zero, so a test that
// passes a new one reads the result of a single listing call.
struct Listing_Counts {
    int enantio = 0, chiral = 0, polar = 0;
};

// Runs listings over ranges of group numbers and reads back what they logged. The base SetUp
// resets the keyword flags before each test, so every test has to select its systems, lattices and
// Laue classes itself.
class Space_Group_Listing : public Calculator_Test::Report_Test {
  protected:
    // Both ends of the range are included: List(1, 1) gives the one line of group 1. Log() empties
    // the log as it reads it, so successive calls don't see each other's lines.
    std::vector<std::string> List(int first, int last, Listing_Counts& n) {
        WRITE_SPACE_GROUP(first, last, n.enantio, n.chiral, n.polar);
        return Log();
    }
    std::vector<std::string> List(int first, int last) {
        Listing_Counts n;
        return List(first, last, n);
    }
    static bool Lists(const std::vector<std::string>& lines, int number) {
        // The number is right-aligned in three columns, so 4 gives "IT#   4." and 14 gives "IT#
        // 14.". The closing dot belongs to the key and ends the number.
        const std::string key = "IT# " + std::string(number < 10 ? "  " : number < 100 ? " " : "") + std::to_string(number) + ".";
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(key) != std::string::npos; });
    }
};

TEST_F(Space_Group_Listing, LinesAndMarks) {
    Select_All();
    const std::vector<std::string> expected = Expected_Lines("space_group_lines.txt");
    // Stops the test here if the data file is short, since the indexing below needs all three
    // lines.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(List(1, 1), std::vector<std::string>{expected[0]});
    EXPECT_EQ(List(76, 76), std::vector<std::string>{expected[1]});
    // Switched on only now, because the first two expected lines are those written without it.
    Shared_State().KEYWORD_FLAGS.LIST_SG_MULTI = true;
    EXPECT_EQ(List(14, 14), std::vector<std::string>{expected[2]});
}

TEST_F(Space_Group_Listing, OnlySwitchesSelectAndDropTheirMark) {
    Select_All();
    // Group 4 has only proper rotations and stays, while 14 has an inversion centre and goes. With
    // this switch on, every listed group is chiral, so the lines carry no "+".
    Shared_State().KEYWORD_FLAGS.LIST_SG_CHIRAL = true;
    const std::vector<std::string> monoclinic = List(3, 15);
    ASSERT_TRUE(Lists(monoclinic, 4));
    EXPECT_FALSE(Lists(monoclinic, 14));
    for (const std::string& line : monoclinic) EXPECT_EQ(line.find('+'), std::string::npos) << line;

    // The polar selection takes the 68 polar groups: the mm2 groups are listed, and marked.
    Shared_State().KEYWORD_FLAGS.LIST_SG_CHIRAL = false;
    // The chiral switch had to go off first: the mm2 groups contain mirrors or glides, and the two
    // conditions together would leave none of 25 to 46.
    Shared_State().KEYWORD_FLAGS.LIST_SG_POLAR = true;
    const std::vector<std::string> orthorhombic = List(16, 74);
    EXPECT_EQ(orthorhombic.size(), 22u);  // 25 to 46
    EXPECT_TRUE(Lists(orthorhombic, 25) && Lists(orthorhombic, 46));
    EXPECT_FALSE(Lists(orthorhombic, 24) || Lists(orthorhombic, 47));
    // A listing selected by polarity leaves out the polar mark, so the switch goes off before the
    // marks of the same groups are looked for.
    Shared_State().KEYWORD_FLAGS.LIST_SG_POLAR = false;
    for (const std::string& line : List(25, 46)) EXPECT_NE(line.find(Polar_Mark), std::string::npos) << line;

    Shared_State().KEYWORD_FLAGS.LIST_SG_CENTRIC = {true, false};
    for (const std::string& line : List(10, 15)) EXPECT_EQ(line.find("P 1 21 1"), std::string::npos);
    // The second entry selects the groups without an inversion centre: P 1 is kept and P -1 is
    // dropped.
    Shared_State().KEYWORD_FLAGS.LIST_SG_CENTRIC = {false, true};
    const std::vector<std::string> acentric = List(1, 2);
    EXPECT_TRUE(Lists(acentric, 1));
    EXPECT_FALSE(Lists(acentric, 2));
}

TEST_F(Space_Group_Listing, CountersCountGroupsThatReachedTheirTest) {
    Select_All();
    Shared_State().KEYWORD_FLAGS.LIST_SG_POLAR = true;
    // 89 to 98 are chiral and not polar: nothing is listed, but the tests before the polar one
    // were reached by every group.
    Listing_Counts n;
    const std::vector<std::string> lines = List(89, 98, n);
    EXPECT_EQ(lines, (std::vector<std::string>{"    >> No space group founded with the required conditions.", "   "}));
    EXPECT_EQ(n.chiral, 10);
    // The four are 91, 92, 95 and 96, with 41 or 43 axes on a primitive lattice. 93 and 94 have 42
    // axes, and 97 and 98 are body-centred.
    EXPECT_EQ(n.enantio, 4);
    EXPECT_EQ(n.polar, 0);

    // No lattice letter selected: no group passes, and none reaches the counters.
    Shared_State().KEYWORD_FLAGS.LIST_SG_BRAVAIS.fill(false);
    Listing_Counts none;
    // The two lines are the same "no space group" message and blank line as above.
    EXPECT_EQ(List(1, 230, none).size(), 2u);
    EXPECT_EQ(none.enantio + none.chiral + none.polar, 0);
}

TEST_F(Space_Group_Listing, LeavesTheCurrentGroupAsSet) {
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", Shared_State().SYMMETRY_DATA.SPG);
    // A copy, not a reference: auto drops the reference, so a listing that overwrote the shared
    // group would show up in the comparison.
    const auto before = Shared_State().SYMMETRY_DATA.SPG;
    Select_All();
    List(195, 230);
    EXPECT_TRUE(Shared_State().SYMMETRY_DATA.SPG == before);
}

TEST_F(Space_Group_Listing, WholeListingWithLegends) {
    Shared_State().KEYWORD_FLAGS.LIST_SG_BRAVAIS.fill(true);
    Shared_State().KEYWORD_FLAGS.LIST_SG_LAUE.fill(true);
    Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM[0] = true;  // triclinic
    LIST_SPACE_GROUPS();
    const std::vector<std::string> expected_lines = Expected_Lines("space_group_lines.txt");
    // Five blanks here and two more where the line is compared make the seven that the other
    // legends start with.
    const std::string polar = "     (" + std::string(Polar_Mark) + " polar space group)";
    std::vector<std::string> expected = {"   ", "    >> LIST OF SPACE GROUPS:", "   -------------------------", "   ",
                                         "    . triclinic:", "   ", expected_lines[0]};
    std::vector<std::string> log = Log();
    // Guards the index and iterator arithmetic below: seven heading and group 1 lines, then group
    // 2 at index 7.
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 7), expected);
    EXPECT_NE(log[7].find("IT#   2."), std::string::npos);
    // No enantiomorphic group: that legend is left out; the chiral and polar ones follow.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 8, log.end()),
              (std::vector<std::string>{"   ", "       (+ chiral space group)", "  " + polar, "   "}));

    Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM.fill(false);
    Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM[3] = true;  // tetragonal
    // Selecting by chirality drops the "+" mark, and its legend goes with it. The enantiomorphic
    // and polar legends stay, since groups such as 76 (P 41) are still listed.
    Shared_State().KEYWORD_FLAGS.LIST_SG_CHIRAL = true;
    LIST_SPACE_GROUPS();
    log = Log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"   ", "       (* enantiomorphic space group)", "  " + polar, "   "}));
}

TEST_F(Space_Group_Listing, CurrentGroupReport) {
    // SetUp left no current group, so the report stops at that even though the symbol passed is a
    // valid one.
    WRITE_CURRENT_SPACE_GROUP("P 21/c");
    EXPECT_EQ(Log(), (std::vector<std::string>{"    !! Unknown space group !!", "   "}));

    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", Shared_State().SYMMETRY_DATA.SPG);
    // The argument may be a group number as well as a symbol. It replaces the P 1 set above, and
    // group 14 is afterwards the current one.
    WRITE_CURRENT_SPACE_GROUP("14");
    EXPECT_EQ(Log(), Expected_Lines("current_space_group.txt"));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);

    // A symbol the constructor refuses says so and keeps the current group.
    WRITE_CURRENT_SPACE_GROUP("Q 7");
    const std::vector<std::string> refused = Log();
    ASSERT_EQ(refused.size(), 2u);
    // A test for "starts with": rfind from position 0 can match only there. The rest of the
    // message is left unchecked.
    EXPECT_EQ(refused[0].rfind("    !! ", 0), 0u);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
}

TEST_F(Space_Group_Listing, LongSymbolsAreCutInTheListingOnly) {
    // The first group whose symbol is longer than the listing's ten columns.
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    int number = 0;
    // The condition on number ends the loop before another Set_SpaceGroup call, so group still
    // holds the group that was found when the checks below use it.
    for (int n = 1; n <= 230 && number == 0; ++n) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(std::to_string(n), group);
        if (group.HM_Symbol.size() > 10) number = n;
    }
    ASSERT_NE(number, 0);
    Select_All();
    const std::vector<std::string> line = List(number, number);
    ASSERT_EQ(line.size(), 1u);
    // The symbol column starts at offset 28 of the line and is ten characters wide.
    EXPECT_EQ(line[0].substr(28, 10), group.HM_Symbol.substr(0, 10));
    EXPECT_EQ(line[0].find(group.HM_Symbol), std::string::npos);

    // The report needs a current group, as CurrentGroupReport shows; without this line it would
    // log only the unknown-group message.
    Shared_State().SYMMETRY_DATA.SPG = group;
    WRITE_CURRENT_SPACE_GROUP(group.HM_Symbol);
    const std::vector<std::string> report = Log();
    ASSERT_GE(report.size(), 5u);
    EXPECT_EQ(report[4], "     . Hermann-Mauguin symbol: " + group.HM_Symbol);
}

}  // namespace
