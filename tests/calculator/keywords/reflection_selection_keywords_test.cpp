// HKL_POS, HKL_NEG, ABSENT_HKL, FIND_HKL_LIST, LIST_EXTI and their aliases: the options, the
// threshold, the rule and the output files opened on units 31 and 32.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/keywords/reflection_keywords_test_support.hpp"

namespace {

using Calculator::HKL_SEARCH_UNIT;
using Calculator::HKL_SUPPRESS_UNIT;
using Calculator::Shared_State;

// Besides the state, the rows of one test share units 31 and 32: a file opened by one line stays
// connected until a later line or the test closes it.
class ReflectionSelectionKeywords : public Calculator_Test::Keyword_Reading {};

// "(closed)" is the name of no file in these tests, so one text comparison covers both an open
// unit and a closed one, and a failure prints which file was connected.
std::string Connected(int unit) { return runtime::Connected_Name(unit).value_or("(closed)"); }

TEST_F(ReflectionSelectionKeywords, PositiveNegativeAndAbsentOptions) {
    struct Case {
        std::string line;
        bool all, out, write;
        float i_sig;
    };
    // Each line starts from I/sigma 3 and every switch up; all is ABSENT_HKL's ALL, false for the others.
    const std::vector<Case> cases = {
        {"HKL_POS", false, false, false, 3.0f},
        {"HKL_POSITIVE OUTPUT 5", false, true, false, 5.0f},
        {"POS_HKL ALL X", false, false, false, 3.0f},
        {"POSITIVE_HKL WRITE", false, false, true, 3.0f},
        {"HKL_NEG OUT", false, true, false, 3.0f},
        {"HKL_NEGATIVE 2.5 WRITES", false, false, true, 2.5f},
        {"NEG_HKL", false, false, false, 3.0f},
        {"NEGATIVE_HKL 1e1", false, false, false, 10.0f},
        {"ABSENT_HKL ALL 2", false, false, false, 2.0f},  // a threshold cancels an earlier ALL
        {"HKL_ABSENT 2 ALL OUT", true, true, false, 2.0f},
        {"ABSENT_HKL", false, false, false, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto& F = Shared_State().KEYWORD_FLAGS;
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        // With every switch up beforehand, a false afterwards proves that the line lowered it;
        // starting from false, a switch that was never reset would go unnoticed.
        F.POS_OUT = F.POS_WRITE = F.NEG_OUT = F.NEG_WRITE = F.ABSENT_ALL = F.ABSENT_OUT = F.ABSENT_WRITE = true;
        F.KEYWORD_HKL_POS = F.KEYWORD_HKL_NEG = F.KEYWORD_ABSENT_HKL = false;
        EXPECT_EQ(Read(c.line), "");
        // The group of the keyword is read from its spelling: the positive forms contain POS, the
        // negative ones NEG, and what remains is ABSENT_HKL or HKL_ABSENT.
        const bool pos = c.line.find("POS") != std::string::npos;
        const bool neg = c.line.find("NEG") != std::string::npos;
        const bool absent = !pos && !neg;
        EXPECT_EQ(F.KEYWORD_HKL_POS, pos);
        EXPECT_EQ(F.KEYWORD_HKL_NEG, neg);
        EXPECT_EQ(F.KEYWORD_ABSENT_HKL, absent);
        // Only the switches of the keyword that was read are compared. Those of the other two were
        // raised above and are not examined for this row.
        if (pos) {
            EXPECT_EQ(std::make_pair(F.POS_OUT, F.POS_WRITE), std::make_pair(c.out, c.write));
        }
        if (neg) {
            EXPECT_EQ(std::make_pair(F.NEG_OUT, F.NEG_WRITE), std::make_pair(c.out, c.write));
        }
        if (absent) {
            EXPECT_EQ(F.ABSENT_ALL, c.all);
            EXPECT_EQ(std::make_pair(F.ABSENT_OUT, F.ABSENT_WRITE), std::make_pair(c.out, c.write));
        }
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, c.i_sig);
    }
}

TEST_F(ReflectionSelectionKeywords, WriteOpensTheFileNamedAfterTheReflectionFile) {
    // Two rows write beside a reflection file in this folder, so it must exist first: opening a
    // file in a missing folder fails and lowers WRITE.
    std::filesystem::create_directory("Run.1");
    struct Case {
        std::string hkl_file, line, output;
    };
    // The output name is the stem of the reflection file, a suffix for the keyword and a
    // lower-case ".hkl", so DATA.HKL gives DATA_NEG.hkl. An empty name still gives "_NEG.hkl", and
    // "Run.1/x" keeps its folder because the point there is not that of an extension.
    const std::vector<Case> cases = {
        {"DATA.HKL", "HKL_NEG WRITE", "DATA_NEG.hkl"},
        {"", "HKL_NEG WRITE", "_NEG.hkl"},
        {"Run.1/My.data.hkl", "HKL_POS WRITE", "Run.1/My.data_POS.hkl"},
        {"Run.1/x", "ABSENT_HKL WRITE ALL", "Run.1/x_ABSENT.hkl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " " + c.hkl_file);
        Shared_State().KEYWORD_FLAGS.HKL_FILE = c.hkl_file;
        EXPECT_EQ(Read(c.line), "");
        const auto& F = Shared_State().KEYWORD_FLAGS;
        const std::string& own = c.line.starts_with("HKL_NEG") ? F.NEG_SEARCH_FILE
                                 : c.line.starts_with("HKL_POS") ? F.POS_SEARCH_FILE
                                                                 : F.ABSENT_SEARCH_FILE;
        EXPECT_EQ(own, c.output);
        // The unit is still connected once the line has been read, and the file already exists
        // although no selection has run.
        EXPECT_EQ(Connected(HKL_SEARCH_UNIT), c.output);
        EXPECT_TRUE(std::filesystem::exists(c.output));
    }
    // The next selection closes the unit; without WRITE it opens nothing.
    Read("HKL_POS OUT");
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "(closed)");
    // An earlier file of that name is written from its beginning.
    Calculator_Test::Write_File("DATA_NEG.hkl", "old contents\n");
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "DATA.HKL";
    Read("HKL_NEG WRITE");
    // Reading the keyword line is enough to empty the file; the old contents are gone before any
    // reflection is written.
    EXPECT_EQ(Calculator_Test::Read_File("DATA_NEG.hkl"), "");
}

// In a keyword file every line is read before the selections run: unit 31 holds the file of the
// last line that asked for one, and each earlier WRITE keeps its switch and its own file name,
// which its selection opens again when it runs.
TEST_F(ReflectionSelectionKeywords, EachWriteKeepsItsOwnFile) {
    auto& F = Shared_State().KEYWORD_FLAGS;
    // The stem "D" runs through all the names below, so the suffix alone tells which line opened
    // unit 31.
    F.HKL_FILE = "D.hkl";
    Read("HKL_POS WRITE");
    Read("FIND_HKL_LIST 3 OUT");  // no WRITE: unit 31 is left as it was
    EXPECT_TRUE(F.POS_WRITE);
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "D_POS.hkl");
    // This takes unit 31 over from D_POS.hkl. POS_WRITE and POS_SEARCH_FILE must survive, because
    // they are all the positive selection has left to find its file again.
    Read("HKL_NEG WRITE");
    EXPECT_TRUE(F.POS_WRITE);
    EXPECT_TRUE(F.NEG_WRITE);
    EXPECT_EQ(F.POS_SEARCH_FILE, "D_POS.hkl");
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "D_NEG.hkl");
    // The list shares unit 31 with the other selections but has its own switch and file name, so
    // the negative selection's pair stays intact. Rule 3 gives the suffix "_exti_3".
    Read("FIND_HKL_LIST 3 WRITE");
    EXPECT_TRUE(F.NEG_WRITE);
    EXPECT_TRUE(F.HKL_LIST_WRITE);
    EXPECT_EQ(F.NEG_SEARCH_FILE, "D_NEG.hkl");
    EXPECT_EQ(F.HKL_SEARCH_FILE, "D_exti_3.hkl");
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "D_exti_3.hkl");
    // Here lies the difference from FIND_HKL_LIST, which without WRITE left the unit connected.
    // Closing it does not lower HKL_LIST_WRITE, which belongs to another selection.
    Read("ABSENT_HKL OUT");  // closes unit 31 whatever its options
    EXPECT_TRUE(F.HKL_LIST_WRITE);
    EXPECT_FALSE(F.ABSENT_WRITE);
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "(closed)");
}

