// The operator tool's commands: a group from a symbol or from generators, the change of setting
// (checked against the transformation done here in double precision), the refusal of a change
// that is not a lattice transformation, the cell and its transformation, and every text read
// from the window when it is malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/tools/symtabler/symtabler_test_support.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace {

using namespace Symtabler;
using namespace Symtabler_Test;

// Adds nothing to the shared fixture; the name only groups the tests. The commands leave their
// results in State() and their messages in Boxes(), so a case that expects an exact list of boxes
// clears the recorded ones before it runs.
class Commands : public Symtabler_Fixture {};

// Takes just the first Multiplicity texts, so entries held beyond the group's own operators do not
// count. SYMOPSYMB must hold at least Multiplicity entries, otherwise the range runs past its end.
std::vector<std::string> Operator_Texts(const Symmetry_Group_Type& group) {
    return {group.SYMOPSYMB.begin(), group.SYMOPSYMB.begin() + group.Multiplicity};
}

// Compares floats exactly on purpose: it serves the cases where a refused input must leave the
// cell untouched, not recomputed to nearly the same values. The reciprocal values and the
// transformation matrices are not compared.
bool Same_Cell(const Cell_Type& a, const Cell_Type& b) {
    return a.Lengths == b.Lengths && a.Angles == b.Angles && a.GD == b.GD && a.Volume == b.Volume &&
           a.Cart_Frame == b.Cart_Frame;
}

// Copies the part of the list that Generator_Count declares valid; texts left behind it by a
// longer earlier list are ignored.
std::vector<std::string> Generators_Read() {
    return {State().Generator_List.begin(), State().Generator_List.begin() + State().Generator_Count};
}

// ---- group from a symbol ------------------------------------------------------------------

