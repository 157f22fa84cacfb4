// Hermann-Mauguin symbols: the syntax rules of the direction characters and the operators the
// interpreter writes for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// Builds the three directions for a check. Up to four characters of each argument overwrite the
// start of a blank direction, and the rest keeps what Blank_HM_Directions put there. An omitted
// direction therefore stays wholly blank, and a fifth character would be dropped without notice.
HM_Directions_Type directions(std::string_view d1, std::string_view d2 = "", std::string_view d3 = "") {
    HM_Directions_Type d = Blank_HM_Directions();
    const std::array<std::string_view, 3> in = {d1, d2, d3};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < in[i].size() && k < 4; ++k) d[i][k] = in[i][k];
    return d;
}

// Runs each case directly on Check_HM_Symbol_Directions, without a symbol to cut first, so the
// expected text depends on the direction characters alone.
TEST(HMChecks, RulesAndTheirMessages) {
    // Two of the expected messages hold a carriage return between their halves. The comparison is
    // exact, so it must be spelled here too.
    const std::string cr = "\r";
    struct Case {
        std::array<const char*, 3> dirs;
        std::string message;  // empty: passes
    };
    // Refused cases differ in which rule fires. "MM" is a repeated letter, while "M/C" has two
    // different planes and gets the message about more than one plane. For a bad digit pair the
    // message names both characters apart, so "34" is reported as "3 4" and "-31" as "- 3".
    const std::vector<Case> cases = {
        {{"1", "21/C", "1"}, ""},
        {{"-3", "-4", "-6"}, ""},
        {{"42/N", "63/M", "65"}, ""},
        {{"", "", ""}, ""},
        {{"2C", "", ""}, " A rotation axis cannot be immediately followed by a plane" + cr + " within the same symmetry direction"},
        {{"C2", "", ""}, " A mirror plane cannot be immediately followed by a rotation axis" + cr + " within the same symmetry direction"},
        {{"MM", "", ""}, " The symbol: M has been repeated within the same symmetry direction"},
        {{"M/C", "", ""}, " There is more than one plane within the same symmetry direction"},
        {{"E", "", ""}, " The symbol: E is not allowed"},
        {{"m", "", ""}, " The symbol: m is not allowed"},
        {{"5", "", ""}, " The fivefold axis is not allowed"},
        {{"12", "", ""}, " Screw axis: 1 2 not allowed"},
        {{"34", "", ""}, " Screw axis: 3 4 not allowed"},
        {{"-31", "", ""}, " Screw axis: - 3 not allowed"},
        // The first violation in rule order wins: vocabulary before neighbours.
        {{"MM", "E", ""}, " The symbol: E is not allowed"},
    };
    for (const Case& c : cases) {
        // The flag starts as true so that a passing case proves the check resets it. Starting from
        // false, a check that never wrote the flag on success would go unnoticed.
        Space_Group_Error = true;
        Check_HM_Symbol_Directions(directions(c.dirs[0], c.dirs[1], c.dirs[2]));
        EXPECT_EQ(Space_Group_Error, !c.message.empty()) << c.dirs[0] << " " << c.dirs[1];
        // For a passing case the expected text is empty, so the check must also leave no message
        // behind.
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.dirs[0] << " " << c.dirs[1];
    }
}

// A trailing blank does not spoil a one-character match. The recognisers differ on longer text:
// "21" is no rotation order, yet "45" still counts as a digit. Letters are matched in upper case,
// so "m" is no plane.
TEST(HMChecks, CharacterTests) {
    EXPECT_TRUE(Is_Rotation_Order_Char("2 "));
    EXPECT_TRUE(Is_Rotation_Order_Char("6"));
    EXPECT_FALSE(Is_Rotation_Order_Char("7"));
    EXPECT_FALSE(Is_Rotation_Order_Char("21"));
    EXPECT_TRUE(Is_Decimal_Digit("0"));
    EXPECT_TRUE(Is_Decimal_Digit("45"));
    EXPECT_FALSE(Is_Decimal_Digit("a"));
    EXPECT_TRUE(Is_Plane_Letter("D "));
    EXPECT_FALSE(Is_Plane_Letter("E"));
    EXPECT_FALSE(Is_Plane_Letter("m"));
}

