// The space-group information and symmetry-operator keywords: the switches each form sets and
// clears, how they add up over a run, and the SITE_INFO options and labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/keywords/keyword_group_test_support.hpp"

namespace {

using Calculator::Shared_State;

// The tests read keyword lines through Read and compare the switches and labels they leave in the
// shared KEYWORD_FLAGS. Sg and Set_Sg turn four space-group switches into a four-digit text and
// back, so a row can state the switches before and after a line. The other tests preset flags to
// the opposite of what is expected, or to old values, so that a line that does nothing is noticed.
// Since the flags outlive a Read, rows that need a fresh start call SetUp themselves.
class SpaceGroupInfoKeywords : public Calculator_Test::Keyword_Group_Test {
  protected:
    // The four SG switches as "info exti sub full", each 1 or 0.
    static std::string Sg() {
        const auto& f = Shared_State().KEYWORD_FLAGS;
        return std::string(f.KEYWORD_SG_INFO ? "1" : "0") + (f.KEYWORD_SG_EXTI ? "1" : "0") +
               (f.KEYWORD_SG_SUB ? "1" : "0") + (f.SG_INFO_FULL ? "1" : "0");
    }
    // The counterpart of Sg, with the digits in the same order. It reads s[0] to s[3], so the text
    // needs four characters; a character other than '1' turns its switch off.
    static void Set_Sg(const std::string& s) {
        auto& f = Shared_State().KEYWORD_FLAGS;
        f.KEYWORD_SG_INFO = s[0] == '1';
        f.KEYWORD_SG_EXTI = s[1] == '1';
        f.KEYWORD_SG_SUB = s[2] == '1';
        f.SG_INFO_FULL = s[3] == '1';
    }
};

// From every starting state, each form sets and clears its own switches and keeps the others.
TEST_F(SpaceGroupInfoKeywords, SgSwitchesAddUpOverARun) {
    struct Case {
        std::string line, from, to;
    };
    // SG_INFO from "0110" gives "1011": info and full go on, exti goes off, sub is kept. With RED,
    // "1111" becomes "1010", because full is cleared too. REDUCED is not taken for RED, so full
    // still goes on.
    const std::vector<Case> cases = {
        {"SG_ALL", "0000", "1111"},          {"SP_ALL", "0000", "1111"},
        {"SG_INFO", "0110", "1011"},         {"SP_INFO", "0000", "1001"},
        {"SPACE_GROUP_INFO red", "1111", "1010"},  {"LIST_SPACE_GROUP_INFO REDUCED", "0000", "1001"},
        {"SG_INFO X RED", "0000", "1001"},   // RED only as the first field
        {"SG_EXTI", "1011", "0111"},         {"SP_EXTI", "1000", "0100"},
        {"SG_EXTINCTIONS", "0001", "0101"},  {"SPACE_GROUP_EXTI", "0010", "0110"},
        {"SPACE_GROUP_EXTINCTIONS", "1111", "0111"},
        {"SG_SUB", "1101", "0110"},          {"SG_SUBGROUP", "0000", "0010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " from " + c.from);
        // Each row starts from a new set-up, and the starting switches are written after it so
        // that they are what the line meets.
        SetUp();
        Set_Sg(c.from);
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Sg(), c.to);
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);
    }
    // A run: after SG_SUB a later SG_INFO is still followed by the subgroups.
    SetUp();
    // SG_INFO clears exti but not sub, so the 1 set by SG_SUB survives as the third digit of
    // "1011".
    Read("SG_SUB");
    Read("SG_INFO");
    EXPECT_EQ(Sg(), "1011");
    // SG_ALL raises the four switches; SG_EXTI then clears info alone, leaving "0111" with sub and
    // full still on.
    Read("SG_ALL");
    Read("SG_EXTI");
    EXPECT_EQ(Sg(), "0111");
}

