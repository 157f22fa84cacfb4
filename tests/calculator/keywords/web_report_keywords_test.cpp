// The web page and state-report keywords: the page WEB chooses, the CART options of WRITE_CELL
// and its expert form, what each report needs before its flag is raised, and the anticathodes
// of X_WAVE.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using Calculator::Keyword_Flags;
using Calculator::Shared_State;

using Web_Report_Reading = Calculator_Test::Keyword_Reading;

// Feeds keyword lines to the reader through the fixture's Read and compares the returned text with
// the expected message, then looks at the flags and data left in Shared_State(). That state
// outlives a single Read, so the tests put in place what a line depends on and reset flags between
// cases. The last test goes through INTERACTIVE_MODE instead and checks the captured screen.
// Set_Web_Table prepares the state for WEB: it writes rows from index 0 and sets the count, while
// rows past the new count keep their old text.
void Set_Web_Table(const std::vector<std::pair<std::string, std::string>>& entries) {
    Shared_State().SETTINGS_DATA.WEB_count = static_cast<int>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Shared_State().SETTINGS_DATA.WEB_name[i] = entries[i].first;
        Shared_State().SETTINGS_DATA.WEB_address[i] = entries[i].second;
    }
}

// Table names match in either case, and words after the first argument are ignored. VERNADIN and
// vernadin2 are answered from VERNADIN_url, which is not a row of the table.
TEST_F(Web_Report_Reading, WebChoosesTheTablePageOrTheArgumentAsTyped) {
    Set_Web_Table({{"CCDC", "https://ccdc.test/structures"},
                   {"BLANK", ""},
                   {"ZENTRIX", "https://lab.test/home"}});
    Shared_State().SETTINGS_DATA.VERNADIN_url = "https://vernadin.test/";
    const std::string long_address = "https://somewhere.test/" + std::string(80, 'p') + "/Index.html";
    struct Case {
        std::string line;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"WEB ccdc", "https://ccdc.test/structures"},
        {"INTERNET CCDC extra words", "https://ccdc.test/structures"},
        {"WEB Https://Other.test/Page", "Https://Other.test/Page"},  // not in the table: as typed
        {"WEB blank", "blank"},  // a name whose address is blank: the argument itself
        {"WEB VERNADIN", "https://vernadin.test/"},
        {"WEB vernadin2", "https://vernadin.test/"},
        {"WEB ZENTRIX", "https://lab.test/home"},
        {"WEB " + long_address, long_address},  // an address is not cut at 64 characters
    };
    for (const Case& c : cases) {
        // Cleared for each line, otherwise the flag raised by the first case would satisfy the
        // check for all the later ones.
        Shared_State().KEYWORD_FLAGS.KEYWORD_WEB = false;
        EXPECT_EQ(Read(c.line), "") << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WEB) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.WEB_PAGE_ADDRESS, c.address) << c.line;
    }
}

TEST_F(Web_Report_Reading, WebRefusesAMissingArgumentOrAPageWithoutAddress) {
    // A marker text: finding it again after the refusal proves that the address was not touched,
    // not even blanked.
    Shared_State().KEYWORD_FLAGS.WEB_PAGE_ADDRESS = "kept";
    EXPECT_EQ(Read("WEB"), Framed("  Warning: Argument(s) is(are) mandatory for WEB keyword ..."));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WEB);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.WEB_PAGE_ADDRESS, "kept");
    // Neither built in nor in the settings' table: no browser is started on a blank address.
    EXPECT_EQ(Read("WEB ZENTRIX"), Framed("  No web address known for ZENTRIX !"));
    // This test sets neither the table nor VERNADIN_url, so even the name the reader knows by
    // itself has no page to give.
    EXPECT_EQ(Read("WEB VERNADIN"), Framed("  No web address known for VERNADIN !"));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WEB);
}

