// The input-data reader: splitting a line into keyword and arguments, the "=" forms, the
// free-format argument reading, the copy of typed lines, the dispatch by whole names, and the
// reading of a whole keyword file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/readers/input_data_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/readers/input_data_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

class InputDataReader : public Input_Data_Test::Input_Data_Reader_Test {};

// Needs no fixture, since the function works only on its arguments. A slash and the end of the
// text differ: "P 21/C" with three items succeeds and leaves the third entry as it was, while "a"
// with two items fails. These are the rules of Fortran list-directed input.
TEST(FreeFormatItems, SeparatorsQuotesNullsAndTheSlash) {
    struct Case {
        const char* text;
        int n;
        bool ok;
        std::vector<std::string> items;  // after reading into entries preset to "k"
    } cases[] = {
        {"a,b c", 3, true, {"a", "b", "c"}},
        {"  a ,  b  ", 2, true, {"a", "b"}},
        {"'x y',z", 2, true, {"x y", "z"}},
        {"\"x, y\" z", 2, true, {"x, y", "z"}},
        {"'it''s'", 1, true, {"it's"}},
        {"a,,c", 3, true, {"a", "k", "c"}},     // two commas: a null value keeps the entry
        {"P 21/C", 3, true, {"P", "21", "k"}},  // a slash ends the reading
        {"/ 5", 1, true, {"k"}},
        {"a", 2, false, {"a", "k"}},            // the text ends before the second item
        {"'abc", 1, false, {"k"}},              // quote not closed
        {"", 1, false, {"k"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items(c.items.size(), "k");
        EXPECT_EQ(Calculator::Read_Free_Format_Items(c.text, c.n, items), c.ok) << c.text;
        EXPECT_EQ(items, c.items) << c.text;
    }
    std::array<std::string, 1> one{};
    // An item longer than 64 characters is cut without an error: the call still returns true.
    ASSERT_TRUE(Calculator::Read_Free_Format_Items(std::string(70, 'A'), 1, one));
    EXPECT_EQ(one[0], std::string(64, 'A'));
}

TEST_F(InputDataReader, TheEqualFormsGiveTheKeywordAndItsArguments) {
    // An "=" that touches a blank on either side is dropped, as is the text from "!" on, so the
    // four lines must leave the same keyword, argument count and argument line.
    for (const char* line : {"CELL= 5.4307", "CELL =5.4307", "CELL = 5.4307", "cell 5.4307 ! silicon"}) {
        SetUp();
        Input(line);
        EXPECT_FALSE(Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD) << line;
        EXPECT_EQ(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, "CELL") << line;
        EXPECT_EQ(Shared_State().KEYWORD_LINE.NB_ARG, 1) << line;
        EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_LINE, "5.4307") << line;
        // The third entry is checked because the line gives one length only: that length has to
        // reach the third axis too.
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 5.4307f) << line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) << line;
    }
    // Without a blank the word is CELL=5.4307: no input-data keyword, nothing stored.
    SetUp();
    // Input returns what was printed, so an unknown keyword is reported through the flag and not
    // on the screen.
    EXPECT_EQ(Input("CELL=5.4307"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

TEST_F(InputDataReader, ArgumentsAreUpperCasedAndKeptAsTyped) {
    Input("SPGR p 21/c");
    // The count comes from the blank-separated fields, "p" and "21/c". Reading the second one
    // stops at the slash and stores "21", in the typed copy too. The full "21/C" survives only in
    // ARG_LINE and ARG_LINE_TYPED, so code that needs a symbol with a slash has to take it from
    // there.
    EXPECT_EQ(Shared_State().KEYWORD_LINE.NB_ARG, 2);
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[0], "P");
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[1], "21");
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[1], "21");
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_LINE, "P 21/C");
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_LINE_TYPED, "p 21/c");
    // More than 20 fields: the first 20 are kept.
    std::string line = "HKL";
    for (int i = 1; i <= 25; ++i) line += " " + std::to_string(i);
    Input(line);
    EXPECT_EQ(Shared_State().KEYWORD_LINE.NB_ARG, 20);
    // Index 19 is the twentieth field, the last one kept; 21 to 25 are dropped.
    EXPECT_EQ(Shared_State().KEYWORD_LINE.ARG_STRING[19], "20");
}

// The quote is not closed, so the arguments cannot be read. The line must end with the message and
// without running the TITL branch, which would set the title and print it.
TEST_F(InputDataReader, UnreadableArgumentsDropTheLine) {
    const std::string screen = Input("TITL 'my compound");
    EXPECT_TRUE(Has(screen, "\n   ... Error reading TITL arguments ...\n")) << screen;
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "");
    EXPECT_FALSE(Has(screen, ". TITL:"));
}

