/*
 * Gives the HTML documents their style element and escapes text for them. WRITE_HTML_CSS picks a
 * style-sheet name from the settings by document kind and copies that file if it exists, else it
 * writes the built-in records. The document's unit is opened and closed by the caller; only the
 * style-sheet file is opened here, on a unit of its own. Failed writes are handed back as false,
 * without a message.
 */
#include "calculator/documentation/html_style.hpp"

#include <array>
#include <optional>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A line of the style-sheet file is read into a buffer of this size; a longer one is cut.
constexpr std::size_t Style_Line_Length = 1024;

// Holds the opening and closing style tags too. A copied file gets none added, so it has to bring
// its own. The size must follow the list: with fewer strings than 35, the rest would be written as
// empty records.
constexpr std::array<std::string_view, 35> Built_In_Style = {
    "<style TYPE='text/css'>",
    "  .title_main { font-family:'Trebuchet MS',Arial; font-size:24px; color:#AA0000; margin-left:50px; margin-right:50px; text-align:center; font-weight:bold; }",
    "  .title_1    { font-family:'Trebuchet MS',Arial; font-size:20px; color:#880000; margin-left:20px; background-color:#f5f5f5; }",
    "  .title_2    { font-family:'Trebuchet MS',Arial; font-size:20px; color:#880000; margin-left:50px; margin-right:50px; background-color:#f5f5f5; }",
    "  .title_3    { font-family:'Courier new';        font-size:14px; color:#660000; font-weight:bold; margin-left:30px;}",
    "  .header   { font-family:'Trebuchet MS',Arial; font-size:10px; color:#CCCCCC; margin-left:50px; line-height: 10pt;}",
    "  .retrait_1  { font-family:'Trebuchet MS',Arial; font-size:14px; margin-left:50px; margin-right:50px; text-align:justify; line-height:18.0pt;  }",
    "  .retrait_2  { font-family:'Trebuchet MS',Arial; font-size:14px; margin-left:50px; margin-right:50px; text-align:justify; line-height:18.0pt; color:#AAAAAA; }",
    "  .item       { font-family:'Trebuchet MS',Arial; font-size:14px; color:#aa0000;}",
    "  .item_2     { font-family:'Trebuchet MS',Arial; font-size:16px; color:#aa0000;}",
    "  .ligne_1    { background-color : #FAFAFA;}",
    "  .ligne_2    { background-color : #EEEEEE;}",
    "  .color_grey1{color:#323232;}",
    "  .cadre { background:#fafafa; border: 1px solid #F9F9F9;",
    "           margin-top: 0px; margin-left: 25px; margin-right: 25px; padding-right: 0px;",
    "           -moz-border-radius: 10px;",
    "    -webkit-border-radius: 10px;",
    "           -border-radius: 10px;}",
    "  hr {border-color: #CCC; background-color: #CCC; height:1px; padding: 0; border:0; margin-left:50px; margin-right:50px;}",
    "",
    " a:link,",
    "  a:active",
    "    { color:#666666;",
    "      text-decoration:none;",
    "      background-color:transparent;}",
    "  a:visited",
    "    { color:#666666;",
    "      text-decoration:none;",
    "      background-color:transparent;}",
    "  a:hover",
    "    { color:rgb(92,92,92);",
    "      text-decoration:none;",
    "      font-weight:bold;",
    "      background-color:transparent;}",
    "</style>",
};

// Comment lines of a style-sheet file start (after blanks) with "/" or "*".
bool Is_Skipped_Line(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos || line[first] == '/' || line[first] == '*';
}

// Copies the style-sheet file line by line; false when a record could not be written. A read
// error ends the copy there, as the end of the file would.
bool Copy_Style_File(int UNIT, const std::string& name) {
    // A second unit is needed because the document stays open on UNIT during the copy.
    const int unit = runtime::Free_Unit();
    // True means that no write failed, not that a style was copied. With no free unit, or a file
    // that cannot be opened, the document goes on without a style element.
    if (unit < 0) return true;
    if (!runtime::Open(unit, name).ok()) return true;
    bool written = true;
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        // Drops the carriage return of a file with Windows line ends. It comes before the other
        // tests, so a line holding nothing else counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > Style_Line_Length) line.resize(Style_Line_Length);
        if (Is_Skipped_Line(line)) continue;
        if (!runtime::Write_Line(UNIT, Trim_Right(line)).ok()) {
            written = false;
            // Leaves the loop instead of returning, so that the style-sheet unit is closed on this
            // path as well.
            break;
        }
    }
    (void)runtime::Close(unit);
    return written;
}

}  // namespace

bool WRITE_HTML_CSS(int UNIT, std::string_view INPUT_STRING) {
    const std::string_view variant = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_HTML_css (" + std::string(variant) + ")");

    // Stays empty for a variant other than the two below, and also when the setting is blank; both
    // cases lead to the built-in block.
    std::string file;
    if (variant == "vernadin") file = Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_css);
    else if (variant == "report") file = Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_report_css);

    // The file is looked up at every call: an edited style sheet shows in the next document.
    bool FILE_EXIST = false;
    if (!file.empty()) TEST_FILE_EXIST(file, FILE_EXIST, "");
    if (FILE_EXIST) {
        // The name as given is kept as a fallback when no resolved one comes back. From here on
        // the built-in block is no longer used, even if the copy yields nothing.
        const std::optional<std::string> found = runtime::Resolve_File_Name(file);
        return Copy_Style_File(UNIT, found ? *found : file);
    }

    for (std::string_view record : Built_In_Style)
        if (!runtime::Write_Line(UNIT, record).ok()) return false;
    return true;
}

}  // namespace Calculator

namespace Calculator {

// Works in one pass over the input, so the "&" of a reference just added is not escaped again.
// "x<1&y" grows from 5 to 12 characters. Quotes are left alone, so the result suits element text
// rather than a quoted attribute value.
std::string HTML_ESCAPE(std::string_view text) {
    std::string escaped;
    // A lower bound only: the string grows further when something is replaced.
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            // Other bytes pass unchanged, including those above 127, so the text keeps its
            // encoding.
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace Calculator