// What one call of the interpreter wrote. The value -1 lies outside the codes expected in these
// tests, so a field still at -1 shows that the interpreter stopped before setting it.
struct HM_Result {
    int system = -1, centric = -1, lattice = -1, n = 0;
    std::string lattice_symbol;
    std::vector<std::string> ops;  // texts, identity first
};

// Runs the interpreter on one symbol and turns its matrices into texts that can be compared.
// Success or failure is not part of the result: it stays in the shared Space_Group_Error and its
// message, so a caller must look at them before the next call.
HM_Result interpret(std::string_view symbol) {
    HM_Result r;
    std::array<Mat3<int>, Max_Working_Operators> rot{};
    std::array<Vec3<float>, Max_Working_Operators> tra{};
    Group_From_HM_Symbol(r.system, r.centric, r.lattice, r.n, rot, tra, r.lattice_symbol, symbol);
    // The arrays have room for Max_Working_Operators, but just the first n entries are turned into
    // texts; n was filled in through its reference by the call above.
    for (int k = 0; k < r.n; ++k) {
        std::string t;
        Operator_Text_From_Matrix(rot[k], tra[k], t);
        r.ops.push_back(t);
    }
    return r;
}

using Ops = std::vector<std::string>;

// Checks the codes and the leading operators for symbols of each crystal system, with systems
// numbered 1 for triclinic up to 7 for cubic.
TEST(HMInterpreter, OperatorsOfTheRulesExamples) {
    struct Case {
        const char* symbol;
        int system, centric, lattice;
        const char* lattice_symbol;
        Ops ops;  // leading operators after the identity (all of them when complete)
        int n;
    };
    // Here n leaves out the inversion and the centring copies. "P 1 21/c 1" has n = 2 and centric
    // = 2, which stands for four operators. "F d -3 m" has n = 24; the inversion doubles that and
    // the four points of F multiply it again, giving 24 * 2 * 4 = 192.
    const std::vector<Case> cases = {
        {"P 1", 1, 1, 1, "aP", {}, 1},
        {"P -1", 1, 2, 1, "aP", {}, 1},
        {"P 1 21/c 1", 2, 2, 1, "mP", {"-x,y+1/2,-z+1/2"}, 2},
        {"P 1 c 1", 2, 1, 1, "mP", {"x,-y,z+1/2"}, 2},
        {"P 1 1 21/n", 2, 2, 1, "mP", {"-x+1/2,-y+1/2,z+1/2"}, 2},
        {"P 1 2/b", 2, 2, 1, "mP", {"x,y+1/2,-z"}, 2},
        {"P m a 2", 3, 1, 1, "oP", {"-x+1/2,y,z", "x+1/2,-y,z", "-x,-y,z"}, 4},
        {"P c a 21", 3, 1, 1, "oP", {"-x+1/2,y,z+1/2", "x+1/2,-y,z", "-x,-y,z+1/2"}, 4},
        {"P 21 21 21", 3, 1, 1, "oP", {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}, 4},
        {"P 21 21 2", 3, 1, 1, "oP", {"x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z", "-x,-y,z"}, 4},
        {"P n m a", 3, 2, 1, "oP", {"x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x+1/2,-y,z+1/2"}, 4},
        {"P n n n", 3, 2, 1, "oP", {"x,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/2", "-x+1/2,-y+1/2,z"}, 4},
        {"C m c a", 3, 2, 4, "oC", {"x+1/2,-y+1/2,-z", "-x+1/2,y,-z+1/2", "-x,-y+1/2,z+1/2"}, 4},
        {"P 42/n", 4, 2, 1, "tP", {"-y,x+1/2,z+1/2"}, 4},
        {"P 42/n b c", 4, 2, 1, "tP", {"-y+1/2,x,z+1/2"}, 8},
        {"I 41/a", 4, 2, 5, "tI", {"-y+3/4,x+1/4,z+1/4"}, 4},
        {"I 41/a m d", 4, 2, 5, "tI", {"-y+1/4,x+3/4,z+1/4"}, 8},
        {"P 4 21 2", 4, 1, 1, "tP", {"-y+1/2,x+1/2,z"}, 8},
        {"P 4 m", 4, 1, 1, "tP", {"-y,x,z", "-x,-y,z", "y,-x,z"}, 4},
        {"P 6 m", 6, 1, 1, "hP", {}, 12},
        {"P 3 m", 5, 1, 1, "hP", {}, 6},
        {"C 6", 6, 1, 4, "hP", {}, 6},
        {"R -3 m", 5, 2, 6, "hR", {"-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}, 6},
        {"P 31 1 2", 5, 1, 1, "hP", {"-y,x-y,z+1/3", "-x+y,-x,z+2/3", "-y,-x,-z+2/3", "-x+y,y,-z+1/3", "x,x-y,-z"}, 6},
        {"P 63/m m c", 6, 2, 1, "hP",
         {"x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2", "-y,-x,z", "-x,-x+y,z+1/2",
          "-x+y,y,z", "y,x,z+1/2", "x,x-y,z", "x-y,-y,z+1/2"},
         12},
        {"F d -3 m", 7, 2, 7, "cF", {"x,-y+1/4,-z+1/4"}, 24},
        {"F d -3", 7, 2, 7, "cF", {"x,-y+1/4,-z+1/4"}, 12},
        {"I a -3 d", 7, 2, 5, "cI", {"x+1/2,-y+1/2,-z", "-x,y+1/2,-z+1/2", "-x+1/2,-y,z+1/2"}, 24},
    };
    for (const Case& c : cases) {
        const HM_Result r = interpret(c.symbol);
        SCOPED_TRACE(c.symbol);
        // A fatal check leaves the whole test, so symbols after the first one refused are not
        // tried. The values below would mean little after an error.
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(r.system, c.system);
        EXPECT_EQ(r.centric, c.centric);
        EXPECT_EQ(r.lattice, c.lattice);
        EXPECT_EQ(r.lattice_symbol, c.lattice_symbol);
        EXPECT_EQ(r.n, c.n);
        // Keeps the index r.ops[k + 1] below in range. The list in a case omits the identity,
        // hence the + 1: "P 42/n" lists one operator and needs at least two, although n is 4.
        ASSERT_GE(r.ops.size(), c.ops.size() + 1);
        EXPECT_EQ(r.ops[0], "x,y,z");
        // The first listed text is compared with r.ops[1], which is the second operator; the
        // message therefore prints k + 2 to count from one.
        for (std::size_t k = 0; k < c.ops.size(); ++k) EXPECT_EQ(r.ops[k + 1], c.ops[k]) << "operator " << k + 2;
    }
}

// The expected translations of "P 41 3 2" and "P 43 3 2" are each other's negatives modulo 1, as
// suits a pair of mirror-image groups: 3/4, 1/4, 1/4 against 1/4, 3/4, 3/4.
TEST(HMInterpreter, CubicSecondaryOperators) {
    // The operator that follows the twelve of the threefold axes.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"P 41 3 2", "y+3/4,x+1/4,-z+1/4"}, {"P 43 3 2", "y+1/4,x+3/4,-z+3/4"}, {"I 41 3 2", "y+1/4,x+3/4,-z+3/4"},
        {"F 41 3 2", "y+1/4,x+1/4,-z+1/4"}, {"I a -3 d", "y+1/4,x+1/4,z+1/4"}};
    for (const auto& [symbol, m] : cases) {
        const HM_Result r = interpret(symbol);
        // Besides checking the order, this keeps index 12 valid. Indices 0 to 11 hold the first
        // twelve operators, so 12 is the start of the second half.
        ASSERT_EQ(r.n, 24) << symbol;
        EXPECT_EQ(r.ops[12], m) << symbol;
    }
}

// The reference is first checked against fixed values. Without that, the loop would also pass if
// every spelling were read wrongly in the same way. The spellings vary the blanks and the case,
// and the last one has a stray word after a long gap that must not take part.
TEST(HMInterpreter, SpellingsOfOneSymbolAgree) {
    const HM_Result reference = interpret("P 21/c");
    EXPECT_EQ(reference.system, 2);
    EXPECT_EQ(reference.lattice_symbol, "mP");
    EXPECT_EQ(reference.centric, 2);
    EXPECT_EQ(reference.ops, (Ops{"x,y,z", "-x,y+1/2,-z+1/2"}));
    for (const char* s : {"P21/c", "p 21/c", "   P 21/c", "P 21/c                         ignored"}) {
        const HM_Result r = interpret(s);
        EXPECT_EQ(r.ops, reference.ops) << s;
        EXPECT_EQ(r.centric, reference.centric) << s;
        EXPECT_EQ(r.system, reference.system) << s;
    }
}

// Failures come at two stages. An unknown lattice letter stops the interpreter before the system
// is written, while a bad direction character is found after the system has been set to 2.
TEST(HMInterpreter, Failures) {
    struct Case {
        std::string symbol;
        std::string message;
        int system;  // -1: not written
    };
    // The wrong symbol is quoted without its trailing blanks, and a symbol that is empty or blank
    // leaves nothing after the colon. The lower-case e is reported as E.
    const std::vector<Case> cases = {
        {"Q 21  ", " Wrong space-group symbol: Q 21", -1},
        {"", " Wrong space-group symbol:", -1},
        {"     ", " Wrong space-group symbol:", -1},
        {"P 5", " The fivefold axis is not allowed", 2},
        {"P 21/e", " The symbol: E is not allowed", 2},
    };
    for (const Case& c : cases) {
        const HM_Result r = interpret(c.symbol);
        EXPECT_TRUE(Space_Group_Error) << c.symbol;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.symbol;
        // Even a refused symbol leaves one usable operator, the identity, so code that loops over
        // n finds no unset entries.
        EXPECT_EQ(r.n, 1) << c.symbol;
        EXPECT_EQ(r.system, c.system) << c.symbol;
        ASSERT_EQ(r.ops.size(), 1u);
        EXPECT_EQ(r.ops[0], "x,y,z");
    }
    // A monoclinic symbol without a unique direction gives the identity alone.
    const HM_Result none = interpret("P 1 1 1");
    // The last case of the loop set the flag, so false here also shows that a good symbol clears
    // an earlier error.
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(none.system, 2);
    EXPECT_EQ(none.n, 1);
}

// Translations are brought into [0,1) by taking away the whole cells below them: -0.25 becomes
// 0.75, 1.5 becomes 0.5, and -9.75 becomes 0.25 because its floor is -10. A whole number such as
// 2.0 becomes 0.
TEST(HMInterpreter, WrapWorkingTranslations) {
    std::array<Vec3<float>, 3> t = {{{-0.25f, 1.5f, 0.0f}, {-9.75f, 0.999f, 2.0f}, {5.0f, 5.0f, 5.0f}}};
    int code = -1;
    Wrap_Working_Translations(2, 0, t, &code);
    EXPECT_EQ(code, 2);
    EXPECT_FLOAT_EQ(t[0][0], 0.75f);
    EXPECT_FLOAT_EQ(t[0][1], 0.5f);
    EXPECT_NEAR(t[1][0], 0.25f, 1e-5f);
    EXPECT_NEAR(t[1][1], 0.999f, 1e-5f);
    EXPECT_FLOAT_EQ(t[1][2], 0.0f);
    EXPECT_FLOAT_EQ(t[2][0], 5.0f);  // beyond n: untouched
}

}  // namespace

