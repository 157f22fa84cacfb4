// Numor file blocks: markers, extents, fixed-column fields, and damaged blocks refused.
#include "library/instrument/numor_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "tests/instrument/numor_blocks_fixture.hpp"

using namespace LTMD_Instrument_Data;
using numor_fixture::Count_Line;
using numor_fixture::Numor_Writer;

namespace {

// The readers report through globals, so the error flag and message are cleared on both sides of a
// test. The block tables and value buffers are not reset here; a test has to fill them itself
// before it looks at them.
class Numor_Blocks : public testing::Test {
protected:
    void SetUp() override { Clear_Instrument_Data_Error(); }
    void TearDown() override { Clear_Instrument_Data_Error(); }
};

// Gives a braced list the type of a vector of strings, which auto could not deduce from the braces
// alone.
std::vector<std::string> Lines(std::initializer_list<std::string> l) { return l; }

}  // namespace

TEST_F(Numor_Blocks, Markers_Are_Ten_Capitals) {
    EXPECT_TRUE(Is_Block_Marker("RRRRRRRRRR anything", Block_R));
    EXPECT_TRUE(Is_Block_Marker("RRRRRRRRRR", Block_R));
    // Nine letters and a blank fail: the tenth column has to hold the letter too, while text after
    // column ten, as in the first check, is ignored.
    EXPECT_FALSE(Is_Block_Marker("RRRRRRRRR ", Block_R));
    EXPECT_FALSE(Is_Block_Marker("rrrrrrrrrr", Block_R));
    EXPECT_EQ(Block_Marker_Type("VVVVVVVVVV"), Block_V);
    // Block types serve as indices into Block_Count and Block_Lines, so -1 for "no marker" cannot
    // be mistaken for a type.
    EXPECT_EQ(Block_Marker_Type("   "), -1);
}

TEST_F(Numor_Blocks, Extents_End_Before_The_Next_Marker_Of_Any_Type) {
    const auto lines = Lines({"IIIIIIIIII", "FFFFFFFFFF", "x", "IIIIIIIIII", "y", "z", "RRRRRRRRRR", "IIIIIIIIII", "w"});
    Count_Numor_Blocks(lines, 9);
    EXPECT_EQ(Block_Count[Block_I], 3);
    EXPECT_EQ(Block_Count[Block_F], 1);
    EXPECT_EQ(Block_Count[Block_R], 1);
    Locate_Numor_Blocks(lines, 9);
    ASSERT_EQ(Block_Lines[Block_I].size(), 3u);
    EXPECT_EQ(Numor_Block(Block_I, 1).First, 1);
    EXPECT_EQ(Numor_Block(Block_I, 1).Last, 1);  // two markers in a row
    EXPECT_EQ(Numor_Block(Block_I, 2).First, 4);
    EXPECT_EQ(Numor_Block(Block_I, 2).Last, 6);
    EXPECT_EQ(Numor_Block(Block_I, 3).First, 8);
    EXPECT_EQ(Numor_Block(Block_I, 3).Last, 9);
    EXPECT_EQ(Numor_Block(Block_F, 1).Last, 3);
    // Asking for a block that was not found gives First = 0, which cannot be a real line because
    // lines start at 1. The value readers refuse that number, as the damaged cases below show.
    EXPECT_EQ(Numor_Block(Block_F, 2).First, 0);  // no second F block
    EXPECT_EQ(Numor_Block(Block_A, 7).First, 0);

    const auto none = Lines({"text", "more"});
    Count_Numor_Blocks(none, 2);
    Locate_Numor_Blocks(none, 2);
    for (auto& extents : Block_Lines) EXPECT_TRUE(extents.empty());
    Count_Numor_Blocks({}, 0);
    Locate_Numor_Blocks({}, 0);
    EXPECT_EQ(Block_Count[Block_R], 0);
}

