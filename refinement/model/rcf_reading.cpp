/*
 * Fills the shared FindFMT error state for the control-file readers and handles the lines they
 * read without FindFMT. The Refuse and Report functions build their texts here and go through
 * Set_RCF_Error, which starts a fresh message list, so a later error replaces an earlier one. The
 * line helpers keep FindFMT's line counter in step with the file position, because messages take
 * their line number from it.
 */
#include "refinement/model/rcf_reading.hpp"

#include <algorithm>

#include "library/maths/text_trim.hpp"

namespace RCF_Reader {

namespace {

using LTMD_Text_Utilities::FindFMT_Max_Messages;
using LTMD_Text_Utilities::FindFMT_Message_Line_Length;
using LTMD_Text_Utilities::FindFMT_State;

// Once the list is full, further lines are dropped silently. The text is cut to the line length
// before its trailing blanks are trimmed.
void append_line(std::string_view text) {
    auto& s = FindFMT_State;
    if (s.FindFMT_Message_Count >= FindFMT_Max_Messages) return;
    s.FindFMT_Message_Lines[std::size_t(s.FindFMT_Message_Count)] =
        std::string(LTMD_Text_Utilities::Trim_Right(text.substr(0, FindFMT_Message_Line_Length)));
    ++s.FindFMT_Message_Count;
}

}  // namespace

void Set_RCF_Error(int code, std::initializer_list<std::string_view> lines) {
    auto& s = FindFMT_State;
    s.FindFMT_Error_Code = code;
    s.FindFMT_Message_Count = 0;
    // Every stored line is emptied, so no text of an earlier error remains beyond the new count.
    for (auto& l : s.FindFMT_Message_Lines) l.clear();
    for (std::string_view l : lines) append_line(l);
}

void Append_RCF_Error_Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) append_line(l);
}

void Insert_RCF_Error_Line_Before_Last(std::string_view line) {
    auto& s = FindFMT_State;
    if (s.FindFMT_Message_Count < 1 || s.FindFMT_Message_Count >= FindFMT_Max_Messages) {
        append_line(line);
        return;
    }
    // With lines A and B, B is taken out and the count drops to 1, the new line fills B's place,
    // and B returns behind it, giving A, new, B with count 3.
    std::string last = std::move(s.FindFMT_Message_Lines[std::size_t(s.FindFMT_Message_Count - 1)]);
    --s.FindFMT_Message_Count;
    append_line(line);
    s.FindFMT_Message_Lines[std::size_t(s.FindFMT_Message_Count)] = std::move(last);
    ++s.FindFMT_Message_Count;
}

std::string Check_Line_Text(int line_number) {
    return " => Please check your input file at line: " + std::to_string(line_number) + " !";
}

std::string Right_Aligned(long long value, int width) {
    std::string s = std::to_string(value);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    return s;
}

void Refuse_File_Value(std::string_view message) {
    Set_RCF_Error(RCF_Reader_Error, {message, Check_Line_Text(FindFMT_State.FindFMT_Line_Number)});
}

void Refuse_Missing_Line(std::string_view message) {
    Set_RCF_Error(RCF_Reader_Error, {message, Missing_Line_Text()});
}

namespace {

// A value of a line out of range: the reason, the line quoted and its number.
void Report_Value_Out_Of_Range(std::string_view line, std::string_view reason) {
    const std::string quoted = "'" + std::string(LTMD_Text_Utilities::Trim_Right(line)) + "'";
    const std::string what = " Value out of range in the data line" + std::string(reason.empty() ? "" : ": ") + std::string(reason);
    Set_RCF_Error(RCF_Reader_Error, {what, quoted, Check_Line_Text(FindFMT_State.FindFMT_Line_Number)});
}

}  // namespace

void Report_Formatted_Read_Failure(std::string_view line, const runtime::Io_Result& result) {
    Report_Value_Out_Of_Range(line, result.message);
}

void Report_Unfinite_Real(std::string_view line, int item) {
    Report_Value_Out_Of_Range(line, "item " + std::to_string(item) + " is no finite real (NaN, or beyond single precision)");
}

void Note_Read_Digits(Refinement_Model::Refinement_Job& job, std::string_view line) {
    const std::string_view values = line.substr(0, line.find('!'));
    int& most = job.Job.Read_Significant_Digits;
    std::size_t at = 0;
    while (at < values.size()) {
        const std::size_t first = values.find_first_not_of(" \t,", at);
        if (first == std::string_view::npos) break;
        // A word that runs to the end of the line has no separator after it, so its end is limited
        // to the line's size.
        const std::size_t end = std::min(values.find_first_of(" \t,", first), values.size());
        const std::string_view word = values.substr(first, end - first);
        at = end;
        if (word.find_first_not_of("0123456789+-.eEdD") != std::string_view::npos) continue;
        const std::string_view mantissa = word.substr(0, word.find_first_of("eEdD"));
        if (mantissa.find('.') == std::string_view::npos && mantissa.size() == word.size()) continue;  // an integer
        const std::size_t lead = mantissa.find_first_of("123456789");
        // A zero such as 0.0 has no significant digit and leaves the maximum as it is.
        if (lead == std::string_view::npos) continue;
        int digits = 0;
        // Counts from the first to the last nonzero digit, skipping the point: 0.01250 gives 3
        // (125) and 1200.0 gives 2 (12).
        for (std::size_t i = lead; i <= mantissa.find_last_of("123456789"); ++i) digits += mantissa[i] != '.' ? 1 : 0;
        most = std::max(most, digits);
    }
}

runtime::Io_Result Read_Own_Line(Refinement_Model::Refinement_Job& job, std::string& line, bool count) {
    runtime::Io_Result r = runtime::Read_Line(Control_File_Unit, line);
    // A failed read leaves the counter alone, which is why Missing_Line_Text adds one to name the
    // line that could not be read.
    if (!r.ok()) {
        line.clear();
        return r;
    }
    if (line.size() > RCF_Line_Length) line.resize(RCF_Line_Length);
    if (count) LTMD_Text_Utilities::Advance_FindFMT_Line_Count(1);
    List_Own_Line(job, line);
    return r;
}

void List_Own_Line(Refinement_Model::Refinement_Job& job, std::string_view line) {
    if (job.Debug_Listing_Unit >= 1) runtime::Write_Line(job.Debug_Listing_Unit, line);
}

// The flag must match the count given to Read_Own_Line for this line, otherwise later messages
// name a wrong line number.
void Give_Back_Line(bool counted) {
    runtime::Backspace(Control_File_Unit);
    if (counted) LTMD_Text_Utilities::Advance_FindFMT_Line_Count(-1);
}

}  // namespace RCF_Reader