// The other usual spellings of a symbol read as the table's.
namespace {

using namespace LTMD_Space_Group_Operations;

// Builds the group of a symbol and gives its number, or 0 on failure. International Tables numbers
// run from 1 to 230, so 0 cannot be mistaken for a group. The error flag is shared, so it is
// cleared first.
int Group_Number(const std::string& symbol) {
    Clear_Space_Group_Error();
    Symmetry_Group_Type group;
    Set_SpaceGroup(symbol, group);
    return Space_Group_Error ? 0 : group.IT_Number;
}

TEST(HMSpellings, CompactAndFullSymbolsReadAsTheTablesSpelling) {
    struct Case {
        const char* written;
        const char* spelled;  // empty: none of the table's symbols fits
    };
    // Written symbols may be ambiguous until the table is consulted: "P4212" could be cut as 42 1
    // 2, but the table has 4 21 2. An underscore in a screw axis is dropped, a full symbol is
    // shortened to the table's form, and a suffix such as ":R" is kept.
    const Case cases[] = {
        {"R-3c", "R -3 c"},
        {"r-3c", "R -3 c"},
        {"Pnma", "P n m a"},
        {"Pbnm", "P b n m"},
        {"P21/c", "P 21/c"},
        {"P 1 21/c 1", "P 1 21/c 1"},
        {"P121/c1", "P 1 21/c 1"},
        {"P4_2/mnm", "P 42/m n m"},
        {"P 4_2/m n m", "P 42/m n m"},
        {"P63/mmc", "P 63/m m c"},
        {"Fm-3m", "F m -3 m"},
        {"Fd-3m:1", "F d -3 m:1"},
        {"Ia-3d", "I a -3 d"},
        {"P4212", "P 4 21 2"},
        {"P 21/n 21/m 21/a", "P n m a"},
        {"P21/n21/m21/a", "P n m a"},
        {"P 4/m 2/m 2/m", "P 4/m m m"},
        {"F 4/m -3 2/m", "F m -3 m"},
        {"I 41/a -3 2/d", "I a -3 d"},
        {"R -3 2/c", "R -3 c"},
        {"R-3c:R", "R -3 c:R"},
        // Not a symbol of any group.
        {"Pxyz", ""},
        {"Q-3c", ""},
        {"P", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(Table_HM_Spelling(c.written), c.spelled);
        // An empty spelling has no group to build. For the others this second step shows that the
        // text returned is itself accepted by Set_SpaceGroup.
        if (*c.spelled) {
            EXPECT_GT(Group_Number(c.spelled), 0);
        }
    }
}

// The directions as written, cut where the table's symbol fits: a screw axis is one direction
// only where the table reads it so.
TEST(HMSpellings, DirectionsAsWrittenFollowTheTablesCut) {
    using Directions = std::vector<std::string>;
    // The result leaves out the lattice letter and an origin suffix such as ":1", and gives
    // letters in upper case. "P6322" yields 63, 2, 2; "P6332" fits no symbol, so its list is empty
    // rather than a guess at a cut.
    const std::pair<const char*, Directions> cases[] = {
        {"P6322", {"63", "2", "2"}},
        {"I-42d", {"-4", "2", "D"}},
        {"R32", {"3", "2"}},
        {"P4232", {"42", "3", "2"}},
        {"P-421c", {"-4", "21", "C"}},
        {"P4_2/mnm", {"42/M", "N", "M"}},
        {"P21/n21/m21/a", {"21/N", "21/M", "21/A"}},
        {"P 32 2 1", {"32", "2", "1"}},
        {"Fd-3m:1", {"D", "-3", "M"}},
        {"P6332", {}},
        {"", {}},
    };
    for (const auto& [written, directions] : cases) EXPECT_EQ(Table_HM_Directions(written), directions) << written;
}

// gemmi's compact name of every space-group type (scripts/tables/compact_symbols_gemmi.py)
// reads as a symbol of that type; gemmi writes the hexagonal setting of the rhombohedral groups
// with the lattice letter H, the CIFs' R.
TEST(HMSpellings, EveryCompactNameOfGemmiReadsAsItsGroup) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/compact_symbols_gemmi.tsv");
    ASSERT_TRUE(in);
    std::string line;
    // The first line holds column titles and is read past, so it does not count as a row.
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        std::string compact = line.substr(0, tab);
        const int number = std::stoi(line.substr(tab + 1));
        if (compact[0] == 'H') compact[0] = 'R';
        SCOPED_TRACE(compact);
        bool ambiguous = false;
        const std::string spelled = Table_HM_Spelling(compact, &ambiguous);
        // The compact name must fit one spelling alone. The right number by itself could come from
        // a lucky choice between several.
        EXPECT_FALSE(ambiguous);
        EXPECT_EQ(Group_Number(spelled), number) << spelled;
        ++rows;
    }
    // A missing row would otherwise go unseen, since the loop checks just what it reads; 230 is
    // the number of space-group types.
    EXPECT_EQ(rows, 230);
}

}  // namespace