TEST_F(Numor_Blocks, Fields_Read_In_Fixed_Columns) {
    struct Int_Case { std::string field; bool ok; int value; };
    // Blanks are skipped wherever they stand, so "1 2" reads as 12 and an empty field as 0. A sign
    // needs a digit after it, and 9999999999 does not fit a 32-bit integer.
    for (const auto& c : {Int_Case{"       1", true, 1}, {"1 2     ", true, 12}, {"        ", true, 0}, {"  -42   ", true, -42},
                          {"  +7", true, 7}, {"  1a    ", false, 0}, {"   -    ", false, 0}, {"9999999999", false, 0}}) {
        // Starting from -1 shows that a refused field still writes its result: the value must come
        // back as 0.
        int v = -1;
        EXPECT_EQ(Read_Block_Integer(c.field, v), c.ok) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
    }
    struct Real_Case { std::string field; bool ok; float value; };
    // A field without a decimal point has one implied eight digits from the right: 123456789 reads
    // as 1.23456789, and 5E2 as 5 x 10^-8 x 10^2 = 5e-6. A written point overrides this, and D is
    // accepted as an exponent letter. A second point, letters, an exponent without digits or a
    // huge exponent are refused with 0.
    for (const auto& c : {Real_Case{"       123456789", true, 1.23456789f}, {"             1.5", true, 1.5f},
                          {"                ", true, 0.0f}, {"  -2.5E+02      ", true, -250.0f},
                          {"    1.25D-1     ", true, 0.125f}, {"        5E2     ", true, 5e-6f},
                          {"     1.0.0      ", false, 0.0f}, {"    abc         ", false, 0.0f},
                          {"    1.0E        ", false, 0.0f}, {"    1.0E+999999 ", false, 0.0f}}) {
        float v = -1;
        EXPECT_EQ(Read_Block_Real(c.field, v), c.ok) << c.field;
        EXPECT_FLOAT_EQ(v, c.value) << c.field;
    }
}

TEST_F(Numor_Blocks, Value_Blocks_Fill_Their_Buffers) {
    Numor_Writer w;
    std::vector<double> twelve;
    // Twelve reals at five a line fill two lines and leave two values on a third, so the partly
    // filled last line is read as well.
    for (int i = 1; i <= 12; ++i) twelve.push_back(i * 0.5);
    // The two names lie between the count line and the data. The reader must use the second count
    // to step over them, or it would take text for numbers.
    w.F(twelve, {"names line 1", "names line 2"});
    std::vector<int> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(-i * 1000);
    w.I(twenty);
    // An empty block still has its marker and count line, so it is a valid block with the count 0
    // and not a damaged one.
    w.J({});
    // J lines hold eight integers, so the ninth value stands alone on a second line.
    w.J({1, 2, 3, 4, 5, 6, 7, 8, 9});
    Count_Numor_Blocks(w.lines, int(w.lines.size()));
    Locate_Numor_Blocks(w.lines, int(w.lines.size()));

    Read_F_Block(w.lines, Numor_Block(Block_F, 1).First, Numor_Block(Block_F, 1).Last);
    ASSERT_EQ(Block_Real_Count, 12);
    EXPECT_EQ(Block_Text_Count, 2);
    EXPECT_EQ(Block_Text[1], "names line 2");
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(Block_Real_Values[std::size_t(i)], (i + 1) * 0.5f);

    Read_I_Block(w.lines, Numor_Block(Block_I, 1).First, Numor_Block(Block_I, 1).Last);
    ASSERT_EQ(Block_Int_Count, 20);
    EXPECT_EQ(Block_Int_Values[19], -20000);
    EXPECT_FLOAT_EQ(Block_Real_Values[11], 6.0f);  // an I read leaves the reals alone

    Read_J_Block(w.lines, Numor_Block(Block_J, 1).First, Numor_Block(Block_J, 1).Last);
    EXPECT_EQ(Block_Int_Count, 0);
    EXPECT_TRUE(Block_Int_Values.empty());
    Read_J_Block(w.lines, Numor_Block(Block_J, 2).First, Numor_Block(Block_J, 2).Last);
    ASSERT_EQ(Block_Int_Count, 9);
    EXPECT_EQ(Block_Int_Values[8], 9);
    EXPECT_FALSE(Instrument_Data_Error);
}