// A line run at once asks for its own page or report only: refused after a good line, it
// leaves nothing for the prompt to start or print. Read whole, a refused line leaves the
// earlier line's request as it was.
TEST_F(Web_Report_Reading, ARefusedLineDropsAnEarlierRequestOnlyWhenRunAtOnce) {
    Set_Web_Table({{"MYPAGE", "http://example.test/x"}});
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    for (const bool at_once : {true, false}) {
        SCOPED_TRACE(at_once ? "run at once" : "read whole");
        // The one difference between the two rounds; the expectations below are written as
        // !at_once, so a refused line must give false in the first round and true in the second.
        f.KEYBOARD_MODE = at_once;
        for (const std::string refused : {"WEB", "WEB VERNADIN"}) {
            // Without a blank url, "WEB VERNADIN" would be accepted and the second refusal would
            // not be exercised.
            Shared_State().SETTINGS_DATA.VERNADIN_url.clear();
            Read("WEB mypage");
            // The request must really be pending here, or finding the flag down after the refusal
            // would prove nothing.
            ASSERT_TRUE(f.KEYWORD_WEB);
            Read(refused);
            EXPECT_EQ(f.KEYWORD_WEB, !at_once) << refused;
            // The address stays in both modes, so only the flag tells whether a page is requested;
            // a leftover address does not.
            EXPECT_EQ(f.WEB_PAGE_ADDRESS, "http://example.test/x") << refused;
        }
        Shared_State().CONTENT_DATA.MOLECULE.formula = "C6 H12 O";
        Read("WRITE_CHEM");
        ASSERT_TRUE(f.KEYWORD_WRITE_CHEM);
        // Takes the formula away again, so the same keyword that was just accepted is now refused.
        Shared_State().CONTENT_DATA.MOLECULE.formula = "?";
        EXPECT_EQ(Read("WRITE_CHEM"), Framed("  Chemical formula not known !"));
        EXPECT_EQ(f.KEYWORD_WRITE_CHEM, !at_once);
    }
    f.KEYBOARD_MODE = false;
}

TEST_F(Web_Report_Reading, WriteCellCartesianOptionsAndFrame) {
    struct Case {
        std::string line;
        bool expert;
        // Starting value of WRITE_CELL_CART, chosen opposite to the expected one where the line
        // must change it. FOO starts from true and ends false, since an argument without CART
        // switches the option off; a bare WRITE_CELL leaves it as it was.
        bool cart_before;
        bool cart;
        std::string frame;  // "A" and "x // a" before each line
        std::string output;
    };
    const std::string unknown_wc = "   \n   > Unknown WC keyword !\n   \n";
    // The sixth character of the CART argument names the frame: CART_C gives C, CARTESIAN gives S,
    // which is no frame, so the start frame stays. The option may follow other arguments, as in
    // "XYZ cart_a". Plain WC needs expert mode, while &WC is read without it.
    const std::vector<Case> cases = {
        {"WRITE_CELL CART_C", false, false, true, "C", ""},
        {"OUTPUT_CELL CARTESIAN", false, false, true, "A-start", ""},  // sixth character S
        {"WRITE_CELL FOO", false, true, false, "A-start", ""},
        {"WRITE_CELL", false, true, true, "A-start", ""},              // no argument: kept
        {"WRITE_CELL XYZ cart_a", false, false, true, "A", ""},
        {"&WC CARTXC", false, false, true, "C", ""},                   // any sixth character
        {"WC CART_C", true, false, true, "C", ""},
        {"WC CARTXC", true, false, true, "A-start", ""},               // expert form: "_" needed
        {"WC CART_C", false, false, false, "A-start", unknown_wc},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_CELL = false;
        Shared_State().KEYWORD_FLAGS.WRITE_CELL_CART = c.cart_before;
        // Back to the default frame, so that a C chosen by one case cannot pass for the result of
        // the next.
        Shared_State().SETTINGS_DATA.cartesian_frame = {};
        Shared_State().SETTINGS_DATA.Expert_mode = c.expert;
        EXPECT_EQ(Read(c.line), c.output) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_CELL, c.output.empty()) << c.line;
        // Holds for the refused WC too: it prints its own message but is not recorded as an
        // unknown keyword.
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.WRITE_CELL_CART, c.cart) << c.line;
        // "A-start" means that the line left the frame alone, so the whole structure is compared
        // with a default one; a frame chosen by the line is checked by its type and axis text.
        if (c.frame == "A-start") {
            EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame, Calculator::Cartesian_Frame{}) << c.line;
        } else {
            EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.type, c.frame) << c.line;
            EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.axis_text, c.frame == "A" ? "x // a" : "z // c") << c.line;
        }
    }
}

