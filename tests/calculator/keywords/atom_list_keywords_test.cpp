// Atom-list output and file-edit keywords: the list flags and options, the Cartesian frame, and
// the file named for the editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/reading_fixture.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Framed;

// Adds nothing to the shared reading fixture; the name only groups these tests.
class AtomListKeywords : public Calculator_Test::Keyword_Reading_Test {};

// Keyword lines read in order, and the flags, frame letter and axis text expected after the last
// of them.
struct List_Case {
    std::vector<std::string> lines;
    bool list, adp, cart, in_a;
    std::string frame, axis;
};

TEST_F(AtomListKeywords, FlagsOptionsAndFrame) {
    // Plain CART keeps the frame already chosen, so CART_C followed by CART stays at C. CARTESIAN
    // and CART_X switch Cartesian output on without changing the frame, and CAR does nothing. A
    // later plain list line clears the Cartesian flag but not IN_A. WRITE_ADP keeps the Cartesian
    // flag, and it and the list keywords switch each other off.
    const std::vector<List_Case> cases = {
        {{"LST_ATOMS"}, true, false, false, false, "A", "x // a"},
        {{"LST_ATOMS CART_C"}, true, false, true, false, "C", "z // c"},
        {{"list_atoms cart_c", "ATOM_LST CART_A"}, true, false, true, false, "A", "x // a"},
        {{"ATOM_LIST CART_C", "WRITE_ATOMS CART"}, true, false, true, false, "C", "z // c"},
        {{"LST_ATOMS CARTESIAN"}, true, false, true, false, "A", "x // a"},
        {{"LST_ATOMS CART_X"}, true, false, true, false, "A", "x // a"},
        {{"LST_ATOMS CAR"}, true, false, false, false, "A", "x // a"},
        {{"LIST_ATOM_LIST IN_A"}, true, false, false, true, "A", "x // a"},
        {{"ATOM_LIST IN_A", "ATOM_LIST"}, true, false, false, true, "A", "x // a"},
        {{"WRITE_ATMS IN_A CART_C OTHER"}, true, false, true, true, "C", "z // c"},
        {{"LST_ATOMS CART", "LST_ATOMS"}, true, false, false, false, "A", "x // a"},
        {{"LST_ATOMS CART", "WRITE_ADP"}, false, true, true, false, "A", "x // a"},
        {{"WRITE_ADP", "LST_ATOMS"}, true, false, false, false, "A", "x // a"},
    };
    for (const List_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // Flags and frame outlast a line, so each case starts from a new set-up.
        SetUp();
        // Nothing is printed for any of the cases, not even for unknown options such as OTHER.
        EXPECT_EQ(Screen_Of(c.lines), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_ATOM_LIST, c.list);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_ADP, c.adp);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_LIST_CART, c.cart);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ATOM_LIST_IN_A, c.in_a);
        // The letter and the axis text change together: A goes with "x // a", C with "z // c".
        EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.type, c.frame);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.axis_text, c.axis);
    }
}

TEST_F(AtomListKeywords, EditNeedsAFileThatExists) {
    EXPECT_EQ(Screen_Of({"EDIT"}), Framed("  Warning: Argument(s) is(are) mandatory for EDIT keyword ..."));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT);

    // The file has to exist before the line is read. Its mixed case and second dot show that the
    // name is neither converted nor cut.
    Calculator_Test::Write_File("Notes_Of.Sample.txt", "x\n");
    EXPECT_EQ(Screen_Of({"edit Notes_Of.Sample.txt"}), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME, "Notes_Of.Sample.txt");  // as typed

    // After a good EDIT, a missing file blanks the name and a line without one asks for it:
    // neither leaves the flag up for the editor to start again.
    EXPECT_EQ(Screen_Of({"EDIT missing.txt"}), Framed(" >>> missing.txt does not exist !"));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME, "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT);
    // A good line raises the flag again first; otherwise the final check would pass merely because
    // the missing file had already lowered it.
    EXPECT_EQ(Screen_Of({"edit Notes_Of.Sample.txt"}), "");
    EXPECT_EQ(Screen_Of({"EDIT"}), Framed("  Warning: Argument(s) is(are) mandatory for EDIT keyword ..."));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT);
}

}  // namespace
