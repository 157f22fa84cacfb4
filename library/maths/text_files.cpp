// Text files read through the run-time's units into arrays of fixed-length lines.
#include <algorithm>

#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Text_Utilities {

namespace {

// A record as a fixed-length line: cut to the length, trailing blanks dropped.
std::string fixed_line(std::string_view record, std::size_t length) {
    return std::string(Trim_Right(record.substr(0, std::min(record.size(), length))));
}

// The first t characters of a text, blank-padded when shorter, in upper case.
std::string leading_upper(std::string_view s, std::size_t t) {
    std::string out(s.substr(0, std::min(s.size(), t)));
    out.resize(t, ' ');
    return Upper_Case_Copy(out);
}

// A directory of that name: it exists but is no file to read, which the pair must say
// (counting it as a missing file would give 0 lines as if all were well). The run-time's
// input guard tells, with the names it resolves (backslashes among them).
bool is_directory(const std::string& name) { return runtime::Input_File_Problem(name) == "is a directory"; }

// Opens the file read-only on a free unit; 0 and the error pair set on failure.
int open_on_free_unit(const std::string& name) {
    int unit = 0;
    Find_Free_Unit(unit);
    if (unit < 1) {
        Set_Text_Utilities_Error("No free logical unit to open the file " + name);
        return 0;
    }
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    if (!runtime::Open(unit, name, options).ok()) {
        Set_Text_Utilities_Error("The file " + name + " cannot be opened");
        return 0;
    }
    return unit;
}

}  // namespace

void Find_Free_Unit(int& unit) {
    for (int u = runtime::Min_Unit; u <= runtime::Max_Unit; ++u) {
        if (!runtime::Is_Connected(u)) {
            unit = u;
            return;
        }
    }
    unit = -1;
}

void Count_File_Lines(std::string_view file_name, int& n, std::optional<std::string_view> stop_text) {
    n = 0;
    const std::string name(Trim_Right(file_name));
    // The stop text keeps its own leading blanks.
    std::optional<std::string> stop;
    if (stop_text) stop = Upper_Case_Copy(Trim_Right(*stop_text));
    if (is_directory(name)) {
        Set_Text_Utilities_Error("The file " + name + " cannot be opened");
        return;
    }
    if (!runtime::File_Exists(name)) return;
    const int unit = open_on_free_unit(name);
    if (unit == 0) return;
    std::string record;
    while (runtime::Read_Line(unit, record).ok()) {
        const std::string line = fixed_line(record, File_Line_Length);
        if (stop && leading_upper(Trim_Left(line), stop->size()) == *stop) break;
        ++n;
    }
    runtime::Close(unit);
}

void Load_Lines_From_File(std::string_view file_name, int n, std::span<std::string> lines, std::size_t line_length) {
    Clear_Text_Utilities_Error();
    const std::string name(Trim_Right(file_name));
    if (is_directory(name)) {
        Set_Text_Utilities_Error("The file " + name + " cannot be opened");
        return;
    }
    if (!runtime::File_Exists(name)) {
        Set_Text_Utilities_Error("The file " + name + " does not exist");
        return;
    }
    const int unit = open_on_free_unit(name);
    if (unit == 0) return;
    const std::size_t wanted = std::size_t(std::max(n, 0));
    const std::size_t fit = std::min(wanted, lines.size());
    std::string record;
    std::size_t j = 0;
    std::size_t first_cut = 0;  // 1-based number of the first line longer than line_length
    for (; j < fit; ++j) {
        const runtime::Io_Result result = runtime::Read_Line(unit, record);
        if (!result.ok()) {
            if (result.end_of_file())
                Set_Text_Utilities_Error("The file " + name + " ends after " + std::to_string(j) + " lines, " +
                                         std::to_string(wanted) + " were asked");
            else
                Set_Text_Utilities_Error("Error reading line " + std::to_string(j + 1) + " of the file " + name);
            break;
        }
        if (first_cut == 0 && Trim_Right(record).size() > line_length) first_cut = j + 1;
        lines[j] = fixed_line(record, line_length);
    }
    for (std::size_t k = j; k < fit; ++k) lines[k].clear();
    runtime::Close(unit);
    if (!Text_Utilities_Error && wanted > lines.size())
        Set_Text_Utilities_Error("The array holds " + std::to_string(lines.size()) + " lines, " + std::to_string(wanted) +
                                 " were asked from the file " + name);
    // A line cut to the caller's length is loaded cut, and said so: its end is lost.
    if (!Text_Utilities_Error && first_cut != 0)
        Set_Text_Utilities_Error("Line " + std::to_string(first_cut) + " of the file " + name + " is longer than " +
                                 std::to_string(line_length) + " characters and was cut");
}

void Cut_Lines(std::span<std::string> lines, std::size_t width) {
    for (std::string& line : lines)
        if (line.size() > width) line.resize(Trim_Right(std::string_view(line).substr(0, width)).size());
}

}  // namespace LTMD_Text_Utilities