// Each report that needs a datum refuses without it (message, no flag) and is accepted with it.
TEST_F(Web_Report_Reading, ReportsNeedTheirDataFirst) {
    struct Case {
        std::vector<std::string> forms;
        // Pointer to member, so one loop can test a different flag for each report through
        // KEYWORD_FLAGS.*c.flag.
        bool Keyword_Flags::*flag;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*make_known)();
        std::string message;
    };
    using F = Keyword_Flags;
    const std::vector<Case> cases = {
        {{"WRITE_CHEM", "WRITE_CHEMICAL_FORMULA", "WRITE_MOLECULE", "OUTPUT_CHEM", "OUTPUT_CHEMICAL_FORMULA",
          "OUTPUT_MOLECULE"},
         &F::KEYWORD_WRITE_CHEM,
         [] { Calculator::Shared_State().CONTENT_DATA.MOLECULE.formula = "C6 H6"; },
         "  Chemical formula not known !"},
        {{"WRITE_QVEC", "OUTPUT_QVEC"}, &F::KEYWORD_WRITE_QVEC, [] { Shared_State().KEYWORD_FLAGS.KEYWORD_QVEC = true; },
         "  QVEC has to be known for WRITE_QVEC keyword"},
        {{"WRITE_SG", "WRITE_SPACE_GROUP"}, &F::KEYWORD_WRITE_SG, [] { Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true; },
         "  SPGR keyword is mandatory for WRITE_SG keyword"},
        {{"WRITE_WAVE", "OUTPUT_WAVE"}, &F::KEYWORD_WRITE_WAVE, [] { Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true; },
         "  Wave has to be known for WRITE_WAVE keyword"},
        {{"WRITE_Z", "WRITE_ZUNIT"}, &F::KEYWORD_WRITE_ZUNIT, [] { Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true; },
         "  ZUNIT has to be known for WRITE_ZUNIT keyword"},
        {{"NIGGLI", "NIGGLI_CELL"}, &F::KEYWORD_NIGGLI, [] { Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true; },
         " CELL paramters has to be known"},
    };
    for (const Case& c : cases) {
        for (const std::string& form : c.forms) {
            // Starts afresh for each spelling; the datum made known for the previous one would
            // otherwise let this one through before its refusal is seen.
            SetUp();
            const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
            EXPECT_EQ(Read(form), Framed(c.message)) << form;
            // Compares the whole flag structure, so a refusal that changed some other flag would
            // fail as well.
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before) << form;
            c.make_known();
            EXPECT_EQ(Read(form), "") << form;
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.*c.flag) << form;
        }
    }
    // The start-up formula "?" and a blank one are no formula.
    SetUp();
    for (const char* formula : {"?", "", "   "}) {
        Calculator::Shared_State().CONTENT_DATA.MOLECULE.formula = formula;
        EXPECT_EQ(Read("WRITE_CHEM"), Framed("  Chemical formula not known !")) << '"' << formula << '"';
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_CHEM);
    }
}

// WRITE_SG widens the space-group list to every crystal system, a refused one does not.
TEST_F(Web_Report_Reading, WriteSgSelectsEveryCrystalSystem) {
    // Leaves only the last of the seven systems selected, a narrow list on which widening can be
    // seen.
    Read("LIST_SG cubic");
    // Refused, because no space group is known yet; the list must still be cubic only.
    Read("WRITE_SG");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM, (std::array<bool, 7>{false, false, false, false, false, false, true}));
    // Sets the condition directly, without reading a SPGR line, so that only WRITE_SG can have
    // changed the list.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Read("WRITE_SG");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM, (Calculator::Filled<bool, 7>(true)));
}

