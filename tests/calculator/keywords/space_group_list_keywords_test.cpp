// LIST_SG: how its option words set the selection of the space-group listing, and the groups
// the listing then prints, checked against the space-group tables of International Tables A.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/space_group_listing.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using Calculator::Shared_State;

using Space_Group_List_Reading = Calculator_Test::Keyword_Reading;

// LIST_SG lines are read and checked in two stages: first the selection they leave in the shared
// KEYWORD_FLAGS, then the groups that LIST_SPACE_GROUPS prints from it. The listing takes no
// arguments, so the line has to be read before it is called. Bits writes a row of switches as a
// text of 1s and 0s for the first stage. For the second, the captured output is parsed back into
// group numbers and compared with lists built from ranges.
template <std::size_t n>
std::string Bits(const std::array<bool, n>& switches) {
    std::string text;
    for (bool b : switches) text += b ? '1' : '0';
    return text;
}

TEST_F(Space_Group_List_Reading, OptionWordsSetTheSelection) {
    struct Case {
        std::string line;
        // Named systems add up: "tetragonal cubic" gives "0001001". A single option such as chiral
        // or mult leaves every system on, but two of them without a system, as in "multip
        // enantio", select none. A lattice letter alone or unknown words also leave the systems
        // empty.
        std::string systems;   // triclinic ... cubic
        // A later letter replaces an earlier one: "P C" gives "0001000", not "1001000".
        std::string bravais;   // P A B C I F R
        // The two exclude each other and the later word wins, so "centric acentric" gives "01".
        std::string centric;   // centric only, acentric only
        // The last class named is the one kept, while the systems the classes belong to add up:
        // "laue_14 laue_1" leaves class 1 alone but systems "1000001". Numbers outside 1 to 14 are
        // passed over and leave all fourteen on.
        std::string laue;      // Laue classes 1 to 14
        std::string switches;  // multiplicity, enantiomorphic, chiral, polar
    };
    // Fourteen 1s, one for each Laue class, mean no restriction by class.
    const std::string all_laue(14, '1');
    const std::vector<Case> cases = {
        {"LIST_SG", "1111111", "1111111", "00", all_laue, "0000"},
        {"LST_SG all", "1111111", "1111111", "00", all_laue, "0000"},
        {"LIST_SPACE_GROUPS tetragonal cubic", "0001001", "1111111", "00", all_laue, "0000"},
        {"LIST_SG Triclinic", "1000000", "1111111", "00", all_laue, "0000"},
        {"LIST_SG tri mono ortho quadratique trig hex cub", "1111111", "1111111", "00", all_laue, "0000"},
        {"LIST_SG triclin monoclin multi multiplicit tetragonals", "0000000", "1111111", "00", all_laue, "0000"},
        {"LIST_SG chiral", "1111111", "1111111", "00", all_laue, "0010"},
        {"LIST_SG cubic chiral", "0000001", "1111111", "00", all_laue, "0010"},
        {"LIST_SG chiral C", "0000000", "0001000", "00", all_laue, "0010"},
        {"LIST_SG C", "0000000", "0001000", "00", all_laue, "0000"},
        {"LIST_SG P C", "0000000", "0001000", "00", all_laue, "0000"},
        {"LIST_SG mult", "1111111", "1111111", "00", all_laue, "1000"},
        {"LIST_SG multip enantio", "0000000", "1111111", "00", all_laue, "1100"},
        {"LIST_SG enantiomorphic", "1111111", "1111111", "00", all_laue, "0100"},
        {"LIST_SG polar", "1111111", "1111111", "00", all_laue, "0001"},
        {"LIST_SG centro", "1111111", "1111111", "10", all_laue, "0000"},
        {"LIST_SG non-centro", "1111111", "1111111", "01", all_laue, "0000"},
        {"LIST_SG centric acentric monoclinic", "0100000", "1111111", "01", all_laue, "0000"},
        {"LIST_SG acentric monoclinic C", "0100000", "0001000", "01", all_laue, "0000"},
        {"LIST_SG laue_4", "0001000", "1111111", "00", "00010000000000", "0000"},
        {"LIST_SG laue_4 laue_5", "0001000", "1111111", "00", "00001000000000", "0000"},
        {"LIST_SG laue_14 laue_1", "1000001", "1111111", "00", "10000000000000", "0000"},
        {"LIST_SG LAUE_10 r", "0000100", "0000001", "00", "00000000010000", "0000"},
        {"LIST_SG laue_0 laue_15 laue", "0000000", "1111111", "00", all_laue, "0000"},
    };
    for (const Case& c : cases) {
        // The selection is not reset between rows, so every row also proves that a line rebuilds
        // it from scratch. The row with laue_0 expects all classes on right after a row that left
        // one.
        Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_SG = false;
        EXPECT_EQ(Read(c.line), "") << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_SG) << c.line;
        EXPECT_EQ(Bits(Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM), c.systems) << c.line;
        EXPECT_EQ(Bits(Shared_State().KEYWORD_FLAGS.LIST_SG_BRAVAIS), c.bravais) << c.line;
        EXPECT_EQ(Bits(Shared_State().KEYWORD_FLAGS.LIST_SG_CENTRIC), c.centric) << c.line;
        EXPECT_EQ(Bits(Shared_State().KEYWORD_FLAGS.LIST_SG_LAUE), c.laue) << c.line;
        // These four are separate flags, gathered here in the order of the digits in the row.
        const std::array<bool, 4> switches{Shared_State().KEYWORD_FLAGS.LIST_SG_MULTI, Shared_State().KEYWORD_FLAGS.LIST_SG_ENANTIO,
                                           Shared_State().KEYWORD_FLAGS.LIST_SG_CHIRAL, Shared_State().KEYWORD_FLAGS.LIST_SG_POLAR};
        EXPECT_EQ(Bits(switches), c.switches) << c.line;
    }
}

