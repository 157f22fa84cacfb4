// Program path, report and settings keywords: SET's item words and paths, REPORT's kind words
// and file name, SETTING.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/reading_fixture.hpp"

namespace {

using Calculator::Shared_State;
using Calculator_Test::Framed;

class ProgramPathKeywords : public Calculator_Test::Keyword_Reading_Test {};

struct Set_Case {
    std::string line;
    std::string browser, editor, pdflatex;
    std::string screen;
};

TEST_F(ProgramPathKeywords, SetStoresThePathAsTyped) {
    const std::string two = Framed("  Warning: 2 arguments are mandatory for SET keyword ...");
    const std::string unknown = Framed(" Warning: Unknown argument for SET ...");
    const std::vector<Set_Case> cases = {
        {"SET EDITOR C:\\TOOLS\\ED.EXE", "", "C:\\TOOLS\\ED.EXE", "", ""},
        {"set editors /usr/bin/Vi", "", "/usr/bin/Vi", "", ""},
        {"SET browser /opt/Fire Fox", "", "", "", two},
        {"SET BROWSER_X firefox", "firefox", "", "", ""},
        {"SET PDFLATEX 'pdflatex'", "", "", "pdflatex", ""},
        {"SET PDFLATE x", "", "", "", unknown},
        {"SET BROWSER", "", "", "", two},
        {"SET", "", "", "", two},
        {"SET WORD X", "", "", "", unknown},
        {"SET EDIT X", "", "", "", unknown},
        // A path is taken whole, however long (not cut at the 64 characters of a field).
        {"SET BROWSER /opt/" + std::string(80, 'b') + "/Browse", "/opt/" + std::string(80, 'b') + "/Browse", "", "", ""},
    };
    for (const Set_Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        EXPECT_EQ(Screen_Of({c.line}), c.screen);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.command, c.browser);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_EDITOR.command, c.editor);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_PDFLATEX.command, c.pdflatex);
        // A program named by SET is the one to start: it no longer counts as missing.
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_EDITOR.defined, !c.editor.empty());
    }
}

TEST_F(ProgramPathKeywords, SetKeepsTheEarlierPathWhenRefused) {
    Screen_Of({"SET EDITOR nano", "SET EDITOR", "SET EDITOR a b"});
    EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_EDITOR.command, "nano");
}

struct Report_Case {
    std::vector<std::string> lines;
    std::string name;
    bool long_report, txt, latex;
};

TEST_F(ProgramPathKeywords, ReportKindAndFileName) {
    const std::vector<Report_Case> cases = {
        {{"REPORT"}, "archive.cif", false, false, false},
        {{"REPORT LONG"}, "archive.cif", true, false, false},
        {{"CREATE_REPORT EXTENDED"}, "archive.cif", true, false, false},
        {{"REPORT LATEX"}, "archive.cif", true, false, true},
        {{"REPORT My.cif TXT"}, "My.cif", true, true, false},
        {{"REPORT txt My.cif"}, "My.cif", true, true, false},
        {{"REPORT ./Data/x.cif LONG"}, "./Data/x.cif", true, false, false},
        // One field that is no kind word is the file name.
        {{"REPORT My.cif"}, "My.cif", false, false, false},
        // A file name that begins like a kind word stays a file name.
        {{"REPORT extra.cif"}, "extra.cif", false, false, false},
        {{"REPORT Latex_run.cif TXT"}, "Latex_run.cif", true, true, false},
        {{"REPORT LONG txt/x.cif"}, "txt/x.cif", true, false, false},
        {{"REPORT LONG", "REPORT My.cif"}, "My.cif", false, false, false},
        // A kind word among three fields: the other of the first two is the name.
        {{"REPORT LONG b.cif extra"}, "b.cif", true, false, false},
        // A name longer than a field of 64 characters is taken whole.
        {{"REPORT " + std::string(70, 'n') + ".cif"}, std::string(70, 'n') + ".cif", false, false, false},
        // The text and LaTeX switches stay raised; LONG is chosen by each line.
        {{"REPORT TXT", "REPORT LATEX", "REPORT"}, "archive.cif", false, true, true},
    };
    for (const Report_Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        SetUp();
        EXPECT_EQ(Screen_Of(c.lines), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME, c.name);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG, c.long_report);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT, c.txt);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX, c.latex);
        EXPECT_FALSE(Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML);
    }
}

// Two or more fields of which neither of the first two is a kind word name no report that can
// be told apart: the line is refused and no report is asked for, so that the file of an earlier
// line is not reported in its place.
TEST_F(ProgramPathKeywords, ReportWithoutAKindWordAmongTwoFieldsIsRefused) {
    for (const std::string line : {"REPORT A.CIF B.CIF", "REPORT second.cif FULL", "REPORT A B C"}) {
        SCOPED_TRACE(line);
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
        EXPECT_EQ(Screen_Of({"REPORT first.cif", line}), "   \n   Warning: Unknown argument for REPORT ...\n   \n");
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME, "first.cif");
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    }
}

TEST_F(ProgramPathKeywords, SettingIgnoresItsFields) {
    for (const std::string line : {"SETTING", "SETTINGS ALL"}) {
        SetUp();
        EXPECT_EQ(Screen_Of({line}), "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SETTING) << line;
    }
}

}  // namespace