TEST_F(Web_Report_Reading, ReportsWithoutConditionsRaiseTheirFlags) {
    struct Case {
        std::string line;
        bool Keyword_Flags::*flag;
    };
    using F = Keyword_Flags;
    const std::vector<Case> cases = {
        {"WRITE_DEVICE", &F::KEYWORD_WRITE_DEVICE}, {"OUTPUT_DEVICE", &F::KEYWORD_WRITE_DEVICE},
        {"WRITE_BEAM", &F::KEYWORD_WRITE_BEAM},     {"WRITE_INCIDENT_BEAM", &F::KEYWORD_WRITE_BEAM},
        {"SIR", &F::KEYWORD_SIR},                   {"SIR97", &F::KEYWORD_SIR},
        {"VER", &F::KEYWORD_VER},                   {"VERSION any", &F::KEYWORD_VER},
    };
    const Keyword_Flags start = Shared_State().KEYWORD_FLAGS;
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS = start;
        EXPECT_EQ(Read(c.line), "") << c.line;
        // The start flags plus the one named in the case: a keyword that raised a second flag
        // would fail the comparison.
        Keyword_Flags expected = start;
        expected.*c.flag = true;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected) << c.line;
    }
}

TEST_F(Web_Report_Reading, XWaveSelectsAnticathodesByTheirSymbol) {
    struct Case {
        std::string line;
        // One digit per X_TARGET entry in table order, not in the order typed: "Cu Mo" gives
        // 0110000.
        std::string listed;  // Ag Mo Cu Ni Co Fe Cr
    };
    // No argument selects all seven. W matches none, yet the line is accepted without a message
    // and still raises the flag with an empty selection.
    const std::vector<Case> cases = {
        {"X_WAVE Cu Mo", "0110000"},
        {"X_WAVE", "1111111"},
        {"XRAYS_WAVELENGTH W", "0000000"},
        {"X_WAVE CUKA1 fe", "0010010"},  // the first two characters decide
        {"X_WAVE COPPER", "0000100"},    // ... so COPPER is cobalt
        {"X_WAVE ag ni cr co", "1001101"},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of what is to be shown: all off where the line must select all
        // seven, all on elsewhere, so that a 0 proves the line cleared that entry.
        for (auto& target : Calculator::Shared_State().X_TARGET) target.write = !(c.listed == "1111111");
        Shared_State().KEYWORD_FLAGS.KEYWORD_X_WAVE = false;
        EXPECT_EQ(Read(c.line), "") << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_X_WAVE) << c.line;
        std::string listed;
        for (const auto& target : Calculator::Shared_State().X_TARGET) listed += target.write ? '1' : '0';
        EXPECT_EQ(listed, c.listed) << c.line;
    }
}

// A prompt session: the readings of several groups answer each line in turn, and what they
// stored is there for the lines after them.
TEST_F(Web_Report_Reading, APromptSessionShowsEachReadingsMessages) {
    std::istringstream input(
        "mendel plot fe\n"
        "write_chem\n"
        "wc cart_a\n"
        "Read_Cif Absent.cif pymol\n"
        "list_sg cubic\n"
        "write_sg\n"
        "REF_SAD\n"
        "quit\n");
    // The old buffer is kept because input is local to this test; std::cin must not point to it
    // once the test returns.
    std::streambuf* keyboard = std::cin.rdbuf(input.rdbuf());
    testing::internal::CaptureStdout();
    Calculator::INTERACTIVE_MODE("keyboard");
    const std::string screen = testing::internal::GetCapturedStdout();
    // Restored before the first ASSERT, which would leave the function early on a failure.
    std::cin.rdbuf(keyboard);
    const std::vector<std::string> expected = {
        "  Warning: Argument(s) is(are) mandatory for MENDEL keyword ...",
        "  Chemical formula not known !",
        " > Unknown WC keyword !",
        " >>> Absent.cif does not exist !",
        "  SPGR keyword is mandatory for WRITE_SG keyword",
    };
    std::size_t at = 0;
    for (const std::string& text : expected) {
        // Each search starts at the previous hit, so the messages must appear in the order of the
        // typed lines. The line breaks around the text make it match a whole screen line, indented
        // by two more blanks.
        at = screen.find("\n  " + text + "\n", at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << screen;
    }
    // The refused write_sg came after list_sg cubic and did not widen its selection.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM, (std::array<bool, 7>{false, false, false, false, false, false, true}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_SG);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_REF_SADABS);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_MENDEL);
    // The refused WRITE_CHEM shows no features of an unknown formula.
    EXPECT_EQ(screen.find(">> Molecular features"), std::string::npos) << screen;
}

}  // namespace
