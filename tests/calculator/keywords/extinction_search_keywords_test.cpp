// SEARCH_EXTI (FIND_EXTI), SEARCH_SPGR and its aliases, and the shortcuts S_G, GSG, SSG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calculator/keywords/reflection_keywords_test_support.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace {

using Calculator::Shared_State;

// The subclass adds nothing to the shared reading fixture; it gives these tests a suite name of
// their own.
class ExtinctionSearchKeywords : public Calculator_Test::Keyword_Reading {};

// The two limits treat a missing or unreadable field differently: I/sigma keeps its earlier value,
// while the ratio goes back to 0.03. Each field is judged by itself, so "X 0.1" still sets the
// ratio. Fractions are evaluated (7/2 is 3.5, 1/20 is 0.05), "1/0" and "2/" are not accepted as
// numbers, and a third field is ignored.
TEST_F(ExtinctionSearchKeywords, SearchExtiLimits) {
    struct Case {
        std::string line;
        float i_sig, ratio;
    };
    // Each line starts from I/sigma 3 and a ratio left at 0.5 by an earlier line.
    const std::vector<Case> cases = {{"SEARCH_EXTI", 3.0f, 0.03f},         {"SEARCH_EXTI 5", 5.0f, 0.03f},
                                     {"FIND_EXTI X 0.1", 3.0f, 0.1f},      {"SEARCH_EXTI 4 0.2 9", 4.0f, 0.2f},
                                     {"SEARCH_EXTI 4X NAN", 3.0f, 0.03f},  {"search_exti +2.5 1e-2", 2.5f, 0.01f},
                                     {"SEARCH_EXTI 7/2 1/20", 3.5f, 0.05f}, {"SEARCH_EXTI 1/0 2/", 3.0f, 0.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        // The value 0.5 differs from 0.03, so the default is seen to be written by the line and
        // not merely left in place.
        Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO = 0.5f;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_EXTI = false;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, c.i_sig);
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO, c.ratio);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_EXTI);
    }
}

