// CIF and export-file keywords: the switches they raise and the scene-file options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/reading_fixture.hpp"

namespace {

using Calculator::Shared_State;

// Runs short lists of keyword lines through Screen_Of and checks the switches they leave, partly
// in KEYWORD_FLAGS and partly in SETTINGS_DATA. The table-driven tests call SetUp before each row,
// so the lines of one row build on each other but not on the row before. The last test works the
// other way round: it copies both structures and expects the lines to leave them unchanged.
class CifExportKeywords : public Calculator_Test::Keyword_Reading_Test {};

// One row: the lines read in order, then the state expected after the last of them. The rows fill
// the members by position, so the order of the booleans matters.
struct Export_Case {
    std::vector<std::string> lines;
    bool cif, ace, cel, lmk, scn, ins;
};

TEST_F(CifExportKeywords, SwitchesOfEachForm) {
    const std::vector<Export_Case> cases = {
        {{"ACTA"}, true, false, false, false, false, false},
        {{"cif"}, true, false, false, false, false, false},
        {{"CREATE_CIF extra words"}, true, false, false, false, false, false},
        {{"ACTA", "ACTA_OFF"}, false, false, false, false, false, false},
        {{"CIF", "CIF_OFF"}, false, false, false, false, false, false},
        {{"CREATE_ACE"}, false, true, false, false, false, false},
        {{"CREATE_CEL"}, false, false, true, false, false, false},
        {{"CREATE_LMK"}, false, false, false, true, false, false},
        {{"CREATE_SCN"}, false, false, false, false, true, false},
        {{"CREATE_INS"}, false, false, false, false, false, true},
        // No keyword lowers an export switch.
        {{"CREATE_ACE", "CREATE_INS", "ACTA_OFF"}, false, true, false, false, false, true},
    };
    for (const Export_Case& c : cases) {
        // The trace shows the last line of the row only; a row needs at least one line for back()
        // to be valid.
        SCOPED_TRACE(c.lines.back());
        // The framework runs SetUp once per test, not per row. Without this call the ACE switch of
        // one row would still be up in the CEL row.
        SetUp();
        EXPECT_EQ(Screen_Of(c.lines), "");
        // The CIF switch is a keyword flag, which the _OFF forms lower again; the five below are
        // settings.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF, c.cif);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_ACE, c.ace);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_CEL, c.cel);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_LMK, c.lmk);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_SCN, c.scn);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_INS, c.ins);
    }
}

struct Scene_Case {
    std::vector<std::string> lines;
    bool poly, mole, no_h, run;
};

// Each CREATE_SCN line decides all four options anew: RUN followed by a line with POLY leaves POLY
// alone. Case and order do not matter, but a longer word such as POLYHEDRA or RUNS raises nothing,
// and an unknown word does not stop MOLE from being taken.
TEST_F(CifExportKeywords, SceneOptionsAreExactWordsChosenByEachLine) {
    const std::vector<Scene_Case> cases = {
        {{"CREATE_SCN POLY NO_H"}, true, false, true, false},
        {{"create_scn run mole poly no_h"}, true, true, true, true},
        {{"CREATE_SCN POLYHEDRA NO_HYDROGEN RUNS"}, false, false, false, false},
        {{"CREATE_SCN MOLE OTHER"}, false, true, false, false},
        {{"CREATE_SCN RUN", "CREATE_SCN"}, false, false, false, false},
        {{"CREATE_SCN RUN", "CREATE_SCN POLY"}, true, false, false, false},
    };
    for (const Scene_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SetUp();
        // Called for its effect on the state; the text it returns is not checked here.
        Screen_Of(c.lines);
        EXPECT_TRUE(Shared_State().SETTINGS_DATA.create_SCN);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CREATE_SCN_POLY, c.poly);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CREATE_SCN_MOLE, c.mole);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CREATE_SCN_NO_H, c.no_h);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CREATE_SCN_RUN, c.run);
    }
}

// The structure-solution and tidy-up keywords are known words that store nothing.
TEST_F(CifExportKeywords, SolveAndTidyAreRecognisedAndStoreNothing) {
    for (const std::string line : {"CREATE_SOLVE", "CREATE_TO_SOLVE", "CREATE_FILES_TO_SOLVE", "SOLVE x",
                                   "CREATE_TIDY", "CREATE_TIDY_FILE", "CREATE_TIDY_INPUT_FILE"}) {
        SCOPED_TRACE(line);
        // These must be copies: references would compare the state with itself and the test could
        // not fail.
        const Calculator::Keyword_Flags flags = Shared_State().KEYWORD_FLAGS;
        const Calculator::Settings_Data settings = Shared_State().SETTINGS_DATA;
        EXPECT_EQ(Screen_Of({line}), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == flags);
        EXPECT_TRUE(Shared_State().SETTINGS_DATA == settings);
    }
}

}  // namespace