TEST_F(Numor_Blocks, Text_Blocks) {
    Numor_Writer w;
    w.R(123456, 7, {"first", "second"});
    w.A(std::string(60, 'a') + std::string(20, ' ') + std::string(20, 'b'));  // 100 characters, two lines
    w.A(std::string(80, 'c') + std::string(20, 'd'));
    // V blocks carry no count line: their text is whatever lies between the marker and the end of
    // the extent. The second V marker closes the first block and is itself the last line.
    w.Marker('V');
    w.lines.push_back("free text");
    w.Marker('V');
    Count_Numor_Blocks(w.lines, int(w.lines.size()));
    Locate_Numor_Blocks(w.lines, int(w.lines.size()));
    int numor = 0, third = 0;
    Read_R_Block(w.lines, Numor_Block(Block_R, 1).First, Numor_Block(Block_R, 1).Last, numor, third);
    EXPECT_EQ(numor, 123456);
    EXPECT_EQ(third, 7);
    ASSERT_EQ(Block_Text_Count, 2);
    EXPECT_EQ(Block_Text[0], "first");

    int c = 0;
    std::string text;
    Read_A_Block(w.lines, Numor_Block(Block_A, 1).First, Numor_Block(Block_A, 1).Last, c, text);
    // The count returned is the one declared on the count line, 100, and not the length of the
    // text handed back, which is 80 here.
    EXPECT_EQ(c, 100);
    // Without a length argument the lines are joined with their trailing blanks removed: 60
    // letters from the first and 20 from the second.
    EXPECT_EQ(text, std::string(60, 'a') + std::string(20, 'b'));
    Read_A_Block(w.lines, Numor_Block(Block_A, 2).First, Numor_Block(Block_A, 2).Last, c, text);
    // The joined text would have 100 characters, but the default form stops at 80, so the second
    // line is lost.
    EXPECT_EQ(text, std::string(80, 'c'));
    Read_A_Block(w.lines, Numor_Block(Block_A, 2).First, Numor_Block(Block_A, 2).Last, c, text, 1024);
    // With a larger length the layout changes: lines stay separate, are filled with blanks to 80
    // columns and end in a newline.
    EXPECT_EQ(text, std::string(80, 'c') + "\n" + std::string(20, 'd') + std::string(60, ' ') + "\n");

    Read_V_Block(w.lines, Numor_Block(Block_V, 1).First, Numor_Block(Block_V, 1).Last);
    ASSERT_EQ(Block_Text_Count, 1);
    EXPECT_EQ(Block_Text[0], "free text");
    Read_V_Block(w.lines, Numor_Block(Block_V, 2).First, Numor_Block(Block_V, 2).Last);
    EXPECT_EQ(Block_Text_Count, 0);  // marker on the last line
    EXPECT_FALSE(Instrument_Data_Error);
}

