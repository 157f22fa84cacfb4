// The sort and shell requests read through the command-keyword reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using namespace Calculator;

// The tests hand one command line at a time to the fixture's Read and check both the text it
// returns and the shell and sort requests left in the shared KEYWORD_FLAGS. Requests sit in
// parallel arrays indexed from 0, with NB_SHELL and NB_SORT as their counts. KEYBOARD_MODE decides
// where a new request goes: on, it takes over entry 0; off, it is added behind the earlier ones.
// The state lasts from one Read to the next, so the order of lines within a test matters, and
// VERNADIN_INIT is called where a test needs to start again.
class SortShellKeywords : public Calculator_Test::Known_Keyword_Reading {};

TEST_F(SortShellKeywords, QuantityWordsOfShellAndSort) {
    const std::vector<std::pair<std::string, std::string>> words = {
        {"D", "d"},         {"DHKL", "d"},     {"D_SPACING", "d"}, {"STL", "stl"},   {"STL_HKL", "stl"},
        {"THETA", "theta"}, {"THETAS", "theta"}, {"INT", "int"},   {"INTENSITY", "int"}, {"ISIG", "isig"},
        {"isigma", "isig"},
    };
    // Prompt mode makes each word land in entry 0, which is why the loop can look at index 0 every
    // time. With the mode off, the eleven words would spread over entries 0 to 10.
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    for (const auto& [word, code] : words) {
        Read("SHELL " + word);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], code) << word;
        Read("SORT " + word);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_TYPE[0], code) << word;
    }
    // Eleven accepted lines of each keyword still leave one request, because each replaced the one
    // before.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 1);
}

TEST_F(SortShellKeywords, ShellLimitsAndPlot) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    // The two numbers after the quantity become the minimum and the maximum, and their presence
    // raises SHELL_LIMITS_GIVEN.
    Read("SHELL D 0.8 5");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "d");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MIN[0], 0.8f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MAX[0], 5.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[0]);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_PLOT[0], 0);

    // PLOTS counts as PLOT. The line has no numbers, so the limits flag raised by the line before
    // must drop although the same entry is reused.
    Read("SHELL THETA PLOTS");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "theta");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_PLOT[0], 1);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[0]);  // the action asks for the limits
    // The reused entry takes the new line's request whole: no plot without PLOT on it.
    Read("SHELL STL 0.1 0.5");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_PLOT[0], 0);

    // A limit that is no number refuses the line.
    const std::string out = Read("SHELL D 0.8 FIVE");
    EXPECT_NE(out.find("   >> Error reading file at line: SHELL !\n"), std::string::npos) << out;
    // The refused line began with a valid quantity and a valid minimum, yet the entry still holds
    // the STL request with maximum 0.5. A reader that stored fields as it went would leave "d"
    // here.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "stl");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MAX[0], 0.5f);
}

TEST_F(SortShellKeywords, KeywordFilesCollectRequestsThePromptKeepsOne) {
    const std::vector<std::string> lines = {"SHELL D 1 2", "SHELL STL 0.1 0.2", "SHELL THETA 3 4"};
    // With prompt mode off, the three lines fill entries 0, 1 and 2 in reading order, so the
    // second line is found at index 1 and the maximum 4 of the third at index 2.
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    for (const std::string& line : lines) Read(line);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 3);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[1], "stl");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MAX[2], 4.0f);
    // A request without limits beside requests with them: each keeps its own.
    Read("SHELL D");
    Read("SHELL STL 0.3 0.4");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 5);
    // Entries 2, 3 and 4 come from "SHELL THETA 3 4", "SHELL D" and "SHELL STL 0.3 0.4". The flag
    // belongs to the entry, so the middle line neither inherits limits nor clears its neighbours'.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[2]);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[3]);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[4]);

    // The five requests collected so far are dropped before the same lines are read in prompt
    // mode; the mode is set after the reset so that it holds for these lines.
    VERNADIN_INIT();
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    for (const std::string& line : lines) Read(line);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1);
    // The last of the three lines wins: THETA with minimum 3, not the D or STL request.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "theta");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MIN[0], 3.0f);
}

