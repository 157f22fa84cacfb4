/*
 * Sends report lines to the units of the HTML, text and LaTeX files and escapes values for HTML
 * and LaTeX. A line can be built in pieces: Write_Report_Text collects text in the shared state,
 * and the next Write_Report_Line puts it in front of its own text and writes the whole. Closing a
 * unit first ends such a pending line. Failures do not stop the report; they are told once for a
 * report unit until Reset_Report_Write_Failures clears the marks.
 */
#include "calculator/report/report_output.hpp"

#include <array>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

// The position in this array is the slot of the unit in Report_Open_Line and
// Report_Write_Failure_Told, so those arrays must have room for each unit added here.
constexpr std::array Report_Units = {HTML_REPORT_UNIT, TXT_REPORT_UNIT, LATEX_REPORT_UNIT};

// LATEX_REPORT_UNIT gives 2; a unit outside the array, such as ARCHIVE_REPORT_UNIT, gives 3, which
// callers must test against the array size before indexing.
std::size_t Slot_Of(int unit) {
    for (std::size_t i = 0; i < Report_Units.size(); ++i)
        if (Report_Units[i] == unit) return i;
    return Report_Units.size();
}

}  // namespace

void Write_Report_Text(int unit, std::string_view text) {
    const std::size_t slot = Slot_Of(unit);
    if (slot >= Shared_State().Report_Open_Line.size() || !runtime::Is_Connected(unit)) return;
    Shared_State().Report_Open_Line[slot] += text;
}

void Write_Report_Line(int unit, std::string_view line) {
    if (!runtime::Is_Connected(unit)) return;
    const std::size_t slot = Slot_Of(unit);
    runtime::Io_Result result;
    if (slot < Shared_State().Report_Open_Line.size() && !Shared_State().Report_Open_Line[slot].empty()) {
        // With "a = " left open, a call with "5.1" writes the single line "a = 5.1".
        result = runtime::Write_Line(unit, Shared_State().Report_Open_Line[slot] + std::string(line));
        // Cleared whether or not the write succeeded, so the piece cannot turn up again in front
        // of a later line.
        Shared_State().Report_Open_Line[slot].clear();
    } else {
        result = runtime::Write_Line(unit, line);
    }
    if (result.ok()) return;
    if (slot < Shared_State().Report_Write_Failure_Told.size() && Shared_State().Report_Write_Failure_Told[slot]) return;
    if (slot < Shared_State().Report_Write_Failure_Told.size()) Shared_State().Report_Write_Failure_Told[slot] = true;
    const auto name = runtime::Connected_Name(unit);
    WRITE_INFO("");
    WRITE_INFO(" !! The report file " + name.value_or(std::string("?")) + " could not be written whole !!");
    WRITE_INFO("");
}

void Close_Report_File(int unit) {
    const std::size_t slot = Slot_Of(unit);
    if (slot < Shared_State().Report_Open_Line.size() && !Shared_State().Report_Open_Line[slot].empty()) Write_Report_Line(unit, "");
    if (runtime::Is_Connected(unit)) (void)runtime::Close(unit);
    // Covers a unit that was not connected: Write_Report_Line returned early and kept the piece,
    // which would otherwise begin the next report.
    if (slot < Shared_State().Report_Open_Line.size()) Shared_State().Report_Open_Line[slot].clear();
}

void Close_Report_Files() {
    for (const int unit : Report_Units) Close_Report_File(unit);
}

void Reset_Report_Write_Failures() {
    Shared_State().Report_Write_Failure_Told.fill(false);
    for (std::string& line : Shared_State().Report_Open_Line) line.clear();
}

// Quotes are left as they are, so the result suits text between tags and not a quoted attribute
// value.
std::string Html_Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

namespace {

// The blank after "\bs" and the "{}" after the text commands end the command name, so that a
// following letter does not join it. The math variant avoids "\bs" because that macro contains "$"
// signs of its own, which would end the surrounding math.
std::string Latex_Escaped_For(std::string_view text, bool math) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': out += math ? "\\backslash " : "\\bs "; break;
            case '_': out += "\\_"; break;
            case '&': out += "\\&"; break;
            case '%': out += "\\%"; break;
            case '$': out += "\\$"; break;
            case '#': out += "\\#"; break;
            case '{': out += "\\{"; break;
            case '}': out += "\\}"; break;
            case '~': out += math ? "\\sim " : "\\textasciitilde{}"; break;
            case '^': out += math ? "\\wedge " : "\\textasciicircum{}"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string Latex_Escaped(std::string_view text) { return Latex_Escaped_For(text, false); }

std::string Latex_Math_Escaped(std::string_view text) { return Latex_Escaped_For(text, true); }

}  // namespace Calculator
