/*
 * Checks the keywords that describe what a cell contains: space group, Z, SFAC with its UNIT
 * values, CONT, CHEM and the absorption request. Keyword lines go in through Screen_Of or Read,
 * and the tests compare the shared state and the screen text with what is expected. SFAC needs a
 * second line, which comes from the open keyword file or, in keyboard mode, from std::cin, so
 * those tests prepare one or the other first. Loops call SetUp again to keep their cases apart.
 */
#include "calculator/readers/content_keywords.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/readers/reader_test_support.hpp"

namespace {

using namespace Calculator;

class ContentKeywords : public Reader_Test::Input_Data_Test {
  protected:
    // Runs after every test, whether or not it opened the keyword file or set the CIF hook, so
    // neither is carried over into the next one.
    void TearDown() override {
        (void)runtime::Close(KEYWORD_FILE_UNIT);
        Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Input_Data_Test::TearDown();
    }
    // Opens the rest of a keyword file on the keyword-file unit, as the file reader leaves it.
    static void Open_Rest_Of_File(const std::string& text) {
        Calculator_Test::Write_File("job.lmk", text);
        runtime::Open_Options options;
        // Status Old asks for a file that already exists, so the text has to be written before the
        // unit is opened.
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Read;
        // ASSERT_TRUE can only be used in a function that returns void, and a failure here leaves
        // this helper, not the test that called it.
        ASSERT_TRUE(runtime::Open(KEYWORD_FILE_UNIT, "job.lmk", options).ok());
    }
    // Shows where the keyword left the file: the next unread line, or "<end>" when nothing more
    // can be read.
    static std::string Next_File_Line() {
        std::string line;
        return runtime::Read_Line(KEYWORD_FILE_UNIT, line).ok() ? line : "<end>";
    }
};

TEST_F(ContentKeywords, SpaceGroupSymbolIsKeptAsTypedAndBuilt) {
    const std::string screen = Screen_Of({"SG P 63/m m c"});
    EXPECT_EQ(screen, "   \n    > SPACE GROUP : P 63/m m c\n");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 63/m m c");
    // 194 is the International Tables number of P 63/m m c, so the group itself was built from the
    // symbol.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 194);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    // "P 21/c" takes 6 characters and " 1 2 3 4 5 6 7" another 14, which makes 20; the " 8 9" that
    // follows is cut off.
    Screen_Of({"SPACE_GROUP P 21/c 1 2 3 4 5 6 7 8 9"});
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 21/c 1 2 3 4 5 6 7");  // the first 20 characters
}

TEST_F(ContentKeywords, FormulaUnitsInEveryName) {
    for (const std::string name : {"Z", "ZUNIT", "Z_UNIT"}) {
        // Without this reset the flag and the value left by "Z" would let the other two names pass
        // unnoticed.
        SetUp();
        const std::string screen = Screen_Of({name + " 4"});
        EXPECT_EQ(screen, "   \n    > Z (num. of molecular unit):   4.0\n   \n") << name;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4.0f);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    }
    Screen_Of({"ZUNIT 0.5"});
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 0.5f);
}

TEST_F(ContentKeywords, ZAfterAFormulaRecountsTheCellAndAfterUnitLeavesIt) {
    Screen_Of({"CHEM C6 H12 O", "ZUNIT 4"});
    // CHEM alone stored 6, 12 and 1 for a Z of 1; the ZUNIT line then multiplies them by 4.
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 24.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 48.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[2], 4.0f);
    // The content text follows the new counts (it was the one formula unit of Z = 1).
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, " C  24.00 H  48.00 O   4.00");

    SetUp();
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    // These UNIT values are already atoms per cell, so the ZUNIT 4 that follows must leave 24 as
    // it is and not make it 96.
    std::istringstream keyboard("24 48 4\n");
    std::streambuf* kept = std::cin.rdbuf(keyboard.rdbuf());
    Screen_Of({"SFAC C H O", "ZUNIT 4"});
    // The old buffer goes back before `keyboard` is destroyed at the end of the test, otherwise
    // std::cin would keep a pointer to a dead buffer.
    std::cin.rdbuf(kept);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 24.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[2], 4.0f);
}

TEST_F(ContentKeywords, ZWritesItsCifItemWhenTheCifIsOn) {
    // Static so that the lambda without a capture can fill it. It therefore outlives the test body
    // and is emptied first.
    static std::vector<std::string> keys;
    keys.clear();
    Shared_State().SERVICES.WRITE_CIF_FILE = [](std::string_view key) { keys.emplace_back(key); };
    // The CIF is still off here, so this line must not call the hook. Only the second ZUNIT does,
    // which is why one key is expected and not two.
    Screen_Of({"ZUNIT 2"});
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Screen_Of({"ZUNIT 4"});
    EXPECT_EQ(keys, (std::vector<std::string>{"ZUNIT"}));
}

TEST_F(ContentKeywords, SfacInAFileTakesTheUnitLineThatFollows) {
    // Raised beforehand to show that SFAC lowers the flags of the other two ways of giving the
    // content.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
    Open_Rest_Of_File("UNIT 24 48 4\nCELL 5 6 7\n");
    const std::string screen = Screen_Of({"SFAC C H O"});
    EXPECT_EQ(screen, "   \n    > SFAC C H O\n    > UNIT 24 48 4\n   \n");
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 3);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[2], "O");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 24.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 48.0f);
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[2], 4.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, " C  24.00 H  48.00 O   4.00");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONT);
    EXPECT_EQ(Next_File_Line(), "CELL 5 6 7");  // the reading goes on after the UNIT line
}