TEST_F(ReflectionSelectionKeywords, AFileThatCannotBeCreatedLowersWrite) {
    // The folder is never created, so the file cannot be opened whatever the rights of the user
    // running the test.
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "no_such_folder/DATA.hkl";
    EXPECT_EQ(Read("HKL_POS WRITE"),
              Warning("  !! no_such_folder/DATA_POS.hkl cannot be created: no reflection will be written !!"));
    // Only the writing is given up: the switch goes down so that nothing is sent to a closed unit,
    // while the keyword flag stays up and the selection is still requested.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.POS_WRITE);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_HKL_POS);
    EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "(closed)");
    // The two options open separate files in the same missing folder, so both switches must go
    // down.
    Read("FIND_HKL_LIST 3 WRITE SUPPRESS");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_LIST_WRITE);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_LIST_SUPPRESS);
    EXPECT_EQ(Connected(HKL_SUPPRESS_UNIT), "(closed)");
}

TEST_F(ReflectionSelectionKeywords, NumbersPastTheTenthFieldAreRefused) {
    std::string line = "HKL_POS";
    // Nine OUT words fill fields 1 to 9, which puts the 4 below in field 10, the last one a number
    // is read from; it lands in VAR[9] because VAR counts from 0.
    for (int i = 0; i < 9; ++i) line += " OUT";
    EXPECT_EQ(Read(line + " 4"), "");  // field 10
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 4.0f);
    EXPECT_FLOAT_EQ(Calculator::Shared_State().KEYWORD_LINE.VAR[9], 4.0f);
    // One more OUT moves the number to field 11. The 6 is dropped with a warning and the threshold
    // keeps the 4 of the line before, but the rest of the line, its OUT and its flag, still holds.
    EXPECT_EQ(Read(line + " OUT 6"),
              Warning("  Warning: the number in argument 11 of HKL_POS keyword is ignored (numbers are read from "
                      "the first 10 arguments) ..."));
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 4.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.POS_OUT);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_HKL_POS);
}