// Each spelling of a keyword is tied to the output or the flag of its branch, so a name that leads
// to the wrong branch shows up even though it is recognised.
TEST_F(InputDataReader, EveryNameRunsItsBranchAndOnlyWholeNames) {
    using Calculator::Keyword_Flags;
    struct Case {
        const char* line;
        const char* branch;  // a text the branch prints ("" for a branch that prints nothing)
        // A pointer to a member lets the table name a flag without an object; the loop applies it
        // to the shared KEYWORD_FLAGS. Null means that the printed text is the evidence.
        bool Keyword_Flags::*flag = nullptr;  // the flag it raises, when it prints nothing
    } cases[] = {
        {"SPGR P 1", "> SPACE GROUP : P 1"}, {"SG P 1", "> SPACE GROUP : P 1"},
        {"SPACE_GROUP P 1", "> SPACE GROUP : P 1"},
        {"Z 4", "> Z (num. of molecular unit):   4.0"}, {"ZUNIT 4", "> Z (num. of molecular unit):   4.0"},
        {"Z_UNIT 4", "> Z (num. of molecular unit):   4.0"},
        {"CONT C 4", "> CONT C 4"},
        {"CHEM C6", "", &Keyword_Flags::KEYWORD_CHEM}, {"CHEM_FORM C6", "", &Keyword_Flags::KEYWORD_CHEM},
        {"CHEMICAL_FORMULA C6", "", &Keyword_Flags::KEYWORD_CHEM},
        {"MU", "", &Keyword_Flags::KEYWORD_ABSORPTION}, {"CALC_MU", "", &Keyword_Flags::KEYWORD_ABSORPTION},
        {"MU_CALC", "", &Keyword_Flags::KEYWORD_ABSORPTION}, {"ABSORPTION", "", &Keyword_Flags::KEYWORD_ABSORPTION},
        {"ABSORPTION_CALC", "", &Keyword_Flags::KEYWORD_ABSORPTION},
        {"CALC_ABSORPTION", "", &Keyword_Flags::KEYWORD_ABSORPTION},
        {"ATOM C1 C 0 0 0", "> ATOM:     C1     C"}, {"ATM C1 C 0 0 0", "> ATOM:     C1     C"},
        {"HKL 1 0 0", "> HKL:   1.00  0.00  0.00"},
        {"SF_HKL 1 0 0", "> Structure factor calculation for :   1.00  0.00  0.00"},
        {"SFAC_HKL 1 0 0", "> Structure factor calculation for :   1.00  0.00  0.00"},
        {"QVEC 0 0 0.5", "> QVEC:   0.00  0.00  0.50"}, {"Q_VEC 0 0 0.5", "> QVEC:   0.00  0.00  0.50"},
        {"Q_VECTOR 0 0 0.5", "> QVEC:   0.00  0.00  0.50"}, {"KVEC 0 0 0.5", "> QVEC:   0.00  0.00  0.50"},
        {"K_VEC 0 0 0.5", "> QVEC:   0.00  0.00  0.50"}, {"K_VECTOR 0 0 0.5", "> QVEC:   0.00  0.00  0.50"},
        {"MOD_VEC 0 0 0.5", "> QVEC:   0.00  0.00  0.50"}, {"MODULATION_VECTOR 0 0 0.5", "> QVEC:   0.00  0.00  0.50"},
        {"SYMM x,y,z", "", &Keyword_Flags::KEYWORD_SYMM}, {"SYM x,y,z", "", &Keyword_Flags::KEYWORD_SYMM},
        {"SYMMETRY_OPERATOR x,y,z", "", &Keyword_Flags::KEYWORD_SYMM},
        {"TITL x", ". TITL: x"},        {"TITLE x", ". TITL: x"},
        {"CELL 5", "> CELL PARAMETERS:"}, {"CELL_PARAMETERS 5", "> CELL PARAMETERS:"},
        {"WAVE 1.2", "> WAVELENGTH (A):"}, {"WAVELENGTH 1.2", "> WAVELENGTH (A):"},
        {"WL 1.2", "> WAVELENGTH (A):"}, {"LAMBDA 1.2", "> WAVELENGTH (A):"},
        {"BEAM X", ". beam_type:"},     {"JOBTYPE X", ". beam_type:"},   {"JOBTYP X", ". beam_type:"},
    };
    // SFAC reads its UNIT line from the input: its branch is tested with the content keywords.
    for (const Case& c : cases) {
        // Without the reset, the flag raised by "CHEM C6" would still be set for "CHEM_FORM C6",
        // and that row would pass without its branch having run.
        SetUp();
        const std::string screen = Input(c.line);
        EXPECT_FALSE(Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD) << c.line;
        EXPECT_TRUE(Has(screen, c.branch)) << c.line << "\n" << screen;
        if (c.flag) {
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.*c.flag) << c.line;
        }
    }
    // Near misses that are shorter or longer than a real name, such as CEL and WAVES: matching by
    // prefix would accept them.
    for (const char* line : {"ATO C1", "ATOMS C1", "CEL 5", "FOO 1 2", "WAVES 1"}) {
        SetUp();
        EXPECT_EQ(Input(line), "") << line;
        EXPECT_TRUE(Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD) << line;
    }
}

