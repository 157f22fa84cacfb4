// Help and documentation keywords: the help and keyword-list selections, the guide's browse
// option, the news year, the header, and the expert-only MAN_EXPERT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "tests/calculator/keywords/reading_fixture.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Framed;

// Reads help and documentation lines and checks which names or options they leave in the shared
// state. HELP lines fill HELP_ARG, while key-list lines mark entries of HELP_STRING in WRITE_KEYS;
// the two helpers turn both into plain name lists, so one case type serves both tests. The table
// loops call SetUp() on each pass, because the lines of one case are meant to act on each other
// but not on the next case.
class HelpKeywords : public Calculator_Test::Keyword_Reading_Test {
  protected:
    // Only the first NB_HELP entries count; what lies beyond them is ignored, and a count of zero
    // gives an empty list.
    static std::vector<std::string> Help_Selection() {
        return {Shared_State().KEYWORD_FLAGS.HELP_ARG.begin(), Shared_State().KEYWORD_FLAGS.HELP_ARG.begin() + Shared_State().KEYWORD_FLAGS.NB_HELP};
    }
    // Walks the table, so names come out in table order and not as typed: "KEYS THERM SHANNON"
    // gives SHANNON, then THERM.
    static std::vector<std::string> Keys_Selection() {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < Shared_State().HELP_STRING.size(); ++i)
            if (Shared_State().KEYWORD_FLAGS.WRITE_KEYS[i]) names.push_back(Shared_State().HELP_STRING[i]);
        return names;
    }
};

const std::vector<std::string> Data_Names = {"DATA_ATOMIC_DENSITY", "DATA_ATOMIC_RADIUS", "DATA_ATOMIC_WEIGHT",
                                             "DATA_NEUTRONS", "DATA_XRAYS"};
// Every name that holds HKL anywhere, in table order.
const std::vector<std::string> Hkl_Names = {"ABSENT_HKL", "D_HKL",   "EQUIV_HKL", "FIND_HKL", "FIND_HKL_LIST", "GEN_HKL",
                                            "HKL",        "HKL_NEG", "HKL_POS",   "Q_HKL",    "SF_HKL"};
// The whole table in its order (filled at start-up).
std::vector<std::string> All_Names() { return {Shared_State().HELP_STRING.begin(), Shared_State().HELP_STRING.end()}; }

// The lines are read in sequence without a reset, and the expected selection is the one after the
// last line.
struct Selection_Case {
    std::vector<std::string> lines;
    std::vector<std::string> selected;  // empty stands for none; "all" marks the whole table
};