// The IT numbers of the groups the listing prints after a LIST_SG line.
std::vector<int> Listed_Groups(const std::string& listing, bool& multiplicity) {
    std::vector<int> numbers;
    std::istringstream lines(listing);
    std::string line;
    // The answer starts as true and a single group line without "mult.=" makes it false. With no
    // group lines it stays true, so it says nothing about an empty listing.
    multiplicity = true;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("IT# ");
        if (at == std::string::npos) continue;
        // Skips the four characters of "IT# " and reads the next three. std::stoi passes over
        // leading blanks, so a field of "  5" gives 5; a field without digits would throw and fail
        // the test.
        numbers.push_back(std::stoi(line.substr(at + 4, 3)));
        if (line.find("mult.=") == std::string::npos) multiplicity = false;
    }
    return numbers;
}

// Both ends are included: Range(195, 199) has 199 - 195 + 1 = 5 numbers. The first must not lie
// above the last, or the size can go negative and turn into a huge unsigned one.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers(static_cast<std::size_t>(last - first + 1));
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// The first list is taken by value, so the caller's is not changed. The order is kept and vectors
// compare element by element, so the lower range must be given first to match the listing.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Space_Group_List_Reading, TheListingPrintsTheSelectedGroups) {
    struct Case {
        std::string line;
        std::vector<int> groups;
        bool multiplicity;
    };
    // Systems and lattice letters narrow each other: "acentric monoclinic C" leaves 5, 8 and 9.
    // The last two rows print no groups because their words select no system.
    const std::vector<Case> cases = {
        // Sohncke groups of the cubic system (point groups 23 and 432).
        {"LIST_SG cubic chiral", Join(Range(195, 199), Range(207, 214)), false},
        {"LIST_SG laue_4", Range(75, 88), false},  // Laue class 4/m
        {"LIST_SG acentric monoclinic C", {5, 8, 9}, false},  // C2, Cm, Cc
        {"LIST_SG orthorhombic C", {20, 21, 35, 36, 37, 63, 64, 65, 66, 67, 68}, false},
        {"LIST_SG laue_6 laue_7", Range(143, 148), false},  // point groups 3 and -3
        {"LIST_SG centric triclinic", {2}, false},
        {"LIST_SG tetragonal cubic", Join(Range(75, 142), Range(195, 230)), false},
        {"LIST_SG mult", Range(1, 230), true},
        {"LIST_SG chiral C", {}, false},
        {"LIST_SG multi", {}, false},
    };
    for (const Case& c : cases) {
        Read(c.line);
        // Capture begins after the line is read, so the text holds what the listing prints and
        // nothing from the reader.
        testing::internal::CaptureStdout();
        Calculator::LIST_SPACE_GROUPS();
        const std::string listing = testing::internal::GetCapturedStdout();
        bool multiplicity = false;
        EXPECT_EQ(Listed_Groups(listing, multiplicity), c.groups) << c.line;
        // The multiplicity result has meaning only when groups were printed; otherwise the title
        // line is checked, which shows that the listing ran and found nothing.
        if (!c.groups.empty()) {
            EXPECT_EQ(multiplicity, c.multiplicity) << c.line;
        } else {
            EXPECT_NE(listing.find(">> LIST OF SPACE GROUPS:"), std::string::npos) << c.line;
        }
    }
}

}  // namespace