TEST_F(ReflectionSelectionKeywords, FindHklListRuleAndOptions) {
    struct Case {
        std::string line;
        int rule;
        bool out, all, write, suppress;
        float i_sig;
    };
    // The first field is the rule. A number loses its fraction, so 2.7 gives 2, and the first
    // character of a word gives A 16, B 17, C 18, F 19 or I 20. That is why ALL in first place
    // means rule 16 and leaves HKL_LIST_ALL down, while after -5 it is the option. A number in a
    // later field is the threshold.
    const std::vector<Case> cases = {
        {"FIND_HKL_LIST 7 4.5", 7, false, false, false, false, 4.5f},
        {"FIND_HKL_LST 2.7 OUTPUT", 2, true, false, false, false, 3.0f},
        {"EXTRACT_HKL_LIST -5 ALL", -5, false, true, false, false, 3.0f},
        {"EXTRACT_HKL_LST I", 20, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST 20", 20, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST ALL", 16, false, false, false, false, 3.0f},  // its first character is A
        {"FIND_HKL_LIST B", 17, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST C", 18, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST F", 19, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST -16", -16, false, false, false, false, 3.0f},
        {"FIND_HKL_LIST 33 X REMOVE", 33, false, false, false, true, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto& F = Shared_State().KEYWORD_FLAGS;
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        F.HKL_LIST_OUT = F.HKL_LIST_ALL = F.HKL_LIST_WRITE = F.HKL_LIST_SUPPRESS = true;
        F.KEYWORD_FIND_HKL_LIST = false;
        // The REMOVE row needs a reflection file name with an extension: without one the option
        // would be lowered with a warning, and both the empty screen and the suppress check would
        // fail.
        F.HKL_FILE = "DATA.HKL";
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(F.HKL_RULE_NUMOR, c.rule);
        EXPECT_EQ(F.HKL_LIST_OUT, c.out);
        EXPECT_EQ(F.HKL_LIST_ALL, c.all);
        EXPECT_EQ(F.HKL_LIST_WRITE, c.write);
        EXPECT_EQ(F.HKL_LIST_SUPPRESS, c.suppress);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, c.i_sig);
        EXPECT_TRUE(F.KEYWORD_FIND_HKL_LIST);
    }
}

TEST_F(ReflectionSelectionKeywords, FindHklListRefusals) {
    // An accepted line leaves rule 5 and OUT behind for the refused lines to preserve. Its flag is
    // lowered by hand, so a refused line that raised it would show.
    Read("FIND_HKL_LIST 5 OUT");
    Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL_LIST = false;
    // 0.5 loses its fraction and becomes rule 0, which is refused, and 34 lies just past the
    // accepted 33. OUT and NAN stand in the place of the rule and begin with none of its letters.
    // The wrong-rule message comes without the empty lines that frame a warning.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FIND_HKL_LIST", Warning("  Warning: Argument(s) is(are) mandatory for FIND_HKL_LIST keyword ...")},
        {"FIND_HKL_LIST 0.5", "  ... Wrong selection rule number ...\n"},
        {"FIND_HKL_LIST 34 ALL", "  ... Wrong selection rule number ...\n"},
        {"FIND_HKL_LIST -34", "  ... Wrong selection rule number ...\n"},
        {"FIND_HKL_LIST OUT", "  ... Wrong selection rule number ...\n"},
        {"FIND_HKL_LIST NAN", "  ... Wrong selection rule number ...\n"},
    };
    for (const auto& [line, screen] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Read(line), screen);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_RULE_NUMOR, 5);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_LIST_OUT);
        // "34 ALL" must not raise this switch: the options of a line with a wrong rule are not
        // applied.
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL_LIST);
    }
}