TEST_F(Commands, SymbolsOfEveryKindBuildTheGroupOfTheLibrary) {
    // The same group may be named by its Hermann-Mauguin symbol, its Hall symbol or its number,
    // and the last two entries start with blanks.
    for (const char* symbol : {"P 21/c", "-P 2ybc", "14", "F m -3 m", "R -3 c", "  P 1", " P 21/c"}) {
        SCOPED_TRACE(symbol);
        ASSERT_TRUE(Build_Group_From_Symbol(symbol));
        // The expected group is built from the symbol without its leading blanks, so "  P 1" must
        // give the record of "P 1". Trimming on the left alone leaves the closing null in place
        // for data().
        const Symmetry_Group_Type expected = Library_Group(LTMD_Text_Utilities::Trim_Left(symbol).data());
        EXPECT_EQ(State().Current_Group, expected);
        // Building fills both records alike; they part only when a setting is applied afterwards.
        EXPECT_EQ(State().Built_Group, expected);
        Expect_Group(Operator_Texts(State().Current_Group), State().Current_Group.Centring_Vectors);
    }
    // Nothing clears the boxes inside the loop, so one check here covers the whole list of
    // symbols.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Commands, ABlankOrRefusedSymbolKeepsTheGroup) {
    // A real group is held first; with an empty record "kept" could not be told from "cleared".
    ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
    const Symmetry_Group_Type before = State().Current_Group;
    struct Case {
        std::string symbol;
        bool box;
    };
    // Blank symbols are turned down silently, the others with one box. "231" is one past the 230
    // space groups and "0" one before them; "1e2" is refused although its value 100 would be in
    // range, because a number must be written as a plain integer. The explicit length 4 keeps the
    // null character inside "P\0 1"; without it the string would end after the P.
    const std::vector<Case> cases = {
        {"", false},
        {"      ", false},
        {"Q 9 9", true},
        {"231", true},
        {"0", true},
        {"1e2", true},
        {"14.5", true},
        {std::string(300, 'P'), true},
        {std::string("P\0 1", 4), true},
        {"\xff\xfe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_FALSE(Build_Group_From_Symbol(c.symbol));
        EXPECT_EQ(State().Current_Group, before);
        EXPECT_EQ(State().Built_Group, before);
        // The count is checked for silent cases too, so a blank symbol that showed a message would
        // fail here.
        EXPECT_EQ(Boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            // Box_Titles puts a semicolon after each title, so this text also states that there
            // was exactly one box.
            EXPECT_EQ(Box_Titles(), "Error Message;");
        }
    }
    LTMD_Messages::Recorded_Boxes.clear();
    EXPECT_FALSE(Build_Group_From_Symbol("231"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{" Number of Space Group out of limits"});
}

// Only the first 40 characters of the field count.
TEST_F(Commands, TheSymbolIsReadAsFortyCharacters) {
    // "P 21/c" has 6 characters and 34 blanks make 40, so "junk" starts at character 41 and is cut
    // off. With one blank fewer its j would be read as part of the symbol.
    EXPECT_TRUE(Build_Group_From_Symbol(std::string("P 21/c") + std::string(34, ' ') + "junk"));
    EXPECT_EQ(State().Current_Group.IT_Number, 14);
}

// ---- generators ---------------------------------------------------------------------------

TEST_F(Commands, GeneratorsAreSplitAtSemicolons) {
    struct Case {
        std::string text;
        std::vector<std::string> generators;
    };
    // Five characters and 70 blanks put "tail" at character 76, past the cut at 60. What remains
    // is "x,y,z" and blanks, and the expected text shows that trailing blanks are dropped.
    const std::string long_generator = "x,y,z" + std::string(70, ' ') + "tail";
    // Blanks at the start of the whole text go, but the one after a semicolon stays, as in "
    // x,-y,z". An empty piece before or between semicolons counts as a generator, while a blank
    // piece at the end does not. The list holds ten generators, so "k", the eleventh, is dropped.
    const std::vector<Case> cases = {
        {"-x,y+1/2,-z+1/2;-x,-y,-z", {"-x,y+1/2,-z+1/2", "-x,-y,-z"}},
        {"   -x,y,z ; x,-y,z;", {"-x,y,z", " x,-y,z"}},
        {"-x,y,z;;x,-y,z", {"-x,y,z", "", "x,-y,z"}},
        {";x,y,z", {"", "x,y,z"}},
        {"x,y,z;   ", {"x,y,z"}},
        {"a;b;c;d;e;f;g;h;i;j;k", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {long_generator + ";-x,-y,-z", {"x,y,z", "-x,-y,-z"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases follow one another without a reset, so each call has to replace the previous
        // list; the last case must bring the count from 2 back to 0.
        Split_Generators(c.text);
        EXPECT_EQ(Generators_Read(), c.generators);
    }
    // A generator is cut at 60 characters; the text at 512.
    Split_Generators(std::string(100, 'x'));
    EXPECT_EQ(Generators_Read(), std::vector<std::string>{std::string(60, 'x')});
    // The x stands at character 512, the last one read; "y;z" lies beyond, so neither the y nor a
    // second generator appears.
    Split_Generators(std::string(511, ' ') + "xy;z");
    EXPECT_EQ(Generators_Read(), std::vector<std::string>{"x"});
}

// The group generated from generators is the group of the symbol: the same operators modulo
// the lattice, whatever their order.
TEST_F(Commands, GeneratorsBuildTheGroupOfTheSymbol) {
    struct Case {
        const char* generators;
        const char* symbol;
    };
    for (const Case c : {Case{"-x,y+1/2,-z+1/2; -x,-y,-z", "P 21/c"},
                         Case{"-x+1/2,-y,z+1/2;-x,y+1/2,-z+1/2", "P 21 21 21"},
                         Case{"x+1/2,y+1/2,z;x+1/2,y,z+1/2;z,x,y;-y,x,z;-x,-y,-z", "F m -3 m"}}) {
        SCOPED_TRACE(c.generators);
        // The flag is lowered by the test before each reading, so that a raised flag can only come
        // from the generators just read.
        State().Generators_Failed = false;
        Read_Generators(c.generators);
        ASSERT_FALSE(State().Generators_Failed) << testing::PrintToString(Boxes());
        const Symmetry_Group_Type expected = Library_Group(c.symbol);
        // The operator counts must agree before the operators are compared, because the loop below
        // only looks for the expected operators among the built ones and would not notice an extra
        // one. For P 21/c both are 4: the identity, the two generators and their product
        // x,-y+1/2,z+1/2.
        ASSERT_EQ(State().Current_Group.Multiplicity, expected.Multiplicity);
        // The texts are turned back into operators, since the same operator may be spelled with
        // another translation or stand at another place in the list.
        std::vector<Op> built;
        for (const std::string& t : Operator_Texts(State().Current_Group)) built.push_back(Read_Op(t));
        for (const std::string& t : Operator_Texts(expected))
            EXPECT_TRUE(Contains(built, Read_Op(t), expected.Centring_Vectors)) << t;
        Expect_Group(Operator_Texts(State().Current_Group), State().Current_Group.Centring_Vectors);
        EXPECT_EQ(State().Current_Group, State().Built_Group);
    }
}

TEST_F(Commands, RefusedGeneratorsKeepTheGroupAndAValidListThenBuilds) {
    ASSERT_TRUE(Build_Group_From_Symbol("P -1"));
    const Symmetry_Group_Type before = State().Current_Group;
    // One fault each: too few coordinates, a rotation of determinant 2, an empty piece between two
    // valid generators, unknown letters, and a fourth coordinate. The third case depends on
    // Split_Generators keeping the empty piece instead of skipping it.
    for (const char* text : {"x,y", "2x,y,z", "x,y,z;;-x,y,z", "q,r,s", "x,y,z,w"}) {
        SCOPED_TRACE(text);
        LTMD_Messages::Recorded_Boxes.clear();
        State().Generators_Failed = false;
        Read_Generators(text);
        EXPECT_TRUE(State().Generators_Failed);
        EXPECT_EQ(State().Current_Group, before);
        EXPECT_EQ(Box_Titles(), "Error Message;");
    }
    State().Generators_Failed = false;
    Read_Generators("-x,y,-z");
    EXPECT_FALSE(State().Generators_Failed);
    EXPECT_EQ(State().Current_Group.Multiplicity, 2);
    // The multiplicity alone would not show that the new group was built, since the held P -1 has
    // 2 operators as well. The centric code tells them apart: a twofold axis brings no inversion.
    EXPECT_EQ(State().Current_Group.Centric_Code, 1);
}

TEST_F(Commands, BlankGeneratorsShowTheInformationBoxAndBuildNothing) {
    ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
    const Symmetry_Group_Type before = State().Current_Group;
    // A blank field is not a failure: the flag stays down and the box is an information, not an
    // error. The count of 0 is what marks that there was nothing to build from.
    Read_Generators("    ");
    EXPECT_FALSE(State().Generators_Failed);
    EXPECT_EQ(State().Current_Group, before);
    EXPECT_EQ(State().Generator_Count, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"You need introduce generators separed by \";\" !"});
    EXPECT_EQ(Box_Titles(), "Information Message;");
}

// ---- the setting --------------------------------------------------------------------------

TEST_F(Commands, StandardSettingTextsLeaveTheGroupAsBuilt) {
    // The standard setting however written: the identity and no shift, read whole.
    for (const char* text : {"a,b,c ;  0,0,0", "", "   ", "a,b,c;0,0,0", "a,b,c;0,0,0.0", "a, b, c; 0, 0, 0.000",
                             "(a,b,c;0,0,0)", "0,0,0;a,b,c", "A,B,C;0,0,0"}) {
        SCOPED_TRACE(text);
        // An empty field and a field of blanks both give npos here and become the standard text.
        // Any other text comes back as typed except for trailing blanks, so inner blanks, brackets
        // and capitals are left for Read_Setting to deal with.
        EXPECT_EQ(Setting_Field_Text(text), std::string(text).find_first_not_of(' ') == std::string::npos
                                                ? std::string("a,b,c;0,0,0")
                                                : std::string(LTMD_Text_Utilities::Trim_Right(text)));
        Mat3<float> m{};
        Vec3<float> o{};
        EXPECT_EQ(Read_Setting(text, m, o), Setting_Reading::Standard);
        // The group is built anew for each text, so a setting wrongly applied by one case cannot
        // carry over into the next.
        ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
        Apply_Setting(text);
        EXPECT_FALSE(State().Setting_Changed);
        EXPECT_EQ(State().Current_Group, Library_Group("P 21/c"));
    }
    EXPECT_TRUE(Boxes().empty());
}

// A text that only starts like the standard one is read whole: a shift in decimals is a
// shift ("a,b,c;0,0,0.25" as "a,b,c;0,0,1/4"), and what follows that no setting holds is
// refused with the parser's message, the group staying as built.
TEST_F(Commands, ATextStartingLikeTheStandardOneIsReadWhole) {
    struct Case {
        const char* text;
        Setting_Reading reading;
        Vec3<float> origin;
    };
    // The leading zero in "01/4" does not stop it from being read as a fraction. Unreadable cases
    // leave the origin empty because the loop goes on to the next case before comparing it.
    const std::vector<Case> cases = {
        {"a,b,c;0,0,0.25", Setting_Reading::Changed, {0, 0, 0.25f}},
        {"a,b,c; 0, 0, 0.5", Setting_Reading::Changed, {0, 0, 0.5f}},
        {"a,b,c;0,0,0.125", Setting_Reading::Changed, {0, 0, 0.125f}},
        {"a,b,c;0,0,01/4", Setting_Reading::Changed, {0, 0, 0.25f}},
        {"a,b,c;0,0,0 anything", Setting_Reading::Unreadable, {}},
        {"a,b,c;0,0,0;x", Setting_Reading::Unreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LTMD_Messages::Recorded_Boxes.clear();
        Mat3<float> m{};
        Vec3<float> o{};
        ASSERT_EQ(Read_Setting(c.text, m, o), c.reading);
        ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
        Apply_Setting(c.text);
        if (c.reading == Setting_Reading::Unreadable) {
            EXPECT_FALSE(State().Setting_Changed);
            EXPECT_EQ(State().Current_Group, Library_Group("P 21/c"));
            // Two boxes, because the text is read twice: once by Read_Setting directly and once
            // more inside Apply_Setting, each reading showing its own message.
            EXPECT_EQ(Box_Titles(), "Error Message;Error Message;");
            continue;
        }
        // Exact comparison is possible because 1/4, 1/2 and 1/8 are represented without rounding
        // in a float.
        EXPECT_EQ(o, c.origin);
        EXPECT_EQ(m, (Mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
        EXPECT_TRUE(Boxes().empty());
        ASSERT_TRUE(State().Setting_Changed);
        // The inversion moves from the origin to the old origin, -p in the new coordinates.
        std::vector<Op> shown;
        for (const std::string& t : Operator_Texts(State().Current_Group)) shown.push_back(Read_Op(t));
        Op inversion;
        for (int i = 0; i < 3; ++i) {
            inversion.r[i][i] = -1.0;
            // With x = x' + p the inversion -x becomes -x' - 2p. A shift of 1/4 gives -1/2, a
            // shift of 1/8 gives -1/4, and a shift of 1/2 gives -1, which modulo the lattice is
            // the old inversion again.
            inversion.t[i] = -2.0 * c.origin[i];
        }
        // The group is primitive, so the zero vector is the only centring vector passed.
        EXPECT_TRUE(Contains(shown, inversion, {{0, 0, 0}}));
    }
}

// The group in a new cell and origin holds the old operators transformed as International
// Tables A 5.1.3 gives, computed here in double precision.
TEST_F(Commands, ANewSettingHoldsTheTransformedOperators) {
    // The rows of m are the new axes in terms of the old ones and p is the origin shift. Both are
    // written out beside the setting text, so the expected operators do not depend on how the tool
    // parses that text. The last member is the number of lattice points in the new cell.
    struct Case {
        const char* symbol;
        const char* setting;
        std::array<std::array<double, 3>, 3> m;
        std::array<double, 3> p;
        int lattice_points;
    };
    const std::vector<Case> cases = {
        {"P 21/c", "c,a,b;0,0,0", {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {0, 0, 0}, 1},
        {"P 21/c", "a,b,c;1/4,1/4,1/4", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.25, 0.25, 0.25}, 1},
        {"P 21/c", "-a-c, b, a ; 0,1/2,0", {{{-1, 0, -1}, {0, 1, 0}, {1, 0, 0}}}, {0, 0.5, 0}, 1},
        {"I 4/m m m", "-a/2+b/2+c/2,a/2-b/2+c/2,a/2+b/2-c/2;0,0,0",
         {{{-0.5, 0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, -0.5}}}, {0, 0, 0}, 1},
        {"P 4/m m m", "a-b,a+b,c;0,0,0", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, 2},
        {"F m -3 m", "b/2+c/2,a/2+c/2,a/2+b/2;1/8,1/8,1/8", {{{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}}},
         {0.125, 0.125, 0.125}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " in " + c.setting);
        LTMD_Messages::Recorded_Boxes.clear();
        ASSERT_TRUE(Build_Group_From_Symbol(c.symbol));
        const Symmetry_Group_Type built = State().Current_Group;
        Apply_Setting(c.setting);
        ASSERT_TRUE(State().Setting_Changed) << testing::PrintToString(Boxes());
        EXPECT_TRUE(Boxes().empty());
        // Applying a setting changes the current group only; the built one must stay as the
        // starting point of the next change.
        EXPECT_EQ(State().Built_Group, built);
        EXPECT_EQ(State().Current_Group.Num_Lattice_Points, c.lattice_points);
        double det = 0.0;
        {
            const auto& m = c.m;
            det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                  m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        }
        // The operator count scales with the volume of the cell. The primitive cell of I 4/m m m
        // has determinant 1/2, so 32 becomes 16; a-b,a+b,c has determinant 2, so the 16 of P 4/m m
        // m become 32; the primitive cell of F m -3 m has 1/4, so 192 becomes 48. Rounding comes
        // before the conversion, which would otherwise cut a product just below a whole number.
        EXPECT_EQ(State().Current_Group.Multiplicity, int(std::lround(built.Multiplicity * std::fabs(det))));
        std::vector<Op> shown;
        for (const std::string& t : Operator_Texts(State().Current_Group)) shown.push_back(Read_Op(t));
        // Each old operator is transformed and looked up modulo the centring vectors of the new
        // cell. In the doubled cell one old operator stands for two new ones that differ by a
        // centring translation.
        for (const std::string& t : Operator_Texts(built))
            EXPECT_TRUE(Contains(shown, Transformed(Read_Op(t), c.m, c.p), State().Current_Group.Centring_Vectors)) << t;
        Expect_Group(Operator_Texts(State().Current_Group), State().Current_Group.Centring_Vectors);
        // The rotation parts are those the texts state.
        for (int k = 0; k < State().Current_Group.Multiplicity; ++k) {
            // The group holds each operator twice, as a text and as a matrix, and both must have
            // been changed together. The comparison is exact since the rotation entries are whole
            // numbers in every accepted setting.
            const Op from_text = Read_Op(State().Current_Group.SYMOPSYMB[std::size_t(k)]);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(State().Current_Group.SYMOP[std::size_t(k)].Rotation[i][j], from_text.r[i][j]);
        }
    }
}

// A change to a basis that is not one of lattice vectors, or to a cell the operators do not keep,
// is refused: the group stays in the setting in which it was built.
TEST_F(Commands, ANonLatticeTransformationIsRefused) {
    struct Case {
        const char* symbol;
        const char* setting;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"P -1", "a,b,c/2;0,0,0", "the new axis c' is not a lattice vector"},
        {"P 4/m m m", "a+b/2,b,c;0,0,0", "the new axis a' is not a lattice vector"},
        {"C 2/m", "a/2,b/2,c;0,0,0", "the new axis a' is not a lattice vector"},
        {"I 4/m m m", "a/2+b/2,b,c;0,0,0", "the new axis a' is not a lattice vector"},
        {"P 4", "2a,b,c;0,0,0", "has a non-integral rotation in the new cell"},
        {"P 6/m m m", "a,a+2b,c;0,0,0", "has a non-integral rotation in the new cell"},
        {"P 2/m", "a,b,a+c;1/3,0,0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " in " + c.setting);
        LTMD_Messages::Recorded_Boxes.clear();
        ASSERT_TRUE(Build_Group_From_Symbol(c.symbol));
        const Symmetry_Group_Type built = State().Current_Group;
        Apply_Setting(c.setting);
        if (*c.message == '\0') {
            EXPECT_TRUE(State().Setting_Changed);
            EXPECT_TRUE(Boxes().empty());
            continue;
        }
        EXPECT_FALSE(State().Setting_Changed);
        EXPECT_EQ(State().Current_Group, built);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].find("Not a lattice transformation"), std::string::npos) << Boxes()[0];
        // Only parts of the message are searched for, so the words around them may change without
        // breaking the test.
        EXPECT_NE(Boxes()[0].find(c.message), std::string::npos) << Boxes()[0];
    }
}

TEST_F(Commands, AnUnreadableSettingLeavesTheGroupAsBuilt) {
    // Among these, "a,b,c" lacks its origin part and is refused although an empty field counts as
    // standard, "a,a,c" repeats an axis and so spans no cell, and 1e40 is beyond the range of a
    // float.
    for (const char* text : {"a,b;0,0,0", "a,b,c", "a,b,c 0,0,0", "a,b,c;0,0", "a,b,c;0,,0", "a,a,c;0,0,0",
                             "q,r,s;0,0,0", "a,b,c;x,y,z", "2a3,b,c;0,0,0", "a,b,c;1e40,0,0"}) {
        SCOPED_TRACE(text);
        LTMD_Messages::Recorded_Boxes.clear();
        ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
        Apply_Setting(text);
        EXPECT_FALSE(State().Setting_Changed);
        EXPECT_EQ(State().Current_Group, Library_Group("P 21/c"));
        EXPECT_EQ(Box_Titles(), "Error Message;");
    }
}

// The setting step always starts from the group as built: showing the group again (a blank
// generators field) does not apply the setting a second time.
TEST_F(Commands, TheSettingIsAppliedToTheGroupAsBuilt) {
    ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
    Apply_Setting("c,a,b;0,0,0");
    ASSERT_TRUE(State().Setting_Changed);
    // Were the setting applied on top of itself, c,a,b taken twice would give the axes b,c,a, and
    // the comparison with this copy would fail.
    const Symmetry_Group_Type once = State().Current_Group;
    Read_Generators("");
    Apply_Setting("c,a,b;0,0,0");
    EXPECT_EQ(State().Current_Group, once);
    // The standard setting leads back to the built group, so a change can be undone without
    // building again.
    Apply_Setting("a,b,c;0,0,0");
    EXPECT_EQ(State().Current_Group, Library_Group("P 21/c"));
}

// Before any group was built the setting step runs on the empty record without harm.
TEST_F(Commands, TheSettingStepOnNoGroup) {
    Read_Generators("");
    Apply_Setting("c,a,b;0,0,0");
    Apply_Setting("a,b,c;1/2,0,0");
    EXPECT_EQ(State().Current_Group.Multiplicity, 0);
}

// ---- the cell -----------------------------------------------------------------------------

TEST_F(Commands, ThreeNumbersInFreeFormat) {
    struct Case {
        std::string text;
        bool ok;
        Vec3<float> values;
    };
    // Blanks and commas both separate, numbers after the third are ignored, and "3*4.5" repeats a
    // value three times. An empty place between commas is refused rather than skipped, as are a
    // slash before the third number and values that a float cannot hold. The explicit length 6
    // keeps the null character inside the last text.
    const std::vector<Case> cases = {
        {"5.431 5.431 5.431", true, {5.431f, 5.431f, 5.431f}},
        {"5,6,7", true, {5, 6, 7}},
        {"  5 , 6   7  8 9", true, {5, 6, 7}},
        {"3*4.5", true, {4.5f, 4.5f, 4.5f}},
        {"1.5e1 2 3", true, {15, 2, 3}},
        {"5 6", false, {}},
        {"5,,7", false, {}},
        {"5 6 /", false, {}},
        {"a b c", false, {}},
        {"5 6 seven", false, {}},
        {"Enter coordinates in this field", false, {}},
        {"1e39 1 1", false, {}},
        {"nan 1 1", false, {}},
        {"", false, {}},
        {std::string(5000, '9'), false, {}},
        {std::string("1 2\0 3", 6), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // The starting values of -1 show whether a refused text left anything behind: "5 6" must
        // not store its two good numbers before failing.
        Vec3<float> v{-1, -1, -1};
        EXPECT_EQ(Read_Three_Numbers(c.text, v), c.ok);
        EXPECT_EQ(v, (c.ok ? c.values : Vec3<float>{-1, -1, -1}));
    }
}

TEST_F(Commands, TheCellIsBuiltFromTheTwoFields) {
    // The lengths are separated by blanks and the angles by commas, as both fields accept either.
    ASSERT_TRUE(Build_Cell("5 6 7", "90,100,90"));
    EXPECT_EQ(State().Current_Cell.Lengths, (Vec3<float>{5, 6, 7}));
    EXPECT_EQ(State().Current_Cell.Angles, (Vec3<float>{90, 100, 90}));
    EXPECT_EQ(State().Current_Cell.Cart_Frame, 'C');
    // V = abc sin(beta) for a monoclinic cell.
    EXPECT_NEAR(State().Current_Cell.Volume, 5.0 * 6.0 * 7.0 * std::sin(100.0 * M_PI / 180.0), 1e-3);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Commands, MalformedCellFieldsKeepTheCell) {
    ASSERT_TRUE(Build_Cell("5 6 7", "90 90 90"));
    const Cell_Type before = State().Current_Cell;
    struct Case {
        std::string lengths, angles;
        std::string box;  // empty: nothing happens
    };
    // A blank field means that nothing was asked, so there is no box, but the lengths are read
    // before a blank angles field is noticed: "five six seven" is reported even without angles.
    // The angles 10, 10 and 170 are each possible but close no cell, because the largest exceeds
    // the sum of the other two.
    const std::vector<Case> cases = {
        {"", "90 90 90", ""},
        {"   ", "", ""},
        {"5 6 7", "", ""},
        {"5 6", "90 90 90", "Bad unit cell parameters!"},
        {"five six seven", "", "Bad unit cell parameters!"},
        {"5,,7", "90 90 90", "Bad unit cell parameters!"},
        {"5 6 7", "90 90", "Bad unit cell angles!"},
        {"5 6 7", "right angles", "Bad unit cell angles!"},
        {"-5 6 7", "90 90 90", " Bad cell parameters"},
        {"5 6 7", "90 90 200", " Bad cell parameters"},
        {"5 6 7", "10 10 170", " Bad cell parameters"},
        {"0 0 0", "90 90 90", " Bad cell parameters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengths + " / " + c.angles);
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_FALSE(Build_Cell(c.lengths, c.angles));
        EXPECT_EQ(Same_Cell(State().Current_Cell, before), true);
        if (c.box.empty()) {
            EXPECT_TRUE(Boxes().empty());
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            // Only the start of the message is compared, so text may follow it.
            EXPECT_EQ(Boxes()[0].substr(0, c.box.size()), c.box);
            EXPECT_EQ(Box_Titles(), "Error Message;");
        }
    }
    // The fields are read as 40 characters: a third length beyond them is not seen.
    LTMD_Messages::Recorded_Boxes.clear();
    // Three characters and 40 blanks put the 7 at character 44, so only two lengths are read.
    EXPECT_FALSE(Build_Cell("5 6" + std::string(40, ' ') + "7", "90 90 90"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bad unit cell parameters!"});
}

// The cell of the new basis: lengths are those of the rows of the matrix in the old metric; the
// origin shift plays no part.
TEST_F(Commands, TheCellFollowsTheSetting) {
    ASSERT_TRUE(Build_Cell("5 6 7", "90 90 90"));
    Transform_Cell("c,a,b;1/2,1/2,1/2");
    ASSERT_TRUE(State().Cell_Transformed);
    // The new a is the old c, the new b the old a and the new c the old b, so 5, 6, 7 becomes 7,
    // 5, 6.
    EXPECT_NEAR(State().Current_Cell.Lengths[0], 7.0f, 1e-5);
    EXPECT_NEAR(State().Current_Cell.Lengths[1], 5.0f, 1e-5);
    EXPECT_NEAR(State().Current_Cell.Lengths[2], 6.0f, 1e-5);

    ASSERT_TRUE(Build_Cell("4 4 9", "90 90 90"));
    Transform_Cell("a-b,a+b,c;0,0,0");
    ASSERT_TRUE(State().Cell_Transformed);
    // In the 4 by 4 base a-b has length sqrt(16+16), about 5.657. Its product with a+b is 16-16 =
    // 0, so the angle stays 90, and the volume doubles from 144 to 288.
    EXPECT_NEAR(State().Current_Cell.Lengths[0], 4.0 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(State().Current_Cell.Angles[2], 90.0, 1e-3);
    EXPECT_NEAR(State().Current_Cell.Volume, 2 * 4 * 4 * 9, 1e-2);

    ASSERT_TRUE(Build_Cell("4 4 9", "90 90 90"));
    const Cell_Type before = State().Current_Cell;
    // The flag was raised by the change before and must be down after each of these. The standard
    // and the empty setting pass without a message, so the single title checked after the loop
    // belongs to "a,b;0,0,0".
    for (const char* text : {"a,b,c;0,0,0", "", "a,b;0,0,0"}) {
        Transform_Cell(text);
        EXPECT_FALSE(State().Cell_Transformed);
        EXPECT_EQ(Same_Cell(State().Current_Cell, before), true);
    }
    EXPECT_EQ(Box_Titles(), "Error Message;");
}

TEST_F(Commands, AnUnreadableAtomPositionShowsTheBox) {
    Vec3<float> point{};
    // Unlike the cell fields, an empty position is an error here and shows the same box as a
    // malformed one.
    for (const char* text : {"Enter coordinates in this field", "", "0.1 0.2", "x y z", "0.1,,0.3"}) {
        SCOPED_TRACE(text);
        LTMD_Messages::Recorded_Boxes.clear();
        EXPECT_FALSE(Read_Atom_Position(text, point));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"The coordinates in (x,y,z)-field are not correct!"});
    }
    EXPECT_TRUE(Read_Atom_Position("0.1, 0.2, 0.3", point));
    EXPECT_EQ(point, (Vec3<float>{0.1f, 0.2f, 0.3f}));
}

}  // namespace
