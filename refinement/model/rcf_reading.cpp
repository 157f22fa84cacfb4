#include "refinement/model/rcf_reading.hpp"

#include <algorithm>

#include "library/maths/text_trim.hpp"

namespace RCF_Reader {

namespace {

using LTMD_Text_Utilities::FindFMT_Max_Messages;
using LTMD_Text_Utilities::FindFMT_Message_Line_Length;
using LTMD_Text_Utilities::FindFMT_State;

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
    for (auto& l : s.FindFMT_Message_Lines) l.clear();
    for (std::string_view l : lines) append_line(l);
}

void Append_RCF_Error_Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) append_line(l);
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

void Report_Formatted_Read_Failure(std::string_view line, const runtime::Io_Result& result) {
    const std::string quoted = "'" + std::string(LTMD_Text_Utilities::Trim_Right(line)) + "'";
    const std::string where = Check_Line_Text(FindFMT_State.FindFMT_Line_Number);
    const std::string what = " Value out of range in the data line" +
                             (result.message.empty() ? std::string() : ": " + result.message);
    Set_RCF_Error(RCF_Reader_Error, {what, quoted, where});
}

runtime::Io_Result Read_Own_Line(Refinement_Model::Refinement_Job& job, std::string& line, bool count) {
    runtime::Io_Result r = runtime::Read_Line(Control_File_Unit, line);
    if (!r.ok()) {
        line.clear();
        return r;
    }
    if (line.size() > RCF_Line_Length) line.resize(RCF_Line_Length);
    if (count) LTMD_Text_Utilities::Advance_FindFMT_Line_Count(1);
    if (job.Debug_Listing_Unit >= 1) runtime::Write_Line(job.Debug_Listing_Unit, line);
    return r;
}

void Give_Back_Line(bool counted) {
    runtime::Backspace(Control_File_Unit);
    if (counted) LTMD_Text_Utilities::Advance_FindFMT_Line_Count(-1);
}

}  // namespace RCF_Reader