TEST_F(SpaceGroupInfoKeywords, OperatorKeywords) {
    struct Case {
        std::string line;
        bool shelx;
    };
    // The option word may stand in any field and in either case, as in "x y shelx", but it must
    // match whole: SHELXL leaves the option off.
    const std::vector<Case> cases = {
        {"WRITE_SYM_OP", false},          {"WRITE_SYMM SHELX", true},  {"WRITE_SYMM x y shelx", true},
        {"WRITE_SYMM_OP SHELXL", false},  {"WRITE_SYM", false},        {"WRITE_SYMMETRY_OPERATORS", false},
        {"WRITE_SYMOP SHELX", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Shared_State().KEYWORD_FLAGS.WRITE_SYM_OP_SHELX = true;  // an earlier line's option goes
        // There is no SetUp between rows, so the flag left by the previous row has to be cleared
        // or the check below would pass by itself.
        Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_SYM_OP = false;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_SYM_OP);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.WRITE_SYM_OP_SHELX, c.shelx);
    }
    for (const std::string line : {"APPLY_OP", "APPLY_SYMMETRY_OPERATOR", "APPLY_SYM_OP", "APPLY_SYMOP x"}) {
        SCOPED_TRACE(line);
        Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP = false;
        EXPECT_EQ(Read(line), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP);
    }
    // STAR_K and the Laue-class list store nothing, and are known keywords.
    const Calculator::Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
    for (const std::string line : {"STAR_K", "LST_LAUE", "LIST_LAUE", "LST_LAUE_CLASS", "LIST_LAUE_CLASS 1"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Read(line), "");
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);
        // The whole flag structure is compared with the copy taken before the loop, so a change
        // made by an earlier row would also fail the later ones.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before);
    }
}

TEST_F(SpaceGroupInfoKeywords, SiteInfoOptionsAndLabels) {
    struct Case {
        std::string line;
        bool all, rcf, mag;
        std::vector<std::string> labels;  // stored labels; none when the line keeps the earlier ones
    };
    // ALL, RCF, MAG and RCF_MAG act as pure options when they come first and alone; ALL also does
    // so before a label. Behind a label, RCF still sets its switch but is stored as a label too:
    // "FE1 RCF" gives rcf on and two labels. "RCF MAG" sets both switches, stores both words and
    // leaves all off.
    const std::vector<Case> cases = {
        {"SITE_INFO", true, false, false, {}},
        {"SITE_INFO ALL FE1", true, false, false, {}},
        {"LIST_SITE_INFO FE1 ALL", false, false, false, {"FE1", "ALL"}},
        {"SITE_INFO RCF", true, true, false, {}},
        {"SITE_INFO FE1 RCF", false, true, false, {"FE1", "RCF"}},
        {"SITE_INFO MAG", true, false, true, {}},
        {"SITE_INFO rcf_mag", true, false, true, {}},
        {"SITE_INFO FE1 O1 RCF_MAG", false, false, true, {"FE1", "O1", "RCF_MAG"}},
        {"SITE_INFO RCF MAG", false, true, true, {"RCF", "MAG"}},
        {"SITE_INFO RCFX", false, false, false, {"RCFX"}},
        {"SITE_INFO LONGLABEL", false, false, false, {"LONGLABEL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // An old label and both options are in place before the line, so a row can show that
        // labels are replaced or kept and that options not named are cleared.
        Shared_State().KEYWORD_FLAGS.NB_SITE_INFO_LABEL = 1;
        Shared_State().KEYWORD_FLAGS.SITE_INFO_LABEL[0] = "OLD";
        Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF = Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF_MAG = true;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SITE_INFO);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL, c.all);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF, c.rcf);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF_MAG, c.mag);
        const std::vector<std::string> kept = {"OLD"};
        // An empty list in a row stands for "no labels stored", in which case the single old label
        // must still be there.
        const std::vector<std::string>& labels = c.labels.empty() ? kept : c.labels;
        // ASSERT stops the test on a wrong count, before the loop compares labels that the line
        // did not store.
        ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_SITE_INFO_LABEL, static_cast<int>(labels.size()));
        for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SITE_INFO_LABEL[i], labels[i]);
    }
}

}  // namespace
