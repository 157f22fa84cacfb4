/*
 * Shows the report either by handing the file to the browser or by reading its lines, stripping
 * the tags from each and writing the result out. The text path runs when browsing was not
 * requested or no browser is defined, and a missing file ends the routine before either path is
 * tried. HTML_TO_TEXT works on one line at a time and keeps nothing between lines.
 */
#include "calculator/readers/html_report.hpp"

#include <array>
#include <string_view>

#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/external_applications.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr std::string_view Report_File = "nreport.html";
constexpr std::size_t Report_Line_Length = 265;

// One literal replacement: found must not be empty, since the scan in Replace_All advances only
// past the text it has replaced.
struct Rule {
    std::string_view found, becomes;
};

// The report's mark-up: exact, upper-case tags only, applied in this order.
constexpr std::array<Rule, 32> Rules{{
    {"&deg;", " deg."}, {"&lt;", " < "}, {"<TD>", "  "}, {"</TH>", "  "}, {"&nbsp;", "  "},
    {"<TD ALIGN=RIGHT>", "  "}, {"<P>", ""}, {"<BR>", " "}, {"<HR>", ""}, {"</TD>", ""},
    {"<TR>", ""}, {"</TR>", ""}, {"<TH ALIGN='LEFT'>", ""}, {"<TH>", ""}, {"<TT>", ""},
    {"</TT>", ""}, {"<HTML>", ""}, {"</HTML>", ""}, {"<HEAD>", ""}, {"</HEAD>", ""},
    {"<TITLE>", ""}, {"</TITLE>", ""}, {"<BODY>", ""}, {"</BODY>", ""}, {"<TABLE BORDER>", ""},
    {"</TABLE>", ""}, {"<H1>", ""}, {"</H1>", ""}, {"<H2>", "*** "}, {"</H2>", " ***"},
    {"<H3>", " >> "}, {"</H3>", ""},
}};

// Every occurrence replaced, scanning on after the inserted text, so a replacement that
// holds the searched text cannot loop.
void Replace_All(std::string& line, std::string_view found, std::string_view becomes) {
    for (std::size_t at = line.find(found); at != std::string::npos; at = line.find(found, at + becomes.size()))
        line.replace(at, found.size(), becomes);
}

}  // namespace

void HTML_TO_TEXT(std::string& line) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "HTML_TO_TEXT");
    const std::size_t length = line.size();
    // Since &lt; is replaced early by a bracket with blanks around it, an escaped &lt;TD> turns
    // into " < TD>", which the later <TD> rule no longer matches.
    for (const Rule& rule : Rules) Replace_All(line, rule.found, rule.becomes);
    // No rule touches this tag, so it is still there to be found after the replacements, and the
    // whole line is then blanked.
    if (line.find("<ADDRESS>") != std::string::npos) line.assign(length, ' ');
    // The line keeps its length: cut, or filled with blanks.
    line.resize(length, ' ');
}

void READ_NREPORT_HTML() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_NREPORT_HTML");
    bool exists = false;
    TEST_FILE_EXIST(Report_File, exists, "out");
    if (!exists) return;
    if (Shared_State().KEYWORD_FLAGS.NREPORT_BROWSE && Shared_State().SETTINGS_DATA.MY_BROWSER.defined) {
        LAUNCH_BROWSER(Report_File);
        return;
    }
    const auto lines = Read_Reader_Lines(Report_File, Report_Line_Length);
    if (!lines) {
        WRITE_INFO_FRAMED(" >>> " + std::string(Report_File) + " cannot be opened !");
        return;
    }
    // The loop takes a copy of each line, because the conversion edits its argument in place.
    for (std::string line : *lines) {
        line.resize(Report_Line_Length, ' ');
        HTML_TO_TEXT(line);
        // The padding is taken off again before output; a line that held nothing but tags is still
        // written, as an empty one, so the report keeps its line count.
        WRITE_INFO("  " + std::string(LTMD_Text_Utilities::Trim_Right(line)));
    }
}

}  // namespace Calculator