TEST_F(InputDataReader, TypedLinesAreCopiedToTheKeywordFile) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    runtime::Open_Options options;
    // Replace makes the copy start empty, so the comparison at the end sees only the lines of this
    // test.
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(Calculator::ECHO_FILE_UNIT, "vernadin.lmk", options).ok());
    Input("cell 5.4307 ! silicon");
    Input("Foo 1 2");
    Input("TITL 'not closed");  // not read, not copied
    Input("SIZE 0.1 0.2 0.3");
    (void)runtime::Close(Calculator::ECHO_FILE_UNIT);
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    // The copy keeps the case as typed and loses the comment. An unknown keyword such as Foo is
    // copied as well, since its arguments could be read. The unit was closed first, so that the
    // written lines are in the file when it is read back.
    EXPECT_EQ(Read_Lines("vernadin.lmk"), (std::vector<std::string>{"cell 5.4307", "Foo 1 2", "SIZE 0.1 0.2 0.3"}));
}

TEST_F(InputDataReader, AKeywordFileIsReadToItsEndWithoutItsComments) {
    // "#" and "!" as the first non-blank character make a comment line, but the "#" inside "sample
    // #3" belongs to the title.
    Write_File("job.lmk",
               "! a comment line\n"
               "   ! an indented comment\n"
               "# another\n"
               "\n"
               "   TITL sample #3\n"
               "cell 4.9 5.4 ! quartz-like\n"
               "WAVE X_CU\n"
               "SIZE 0.3 0.1 0.2");  // last line without its end of line
    runtime::Open_Options options;
    ASSERT_TRUE(runtime::Open(53, "job.lmk", options).ok());
    testing::internal::CaptureStdout();
    Calculator::READ_LMK_INPUT_FILE(53);
    const std::string screen = testing::internal::GetCapturedStdout();
    // The reader closes the unit itself, so a caller has to open it again before another read.
    EXPECT_FALSE(runtime::Is_Connected(53));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "sample #3");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 4.9f);
    // Two cell values go to the first and third entries: 4.9 and 5.4.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 5.4f);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.5406f);
    // 0.3 was typed first and has to end up last, so the sizes are not kept in the order typed.
    // This also proves that the last line is read without its end of line.
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE[2], 0.3f);
    EXPECT_FALSE(Has(screen, "comment")) << screen;
}

TEST_F(InputDataReader, MalformedKeywordFilesEndTheReadingCleanly) {
    struct Case {
        const char* name;
        // The junk text is given with its length, 39, because it contains a zero byte that would
        // otherwise cut it short.
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated", "CELL 5.43"},
        {"oversized", "TITL " + std::string(5000, 'x') + "\nCELL 5\n"},
        {"junk", std::string("\x01\x02\xff\xfe CELL\x00 5\n\t\t\n''''\n\"\n=\n= = =\n,,,\n///\n", 39)},
        {"quotes", "CELL '5\nTITL \"a\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        Write_File("job.lmk", c.text);
        ASSERT_TRUE(runtime::Open(53, "job.lmk", runtime::Open_Options{}).ok()) << c.name;
        testing::internal::CaptureStdout();
        Calculator::READ_LMK_INPUT_FILE(53);
        // Called to end the capture; what was printed does not matter here, as the case passes if
        // the reading ends and the unit is closed.
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(runtime::Is_Connected(53)) << c.name;
        // The oversized title has 5000 characters, of which at most 80 may be stored.
        EXPECT_LE(Shared_State().KEYWORD_FLAGS.MAIN_TITLE.size(), 80u) << c.name;
    }
    // A unit with no file behind it (the file was missing) reads nothing.
    SetUp();
    testing::internal::CaptureStdout();
    // Unit 53 was closed by the last read of the loop, and nothing has been opened on it since.
    Calculator::READ_LMK_INPUT_FILE(53);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

}  // namespace