// Damaged blocks: each is refused with its message, and the error stands through the next
// (sound) block read.
TEST_F(Numor_Blocks, Damaged_Blocks_Are_Reported_And_Not_Cleared) {
    // The type letter selects the reader in the switch below, and first is handed over as the
    // block's marker line, even where it lies outside the list.
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        char type;
        int first;
        std::string message;
    };
    // The count line promises twelve values, but the two data lines hold ten. The same lines are
    // read again after the loop to see what is kept.
    std::vector<std::string> truncated_f = {std::string(10, 'F'), Count_Line({12, 0}),
                                            "  1.0             2.0             3.0             4.0             5.0",
                                            "  6.0             7.0             8.0             9.0            10.0"};
    // Two kinds of refusal are told apart. A marker, count or field that cannot be used gives the
    // "bad Block" text; a list that ends before the declared lines are read gives "Impossible to
    // read a line". The R text begins with two blanks and the others with one, and the comparison
    // is exact.
    const std::vector<Case> cases = {
        {"not a marker", {"FFFFFFFFF", Count_Line({1, 0}), "1.0"}, 'F', 1, " A bad Block F-Type has been found"},
        {"first line outside the list", {"IIIIIIIIII"}, 'I', 0, " A bad Block I-Type has been found"},
        {"first line beyond the list", {"IIIIIIIIII"}, 'I', 5, " A bad Block I-Type has been found"},
        {"marker on the last line", {"JJJJJJJJJJ"}, 'J', 1, " A bad Block J-Type has been found"},
        {"junk count field", {"IIIIIIIIII", "     abc       0"}, 'I', 1, " A bad Block I-Type has been found"},
        {"junk data field", {"IIIIIIIIII", Count_Line({2, 0}), "       1    xx"}, 'I', 1, " A bad Block I-Type has been found"},
        {"oversized count", {"FFFFFFFFFF", Count_Line({2000000000, 0})}, 'F', 1, " A bad Block F-Type has been found"},
        {"truncated data", truncated_f, 'F', 1, " Impossible to read a line for this block!"},
        {"descriptive line missing (R)", {"RRRRRRRRRR", Count_Line({5, 3}), "one", "two"}, 'R', 1,
         "  Impossible to read a line for this block!"},
        {"descriptive lines beyond the list (F)", {"FFFFFFFFFF", Count_Line({1, 4}), "one"}, 'F', 1,
         " Impossible to read a line for this block!"},
        {"character lines missing (A)", {"AAAAAAAAAA", Count_Line({200, 0}), "only one line"}, 'A', 1,
         " Impossible to read a line for this block!"},
        {"empty list", {}, 'V', 1, " A bad Block V-Type has been found"},
    };
    const std::vector<std::string> sound = {"IIIIIIIIII", Count_Line({1, 0}), "       5"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The error outlives later reads, so without this a case could pass on the flag of the
        // case before it.
        Clear_Instrument_Data_Error();
        const int last = int(c.lines.size());
        int a = 0, b = 0, d = 0, e = 0, f = 0;
        std::string text;
        switch (c.type) {
            case 'R': Read_R_Block(c.lines, c.first, last, a, b); break;
            case 'A': Read_A_Block(c.lines, c.first, last, a, text); break;
            case 'F': Read_F_Block(c.lines, c.first, last); break;
            case 'I': Read_I_Block(c.lines, c.first, last); break;
            case 'J': Read_J_Block(c.lines, c.first, last); break;
            case 'S': Read_S_Block(c.lines, c.first, last, a, b, d, e, f); break;
            default: Read_V_Block(c.lines, c.first, last); break;
        }
        EXPECT_TRUE(Instrument_Data_Error);
        EXPECT_EQ(Instrument_Data_Message_Length >= Instrument_Data_Error_Message.size(), true);
        EXPECT_EQ(Instrument_Data_Error_Message, c.message);
        // A pending error does not stop the reader: the 5 arrives in the buffer and the flag stays
        // set. Callers can thus read several blocks and test the flag once at the end.
        Read_I_Block(sound, 1, 3);
        EXPECT_EQ(Block_Int_Values.at(0), 5);
        EXPECT_TRUE(Instrument_Data_Error);
    }
    // The truncated block keeps what its lines held and the rest at 0.
    Clear_Instrument_Data_Error();
    Read_F_Block(truncated_f, 1, 4);
    // The count stays at the declared 12, not the ten values found. Index 9 holds the last value
    // read, and indices 10 and 11 are zeros that look like data, so the error flag is the sign of
    // the gap.
    ASSERT_EQ(Block_Real_Count, 12);
    EXPECT_FLOAT_EQ(Block_Real_Values[9], 10.0f);
    EXPECT_FLOAT_EQ(Block_Real_Values[11], 0.0f);
    // The R block keeps the lines read before the missing one.
    Clear_Instrument_Data_Error();
    int numor = 0, third = 0;
    Read_R_Block(std::vector<std::string>{"RRRRRRRRRR", Count_Line({5, 3}), "one", "two"}, 1, 4, numor, third);
    // Here the count and the buffer differ: three lines are declared but two are stored. A loop
    // over Block_Text after an error must go by its size.
    EXPECT_EQ(Block_Text_Count, 3);
    EXPECT_EQ(Block_Text.size(), 2u);
}