TEST_F(HelpKeywords, HelpSelection) {
    // A single field with a star is a search, and text after the star plays no part: HKL*ANYTHING
    // finds D_HKL as well as HKL_NEG. A bare HELP selects the whole table again, even after HELP
    // THERM.
    const std::vector<Selection_Case> cases = {
        {{"HELP THERM"}, {"THERM"}},
        {{"HELP THERM", "HELP"}, {"all"}},
        {{"MAN"}, {"all"}},
        {{"help data*"}, Data_Names},
        {{"HELP *DATA"}, Data_Names},
        {{"HELP HKL*ANYTHING"}, Hkl_Names},
        {{"HELP *"}, {"all"}},
        {{"HELP NOTHING*"}, {}},
        // Two or more fields are names, stars and all; a name is cut to 19 characters.
        {{"HELP DATA* *HKL"}, {"DATA*", "*HKL"}},
        {{"HELP CELL WAVE SHAN"}, {"CELL", "WAVE", "SHAN"}},
        {{"HELP ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {"ABCDEFGHIJKLMNOPQRS"}},
        {{"HELP SG,INFO"}, {"SG"}},  // read as one free-format text
    };
    for (const Selection_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // The test framework runs SetUp once per test, so it is repeated here to keep the previous
        // case's selection out.
        SetUp();
        EXPECT_EQ(Screen_Of(c.lines), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MAN);
        if (c.selected == std::vector<std::string>{"all"}) {
            // The names must also equal the whole table, so this passes only if the table has
            // exactly NB_HELP_MAX entries.
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_HELP, Calculator::NB_HELP_MAX);
            EXPECT_EQ(Help_Selection(), All_Names());
        } else {
            // For "HELP NOTHING*" the list is empty although KEYWORD_MAN is set, so the flag alone
            // does not mean that something was selected.
            EXPECT_EQ(Help_Selection(), c.selected);
        }
    }
}

TEST_F(HelpKeywords, KeysSelection) {
    // Unlike HELP, which stores several fields as typed, this marks table entries: SHAN marks
    // nothing here, though HELP keeps it. A star in the first field settles the selection, so CELL
    // after *DATA is not marked.
    const std::vector<Selection_Case> cases = {
        {{"KEYS"}, {"all"}},
        {{"KEYS THERM SHANNON"}, {"SHANNON", "THERM"}},
        {{"LST_KEYS SHAN"}, {}},       // only the canonical names select
        {{"LIST_KEYS LST_KEYS"}, {}},
        {{"KEY DATA*"}, Data_Names},
        {{"LST_KEYWORDS *DATA CELL"}, Data_Names},  // further fields ignored after a star
        {{"LIST_KEYWORDS HKL*"}, Hkl_Names},
        {{"KEYS *"}, {"all"}},
        {{"KEYS NOTHING*"}, {}},
        {{"KEYS THERM", "KEYS"}, {"all"}},
    };
    for (const Selection_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SetUp();
        EXPECT_EQ(Screen_Of(c.lines), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_KEYS);
        EXPECT_EQ(Keys_Selection(), c.selected == std::vector<std::string>{"all"} ? All_Names() : c.selected);
    }
}

TEST_F(HelpKeywords, GuideNewsAndHeader) {
    struct Case {
        std::string line;
        bool browse;
    };
    // Only the exact word BROWSE, in either case, as the first field turns the option on; BROWSER
    // or a BROWSE in second place does not.
    for (const Case& c : std::vector<Case>{{"MAN_HTML", false},
                                           {"HTML_MAN browse", true},
                                           {"HTML BROWSER", false},
                                           {"HTML OTHER BROWSE", false}}) {
        SetUp();
        EXPECT_EQ(Screen_Of({c.line}), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MAN_HTML) << c.line;
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.MAN_HTML_BROWSE, c.browse) << c.line;
    }
    struct News_Case {
        std::vector<std::string> lines;
        std::string year;
    };
    // The year is cut to four characters, so 20115 becomes 2011, and NEWS without a year goes back
    // to "all" after an earlier 2010.
    for (const News_Case& c : std::vector<News_Case>{{{"NEWS 2010"}, "2010"},
                                                     {{"NEWS 2010", "NEWS"}, "all"},
                                                     {{"NEWS 20115"}, "2011"},
                                                     {{"NEWS all"}, "all"}}) {
        SetUp();
        Screen_Of(c.lines);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NEWS_YEAR, c.year) << c.lines.back();
    }
    for (const std::string line : {"HEADER", "HEAD"}) {
        SetUp();
        Screen_Of({line});
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_HEADER) << line;
    }
}

TEST_F(HelpKeywords, ManExpertIsExpertOnly) {
    // These refusals must be checked before EXPERT is read below, since nothing resets the state
    // in between. The message shows the word in capitals even when typed in small letters.
    EXPECT_EQ(Screen_Of({"MAN_EXPERT"}), Framed(" > Unknown MAN_EXPERT keyword !"));
    EXPECT_EQ(Screen_Of({"help_expert"}), Framed(" > Unknown HELP_EXPERT keyword !"));
    EXPECT_EQ(Screen_Of({"&MAN_EXPERT", "&HELP_EXPERT"}), "");
    // The mode outlasts this call, so the next lines are accepted without "&".
    Screen_Of({"EXPERT"});
    EXPECT_EQ(Screen_Of({"MAN_EXPERT", "HELP_EXPERT"}), "");
}

}  // namespace