// The system word may stand anywhere. With one on the line, the limits are the numbers found in
// order around it: "1/2 MONO 1/20" gives 0.5 and 0.05. Without one, field 1 can only be I/sigma
// and field 2 only the fraction, so "X 0.1" changes just the fraction.
TEST_F(ExtinctionSearchKeywords, SearchSpgrSystemOptionAndLimits) {
    struct Case {
        // The system is stored in a short form whatever was typed: HEXAGONAL and H both become
        // HEXA, R and RHOMB become TRIG, and T alone means TETRA.
        std::string line, system;
        float i_sig, threshold;
        // GET is recognised by the beginning of a word, since GETTING raises it as well.
        bool get;
    };
    // Each line starts from the system "?", I/sigma 3, the fraction 0.03 and GET down.
    const std::vector<Case> cases = {
        {"SEARCH_SPGR", "?", 3.0f, 0.03f, false},
        {"SEARCH_SPGR MONO 4 0.05", "MONO", 4.0f, 0.05f, false},
        {"SEARCH_SPGR 4 0.05 ORTHO", "ORTHO", 4.0f, 0.05f, false},
        {"SEARCH_SPACE_GROUP M", "MONO", 3.0f, 0.03f, false},
        {"SEARCH_GROUP MX", "?", 3.0f, 0.03f, false},  // one letter counts only alone
        {"CHECK_SPGR TRIGONAL", "TRIG", 3.0f, 0.03f, false},
        {"CHECK_SPACE_GROUP RHOMB", "TRIG", 3.0f, 0.03f, false},
        {"EXTINCTO R", "TRIG", 3.0f, 0.03f, false},
        {"SEARCH_SPGR TRICLINIC", "TRIC", 3.0f, 0.03f, false},
        {"SEARCH_SPGR ORTHORHOMBIC", "ORTHO", 3.0f, 0.03f, false},
        {"SEARCH_SPGR O", "ORTHO", 3.0f, 0.03f, false},
        {"SEARCH_SPGR TETRAGONAL", "TETRA", 3.0f, 0.03f, false},
        {"SEARCH_SPGR T", "TETRA", 3.0f, 0.03f, false},
        {"SEARCH_SPGR HEXAGONAL", "HEXA", 3.0f, 0.03f, false},
        {"SEARCH_SPGR H", "HEXA", 3.0f, 0.03f, false},
        {"SEARCH_SPGR CUBIC", "CUB", 3.0f, 0.03f, false},
        {"SEARCH_SPGR C", "CUB", 3.0f, 0.03f, false},
        {"SEARCH_SPGR MONO CUB", "MONO", 3.0f, 0.03f, false},  // the first system wins
        {"SEARCH_SPGR MONO GET 3.5 0.05", "MONO", 3.5f, 0.03f, true},  // the second pass stops at GET
        {"SEARCH_SPGR MONO 3.5 0.05 GET", "MONO", 3.5f, 0.05f, true},
        {"SEARCH_SPGR GETTING", "?", 3.0f, 0.03f, true},
        {"SEARCH_SPGR 5", "?", 5.0f, 0.03f, false},
        {"SEARCH_SPGR 5 0.1", "?", 5.0f, 0.1f, false},
        {"SEARCH_SPGR X 0.1", "?", 3.0f, 0.1f, false},
        {"SEARCH_SPGR GET 0.1", "?", 3.0f, 0.1f, true},  // without a system: fields 1 and 2
        // Fractions are read whole, never by their first digits nor passed over.
        {"SEARCH_SPGR MONO 1/2 0.05", "MONO", 0.5f, 0.05f, false},
        {"SEARCH_SPGR 1/2 MONO 1/20", "MONO", 0.5f, 0.05f, false},
        {"SEARCH_SPGR 5/2 1/25", "?", 2.5f, 0.04f, false},
        {"SEARCH_SPGR MONO 7/2", "MONO", 3.5f, 0.03f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The system has to be put back for each case because a line without a system word leaves
        // the stored one alone.
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = "?";
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        Shared_State().SETTINGS_DATA.SEARCH_threshold = 0.03f;
        // GET is raised by a line but not lowered by the next one, so without this reset the cases
        // after the first GET would fail.
        Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR = false;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM, c.system);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, c.i_sig);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_threshold, c.threshold);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET, c.get);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR);
    }
}

// The second line names neither a system nor GET, so both survive from the first line while
// I/sigma is replaced by 4.
TEST_F(ExtinctionSearchKeywords, SystemAndGetStayFromLineToLine) {
    Read("SEARCH_SPGR HEXA GET");
    Read("SEARCH_SPGR 4");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM, "HEXA");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET);
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 4.0f);
}

// Each shortcut is tried in three ways: plain outside expert mode, where it is refused; with an
// ampersand, where it is accepted; and plain in expert mode, where it is accepted too.
TEST_F(ExtinctionSearchKeywords, ShortcutsAreExpertOnlyWithoutAmpersand) {
    for (const std::string form : {"S_G", "GSG", "SSG"}) {
        SCOPED_TRACE(form);
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = "MONO";
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR = false;
        // The previous round ends with expert mode on, so it must be lowered again before the
        // refusal can be tested.
        Shared_State().SETTINGS_DATA.Expert_mode = false;
        EXPECT_EQ(Read(form + " ORTHO 5"), Warning(" > Unknown " + form + " keyword !"));
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET);
        // The refusal prints its own message and does not raise the general unknown-keyword mark.
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);

        EXPECT_EQ(Read("&" + form + " ORTHO 5"), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR);
        // The shortcut raises GET by itself, with no GET on the line.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM, "MONO");  // no arguments are read
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 3.0f);

        // The flag is still up from the ampersand form, so it is lowered to let the expert-mode
        // line prove that it raises it.
        Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR = false;
        Shared_State().SETTINGS_DATA.Expert_mode = true;
        EXPECT_EQ(Read(form), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR);
    }
}

}  // namespace
