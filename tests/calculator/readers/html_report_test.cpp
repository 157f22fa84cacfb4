/*
 * Checks how the lines of an HTML report become plain text and how nreport.html is shown on the
 * screen or passed to a browser. The conversion is tested alone on single lines through Converted,
 * then as part of READ_NREPORT_HTML, whose printed lines are captured by Screen. The report is
 * found by its fixed name, so each test writes that file before the call, except where its absence
 * is the case under test.
 */
#include "calculator/readers/html_report.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/readers/cell_readers_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Write_File;

class HtmlReport : public Calculator_Test::Cell_Reader_Test {};

// HTML_TO_TEXT rewrites the line in place and must keep its length, so the text is padded with
// blanks first and trimmed afterwards. A line that comes out blank gives "": find_last_not_of
// returns npos, and npos + 1 wraps to 0.
std::string Converted(std::string line, std::size_t length = 80) {
    line.resize(std::max(length, line.size()), ' ');
    const std::size_t before = line.size();
    HTML_TO_TEXT(line);
    EXPECT_EQ(line.size(), before);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST_F(HtmlReport, MarkUpRulesInOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<H2>Data collection</H2>", "*** Data collection ***"},
        {"<H3>Crystal</H3>", " >> Crystal"},
        {"<TR><TD>a</TD><TD ALIGN=RIGHT>5.4307</TD></TR>", "  a  5.4307"},
        {"<TH ALIGN='LEFT'>Cell</TH><TH>Value</TH>", "Cell  Value"},
        {"beta = 101.2&deg;", "beta = 101.2 deg."},
        {"I&lt;2s &gt; x", "I < 2s &gt; x"},
        {"one<BR>two<P>three<HR>", "one twothree"},
        {"<HTML><HEAD><TITLE>Report</TITLE></HEAD><BODY>", "Report"},
        {"<TABLE BORDER><TT>x</TT></TABLE><H1>Top</H1>", "xTop"},
        {"a&nbsp;b", "a  b"},
        // Lower-case tags, other attributes and a tag split over two lines stay as they are.
        {"<h2>low</h2><TD align=right>x", "<h2>low</h2><TD align=right>x"},
        {"<TABLE", "<TABLE"},
        {"text <ADDRESS>me</ADDRESS>", ""},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(Converted(line), expected) << line;
    // The text moves within the line's length; a growing replacement is cut at the end.
    std::string narrow = "<H3>abc";
    HTML_TO_TEXT(narrow);
    EXPECT_EQ(narrow, " >> abc");
}

TEST_F(HtmlReport, ReportShownAsTextLineByLine) {
    Write_File("nreport.html",
               "<HTML>\r\n<H2>KappaCCD</H2>\r\n<P>\r\n<TD>Temperature</TD><TD>150 K</TD>\r\n" + std::string(300, 'x') +
                   "TAIL\r\n<ADDRESS>Nonius</ADDRESS>\r\n</HTML>\r\n");
    const auto screen = Screen([] { READ_NREPORT_HTML(); });
    const std::vector<std::string> expected = {"   ",   "    *** KappaCCD ***", "   ", "      Temperature  150 K",
                                               "    " + std::string(265, 'x'), "   ", "   "};
    EXPECT_EQ(screen, expected);
}

TEST_F(HtmlReport, MissingEmptyOrJunkReports) {
    auto screen = Screen([] { READ_NREPORT_HTML(); });
    EXPECT_EQ(screen, (std::vector<std::string>{"   ", "   >>> nreport.html does not exist !", "   "}));
    Write_File("nreport.html", "");
    EXPECT_TRUE(Screen([] { READ_NREPORT_HTML(); }).empty());
    // The length is given because the text holds a zero byte, which would otherwise end it. Its
    // single newline makes two lines, hence two on the screen.
    Write_File("nreport.html", std::string("\x01\xff<TR\n>\0x", 9));
    screen = Screen([] { READ_NREPORT_HTML(); });
    EXPECT_EQ(screen.size(), 2u);
}

TEST_F(HtmlReport, BrowseHandsTheReportToTheBrowser) {
    Write_File("nreport.html", "<H2>x</H2>\n");
    Shared_State().KEYWORD_FLAGS.NREPORT_BROWSE = true;
    // Without a browser in the settings: the text display.
    EXPECT_EQ(Screen([] { READ_NREPORT_HTML(); }).size(), 1u);
    // The touch command takes the place of a browser: the file "opened" that it creates proves
    // that the command was run.
    Shared_State().SETTINGS_DATA.MY_BROWSER = {"/usr/bin/touch opened", true};
    EXPECT_TRUE(Screen([] { READ_NREPORT_HTML(); }).empty());
    EXPECT_TRUE(std::filesystem::exists("opened"));
}

}  // namespace