TEST_F(ContentKeywords, SfacInAFileWithoutItsUnitLineStopsTheProgram) {
    // UNIT counts only in capitals and from the first column. Lower case, a leading blank, another
    // keyword and the end of the file are all treated as a missing line.
    for (const std::string rest : {"unit 24 48 4\n", " UNIT 24 48 4\n", "CELL 5 6 7\n", ""}) {
        SetUp();
        Open_Rest_Of_File(rest);
        testing::internal::CaptureStdout();
        // Read ends with an exception here, so the screen is captured around it by hand and
        // fetched once EXPECT_THROW has caught the stop.
        EXPECT_THROW(Read("SFAC C H O"), Calculator_Stop) << rest;
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_NE(screen.find("    ! UNIT string is missing ! \n"), std::string::npos) << rest;
        // SFAC must not count as given when the program stops. The unit is closed after this so
        // that the next pass can open it again.
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
        (void)runtime::Close(KEYWORD_FILE_UNIT);
    }
}

TEST_F(ContentKeywords, SfacAtThePromptAsksForTheUnitValues) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    // The empty first line is an answer without values; the prompt must go past it and take "2 4"
    // from the next one.
    std::istringstream keyboard("\n2 4\n");
    std::streambuf* kept = std::cin.rdbuf(keyboard.rdbuf());
    const std::string screen = Screen_Of({"SFAC Ti O"});
    std::cin.rdbuf(kept);
    EXPECT_NE(screen.find("    > Enter UNIT values:  "), std::string::npos);
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[0], "Ti");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 4.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
}

TEST_F(ContentKeywords, ContentOnOneLineIgnoresALoneLastWord) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = true;
    // X has no number after it, so two species are stored and not three. The line is echoed and
    // kept in capitals, while TYPE holds "Fe".
    const std::string screen = Screen_Of({"CONT Fe 4 O 6 X"});
    EXPECT_EQ(screen, "   \n    > CONT FE 4 O 6 X\n");
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[0], "Fe");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[0], 4.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[1], "O");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 6.0f);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.content, "CONT FE 4 O 6 X");  // the line as the reader has it
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONT);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
}

TEST_F(ContentKeywords, ChemAndMu) {
    Screen_Of({"CHEMICAL_FORMULA Fe2O3"});
    ASSERT_EQ(Shared_State().CONTENT_DATA.nb_types, 2);
    EXPECT_EQ(Shared_State().CONTENT_DATA.TYPE[0], "Fe");
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.NUMBER[1], 3.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM);
    for (const std::string name : {"MU", "CALC_MU", "MU_CALC", "ABSORPTION", "ABSORPTION_CALC", "CALC_ABSORPTION"}) {
        // Lowered on every pass, so that each of the six names has to raise it by itself. The
        // arguments are accepted without a word on the screen.
        Shared_State().KEYWORD_FLAGS.KEYWORD_ABSORPTION = false;
        EXPECT_EQ(Screen_Of({name + " 1 2"}), "") << name;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ABSORPTION) << name;
    }
}

TEST_F(ContentKeywords, MalformedLinesStoreNothing) {
    struct Case {
        std::string line;
        std::string message;
    };
    // "3/2" must be refused as a whole and not read as 3. Zero and negative values are proper
    // numbers, so they get a message of their own that repeats the value.
    const std::vector<Case> cases = {
        {"SPGR", "  Warning: Argument(s) is(are) mandatory for SPGR keyword ..."},
        {"ZUNIT", "  Warning: Argument(s) is(are) mandatory for ZUNIT keyword ..."},
        {"ZUNIT four", "Error reading file at line: Zunit !"},
        {"ZUNIT 3/2", "Error reading file at line: Zunit !"},
        {"ZUNIT 0", "is a positive number: 0 is not taken"},
        {"ZUNIT -4", "is a positive number: -4 is not taken"},
        {"SFAC", "  Warning: Argument(s) is(are) mandatory for SFAC keyword ..."},
        {"CONT", "  Warning: Argument(s) is(are) mandatory for CONT keyword ..."},
        {"CONT Fe four O 6", "Error reading file at line: CONT !"},
        {"CHEM", "  Warning: Argument(s) is(are) mandatory for CHEM keyword ..."},
        {"CHEM 6C", "WRONG CHEMICAL FORMULA"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Known values planted before the bad line, so a keyword that stores first and checks
        // later is caught.
        Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 2.0f;
        const std::string screen = Screen_Of({c.line});
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.line << "\n" << screen;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1") << c.line;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 2.0f) << c.line;
        EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 0) << c.line;
        const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        EXPECT_FALSE(K.KEYWORD_SG || K.KEYWORD_ZUNIT || K.KEYWORD_SFAC || K.KEYWORD_CONT || K.KEYWORD_CHEM) << c.line;
    }
    // UNIT values that are missing or no numbers, in a file and at the prompt.
    for (const std::string unit : {"UNIT 24 48\n", "UNIT 24 x 4\n"}) {
        SetUp();
        Open_Rest_Of_File(unit);
        const std::string screen = Screen_Of({"SFAC C H O"});
        EXPECT_NE(screen.find("Error reading file at line: UNIT !"), std::string::npos) << unit;
        EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 0);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
        (void)runtime::Close(KEYWORD_FILE_UNIT);
    }
    SetUp();
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    std::istringstream keyboard("");  // end of input at the UNIT prompt
    std::streambuf* kept = std::cin.rdbuf(keyboard.rdbuf());
    // With no input left, SFAC must return without storing its three symbols; they are of no use
    // without their counts.
    Screen_Of({"SFAC C H O"});
    std::cin.rdbuf(kept);
    std::cin.clear();
    EXPECT_EQ(Shared_State().CONTENT_DATA.nb_types, 0);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC);
}

}  // namespace