namespace {

// The group's operators as texts, translations in [0,1), sorted (cctbx's as_xyz spelling).
std::vector<std::string> Sorted_Operator_Texts(const Symmetry_Group_Type& g) {
    std::vector<std::string> texts;
    for (int k = 0; k < g.Multiplicity; ++k) {
        // Works on a copy, so wrapping the translations below does not change the caller's group.
        Symmetry_Operator_Type op = g.SYMOP[std::size_t(k)];
        // Subtracting the floor also handles negative values: -1/4 has floor -1 and becomes 3/4.
        for (float& t : op.Translation) t -= std::floor(t);
        std::string text;
        Operator_Text_From_Matrix(op.Rotation, op.Translation, text);
        // Trailing blanks are cut because the expected texts are split at white space and carry
        // none.
        texts.emplace_back(LTMD_Text_Utilities::Trim_Right(text));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace

// Every full symbol spglib writes for a setting read without its suffix (origin choice 2,
// hexagonal axes), read by the interpreter in mode "HMS": the group cctbx expands from spglib's
// Hall symbol of that setting (scripts/tables/full_symbols_spglib.py). The rules read the first
// character of a direction, so "2/b" was a twofold axis: F 4/m -3 2/m came out tetragonal and
// P 42/n 2/b 2/c as P 42/n m c. The double glide e is no letter of the notation and is refused.
TEST(HMInterpreter, FullSymbolsOfSpglibBuildTheirGroups) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/full_symbols_spglib.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    int read = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string full, hall, ops;
        std::getline(row, full, '\t');
        std::getline(row, hall, '\t');
        // The third column takes the rest of the row. It holds the operators separated by blanks,
        // which the loop below splits into words.
        std::getline(row, ops);
        std::istringstream words(ops);
        std::vector<std::string> expected;
        for (std::string op; words >> op;) expected.push_back(op);
        // The file and the builder may list the same operators in different orders, so both sides
        // are sorted before they are compared.
        std::sort(expected.begin(), expected.end());
        SCOPED_TRACE(full + " (" + hall + ")");
        Symmetry_Group_Type g;
        // The two empty optionals leave out generators and their count, so the group has to come
        // from the symbol alone.
        Set_SpaceGroup(full, g, std::nullopt, std::nullopt, "HMS");
        ++read;
        // A symbol with the double glide has to fail with this very message. No group exists to
        // compare then, so the loop moves on to the next row.
        if (full.find('e') != std::string::npos) {
            EXPECT_TRUE(Space_Group_Error);
            EXPECT_EQ(Space_Group_Error_Message, " The symbol: E is not allowed");
            continue;
        }
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(Sorted_Operator_Texts(g), expected);
    }
    // With no rows the loop would check nothing and still pass.
    EXPECT_GT(read, 0);
}