TEST_F(SortShellKeywords, AtMostOneHundredRequestsInAKeywordFile) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    for (int i = 1; i <= 100; ++i) {
        // The loop number goes into the minimum and into the OUT_ count, so a request can be
        // recognised later: entry 99 must hold minimum 100 and count 100.
        Read("SHELL D " + std::to_string(i) + " 200");
        Read("SORT INT OUT_" + std::to_string(i));
    }
    // These are ASSERTs because the checks below read index 99 and mean nothing unless both lists
    // are full.
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 100);
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 100);
    // The 101st request is well formed, so the warning can come from the limit alone. It must
    // neither raise the count nor overwrite the last entry, whose minimum would become 0.1.
    std::string out = Read("SHELL STL 0.1 0.2");
    EXPECT_TRUE(Has(out, "  Warning: at most 100 SHELL requests are kept: this SHELL line is ignored ...")) << out;
    out = Read("SORT D PLOT");
    EXPECT_TRUE(Has(out, "  Warning: at most 100 SORT requests are kept: this SORT line is ignored ...")) << out;
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 100);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 100);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MIN[99], 100.0f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_TYPE[99], "int");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[99], 1);  // the refused line lowered no option
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT_N[99], 100);
}

TEST_F(SortShellKeywords, SortOptions) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    Read("SORT D OUT_5");
    // This has to be checked before the next SORT line is read, since that line sets the flag of
    // entry 0 back to 0.
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[0], 1);
    // OUT_20 raises the output flag and stores 20 as its count. The unknown trailing word does not
    // refuse the line: the request is still counted.
    Read("SORT ISIG OUT_20 PLOT IGNORED");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_TYPE[1], "isig");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[1], 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT_N[1], 20);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_PLOT[1], 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[0], 0);  // a sort line lowers the options of earlier entries
    // Lowering an earlier entry touches its flag but not its number, so the 5 from OUT_5 remains.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT_N[0], 5);
    Read("SORT STL OUTPUT");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[2], 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT_N[2], 1);  // no count given: the start-up count

    const std::string out = Read("SORT D OUT_X");
    EXPECT_NE(out.find("   >> Error reading file at line: SORT !\n"), std::string::npos) << out;
    // OUT_X has no readable count, so no fourth request appears. SORT_OUT[2] also stays 1, which
    // shows that a refused line does not lower the options of the entries before it.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 3);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_OUT[2], 1);
}

TEST_F(SortShellKeywords, MissingOrUnknownQuantityAdvancesNoCount) {
    struct Refusal {
        std::string line;
        std::string message;
    };
    const std::vector<Refusal> cases = {
        {"SHELL", "  Warning: Argument(s) is(are) mandatory for SHELL keyword ..."},
        {"SORT", "  Warning: Argument(s) is(are) mandatory for SORT keyword ..."},
        {"SHELL I 1 2", " Warning: Unknown argument for SHELL ..."},
        {"SORT I", " Warning: Unknown argument for SORT ..."},
        {"SORT TH PLOT", " Warning: Unknown argument for SORT ..."},
    };
    // Both modes are run because a wrongly accepted line would show differently: at the prompt it
    // would alter entry 0, in a keyword file it would raise the count to 2.
    for (bool keyboard : {true, false}) {
        VERNADIN_INIT();
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = keyboard;
        // One good request of each kind is stored first, with PLOT and with limits, so that there
        // is something a refused line could damage.
        Read("SORT D PLOT");
        Read("SHELL D 1 2");
        for (const Refusal& c : cases) {
            const std::string out = Read(c.line);
            EXPECT_TRUE(Has(out, c.message)) << c.line << "\n" << out;
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1) << c.line;
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 1) << c.line;
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SORT_PLOT[0], 1) << c.line;
        }
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[0]);  // a refused line leaves the request as it was
    }
}

TEST_F(SortShellKeywords, FixedShellsAreExpertOnly) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    Read("SHELL STL 0.1 0.2");
    Read("SHELL THETA PLOT");
    // Outside the expert mode the plain words are reported as unknown, and the two requests
    // already stored stay.
    for (const std::string word : {"SD7", "ST25"}) {
        const std::string out = Read(word);
        EXPECT_TRUE(Has(out, " > Unknown " + word + " keyword !")) << out;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 2);
    }
    // The "&" form works without the expert mode. Even in keyword-file mode it does not append:
    // two requests shrink to one, and entry 0 becomes D from 0.77 to 7.
    Read("&SD7");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "d");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MIN[0], 0.77f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MAX[0], 7.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[0]);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_PLOT[0], 0);  // left as it was
    // From here on the plain form is accepted as well, and ST25 prints nothing.
    Shared_State().SETTINGS_DATA.Expert_mode = true;
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    // Prompt mode puts this request in entry 0 with its plot flag at 1, so the check at the end
    // can tell that ST25 leaves the flag alone. After SD7 the kept value was 0, which could not be
    // told from a reset.
    Read("SHELL THETA PLOT");
    EXPECT_EQ(Read("ST25"), "");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 1);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_TYPE[0], "theta");
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MIN[0], 0.25f);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_MAX[0], 25.0f);
    Read("&ST25");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SHELL_PLOT[0], 1);
}

}  // namespace