TEST_F(ReflectionSelectionKeywords, FindHklListFiles) {
    struct Case {
        std::string line, write_file, suppress_file;
    };
    // A negative rule is written with an "m" in the search file, so -3 gives "_exti_m3", while the
    // suppress file carries the number without its sign, "_suppress_exti_3". REMOVE is another
    // word for SUPPRESS.
    const std::vector<Case> cases = {
        {"FIND_HKL_LIST -3 WRITE SUPPRESS", "Data_exti_m3.hkl", "Data_suppress_exti_3.hkl"},
        {"FIND_HKL_LIST 12 WRITE", "Data_exti_12.hkl", "(closed)"},
        {"FIND_HKL_LIST 5 SUPPRESS", "(closed)", "Data_suppress_exti_5.hkl"},
        {"FIND_HKL_LIST -20 WRITE REMOVE", "Data_exti_m20.hkl", "Data_suppress_exti_20.hkl"},
    };
    // Both units are closed before each line, because FIND_HKL_LIST without WRITE leaves unit 31
    // alone: the file of rule 12 would otherwise still be connected when "5 SUPPRESS" expects it
    // closed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        (void)runtime::Close(HKL_SEARCH_UNIT);
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
        Shared_State().KEYWORD_FLAGS.HKL_FILE = "Data.HKL";
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Connected(HKL_SEARCH_UNIT), c.write_file);
        EXPECT_EQ(Connected(HKL_SUPPRESS_UNIT), c.suppress_file);
        // The stored name is compared only when the row opens that file; for a closed unit the
        // test asks nothing of it.
        if (c.write_file != "(closed)") {
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_SEARCH_FILE, c.write_file);
        }
        if (c.suppress_file != "(closed)") {
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_SUPPRESS_FILE, c.suppress_file);
        }
    }
}

TEST_F(ReflectionSelectionKeywords, FindHklListWithoutAReflectionFileWritesNothing) {
    // None of these names has an extension; the point in "run.1/Data" belongs to the folder.
    // HKL_NEG WRITE accepts such names, but FIND_HKL_LIST needs the extension before it opens a
    // file.
    for (const std::string hkl_file : {"", "Data", "run.1/Data"}) {
        SCOPED_TRACE(hkl_file);
        Shared_State().KEYWORD_FLAGS.HKL_FILE = hkl_file;
        // Names left from an earlier line must not be opened in place of the missing ones, so both
        // are filled in and the units must still be closed.
        Shared_State().KEYWORD_FLAGS.HKL_SEARCH_FILE = Shared_State().KEYWORD_FLAGS.HKL_SUPPRESS_FILE = "earlier.hkl";
        // WRITE and SUPPRESS together give a single warning, and the rest of the line counts: OUT,
        // rule 4 and the keyword flag are all set.
        EXPECT_EQ(Read("FIND_HKL_LIST 4 WRITE SUPPRESS OUT"),
                  Warning("  !! No reflection file named: the WRITE and SUPPRESS options of FIND_HKL_LIST write no "
                          "file !!"));
        EXPECT_EQ(Connected(HKL_SEARCH_UNIT), "(closed)");
        EXPECT_EQ(Connected(HKL_SUPPRESS_UNIT), "(closed)");
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_LIST_WRITE);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_LIST_SUPPRESS);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_LIST_OUT);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_RULE_NUMOR, 4);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL_LIST);
    }
}

TEST_F(ReflectionSelectionKeywords, ListExtiFormsIgnoreTheirFields) {
    for (const std::string form : {"LIST_EXTI", "LIST_EXTI_RULE", "LST_EXTI", "LST_EXTI_RULE"}) {
        SCOPED_TRACE(form);
        Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_EXTI = false;
        // For the other selection keywords a 5 here would be a threshold or a rule and WRITE would
        // open a file. The threshold must keep its start-up value of 3, which nothing in this test
        // sets.
        EXPECT_EQ(Read(form + " 5 WRITE"), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_LIST_EXTI);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 3.0f);
    }
}

}  // namespace
