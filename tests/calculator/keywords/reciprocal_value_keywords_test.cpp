// The reciprocal-space value keywords read through the command-keyword reader.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using namespace Calculator;

// Feeds text lines to the keyword reader and checks what they leave in the shared KEYWORD_FLAGS: a
// list of values, its count and a flag for six families of spellings. A table of pointers to
// members lets the first two tests run one loop body over all the families; the third covers
// spellings with a slash, which need quotes. The flags are global and outlive a Read, so
// VERNADIN_INIT goes before each new form, and the order of the lines within a test matters.
class ReciprocalValueKeywords : public Calculator_Test::Known_Keyword_Reading {};

struct Family {
    std::vector<std::string> forms;
    // The name the messages print, whichever spelling was typed: a line starting with TH is
    // reported as THETA_HKL.
    std::string warning_name;
    // The length belongs to the type, so a field with another capacity does not fit here and
    // breaks the build.
    std::array<float, 100> Keyword_Flags::*values;
    int Keyword_Flags::*count;
    bool Keyword_Flags::*flag;
};

// Each row needs at least two forms, because the missing-value test takes forms[1]. The
// apostrophes inside the STL strings are part of the typed line.
const std::vector<Family> Families = {
    {{"STL", "STL_HKL", "'SINTHETA/WAVE'", "'SINTHETA/LAMBDA'"}, "STL", &Keyword_Flags::STL_VALUE,
     &Keyword_Flags::NB_STL_VALUE, &Keyword_Flags::KEYWORD_STL},
    {{"D_HKL", "DHKL"}, "D_HKL", &Keyword_Flags::DHKL_VALUE, &Keyword_Flags::NB_DHKL_VALUE,
     &Keyword_Flags::KEYWORD_D_HKL},
    {{"D_STAR", "D_STAR_HKL", "DSTAR", "DSTARHKL", "DSTAR_HKL"}, "D_STAR", &Keyword_Flags::DSTAR_VALUE,
     &Keyword_Flags::NB_DSTAR_VALUE, &Keyword_Flags::KEYWORD_D_STAR},
    {{"Q_HKL", "QHKL"}, "Q_HKL", &Keyword_Flags::QHKL_VALUE, &Keyword_Flags::NB_QHKL_VALUE,
     &Keyword_Flags::KEYWORD_Q_HKL},
    {{"THETA", "TH", "TH_HKL", "THETAHKL", "THETA_HKL"}, "THETA_HKL", &Keyword_Flags::THETA_VALUE,
     &Keyword_Flags::NB_THETA_VALUE, &Keyword_Flags::KEYWORD_THETA},
    {{"2THETA", "2TH", "2TH_HKL", "2THETA_HKL", "TWO_THETA", "TWO_THETA_HKL"}, "2THETA_HKL",
     &Keyword_Flags::TWO_THETA_VALUE, &Keyword_Flags::NB_TWO_THETA_VALUE, &Keyword_Flags::KEYWORD_TWO_THETA},
};

TEST_F(ReciprocalValueKeywords, EachLineReplacesItsKeywordsList) {
    for (const Family& f : Families) {
        for (const std::string& form : f.forms) {
            if (form.front() == '\'') continue;  // the quoted forms are read below
            // All forms of a family write the same fields. Without this reset the flag raised by
            // the previous form would satisfy the check for a form that did nothing.
            VERNADIN_INIT();
            Read(form + " 0.1 0.2 0.5");
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*f.count, 3) << form;
            EXPECT_FLOAT_EQ((Shared_State().KEYWORD_FLAGS.*f.values)[0], 0.1f) << form;
            EXPECT_FLOAT_EQ((Shared_State().KEYWORD_FLAGS.*f.values)[2], 0.5f) << form;
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.*f.flag) << form;
            // Replacing gives count 1 with 0.3 in slot 0; appending to the three earlier values
            // would give 4. The "=" must not count as a value.
            Read(form + " = 0.3");
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*f.count, 1) << form;
            EXPECT_FLOAT_EQ((Shared_State().KEYWORD_FLAGS.*f.values)[0], 0.3f) << form;
        }
    }
    // The lists are independent of each other.
    VERNADIN_INIT();
    Read("STL 0.25");
    Read("D_HKL = 1.54");
    // Twenty values on one line: the last, 179, must land in slot 19.
    Read("2TH 10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 175 178 179");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_STL_VALUE, 1);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.STL_VALUE[0], 0.25f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DHKL_VALUE, 1);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DHKL_VALUE[0], 1.54f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_TWO_THETA_VALUE, 20);
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.TWO_THETA_VALUE[19], 179.0f);
}

TEST_F(ReciprocalValueKeywords, MissingOrUnreadableValuesChangeNothing) {
    for (const Family& f : Families) {
        const std::string& form = f.forms[1];
        VERNADIN_INIT();
        // Sets a known list of one value, 1.5, that both refused lines below must leave alone.
        Read(form + " 1.5");
        std::string out = Read(form);
        EXPECT_TRUE(Has(out, "  Warning: Argument(s) is(are) mandatory for " + f.warning_name + " keyword ..."))
            << form << out;
        // The 2.5 is readable, but the X after it refuses the whole line: a partial store would
        // show 2.5 in slot 0.
        out = Read(form + " 2.5 X");
        EXPECT_NE(out.find("   >> Error reading file at line: " + f.warning_name + " !\n"), std::string::npos)
            << form << out;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*f.count, 1) << form;
        EXPECT_FLOAT_EQ((Shared_State().KEYWORD_FLAGS.*f.values)[0], 1.5f) << form;
    }
}

TEST_F(ReciprocalValueKeywords, SlashFormsAreReachedBetweenQuotesAndTakeTheirValues) {
    // Typed plainly, the keyword word ends at the slash and names no keyword.
    std::string upper, typed;
    ASSERT_TRUE(Clean_Keyword_Line("SINTHETA/LAMBDA 0.25", upper, typed));
    // Lowered first, so that a raised flag can only come from the call below.
    Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD = false;
    IDENTIFICATION_KEYWORDS(upper, typed);
    EXPECT_TRUE(Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);
    EXPECT_EQ(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, "SINTHETA");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_STL_VALUE, 0);
    // Quoted, the word is matched and its arguments begin after the closing quote: the quoted
    // forms take their values as the plain ones do, with "=" or a second quoted field too.
    const struct {
        const char* line;
        int count;
        float first;
    } quoted[] = {
        {"'SINTHETA/WAVE' 0.25", 1, 0.25f},
        {"'SINTHETA/LAMBDA' 0.1 0.3", 2, 0.1f},
        {"\"SINTHETA/LAMBDA\" = 0.4", 1, 0.4f},
        {"'SINTHETA/WAVE' '0.2'", 1, 0.2f},
    };
    for (const auto& q : quoted) {
        VERNADIN_INIT();
        const std::string out = Read(q.line);
        // An unreadable argument prints this text, so its absence shows that no piece of the
        // quoted word was taken for a value.
        EXPECT_EQ(out.find("Error reading"), std::string::npos) << q.line << out;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_STL_VALUE, q.count) << q.line;
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.STL_VALUE[0], q.first) << q.line;
    }
    // A quoted word with nothing after it still asks for its argument.
    EXPECT_TRUE(Has(Read("'SINTHETA/WAVE'"), "  Warning: Argument(s) is(are) mandatory for STL keyword ..."));
}

}  // namespace
