#include "refinement/model/model_limits.hpp"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace {

constexpr std::string_view Dimension_File_Name = "refinora.dim";
constexpr std::size_t Dimension_Line_Length = 80;
constexpr std::size_t Path_Length = 256;

// One line of the dimension file: the limit it sets, its standard value and its warning pair.
struct Dimension_Line {
    int Refinement_Limits_Record::*limit;
    int standard;
    std::string_view warning;
    std::string_view adopted;
};

// The first warning of MaxPOINT has one blank before "in file", the others two.
constexpr Dimension_Line Dimension_Lines[4] = {
    {&Refinement_Limits_Record::MaxPOINT, 70000, "=>       WARNING: error reading MaxPOINT in file refinora.dim",
     "                  Standard value MaxPOINT = 70000 adopted"},
    {&Refinement_Limits_Record::MaxREFLX, 20000, "=>       WARNING: error reading MaxREFLX  in file refinora.dim",
     "                  Standard value MaxREFLX = 20000 adopted"},
    {&Refinement_Limits_Record::MaxPARAM, 500, "=>       WARNING: error reading MaxPARAM  in file refinora.dim",
     "                  Standard value MaxPARAM = 500 adopted"},
    {&Refinement_Limits_Record::MaxOVERL, 2024, "=>       WARNING: error reading MaxOVERL  in file refinora.dim",
     "                  Standard value MaxOVERL = 2024 adopted"},
};

// The value of a line: the text strictly between its first "=" (or its start when it has
// none) and its first "!", read as one integer in free format. A line without "!", or with
// its first "!" before its first "=", has an empty value and so none.
std::optional<int> Dimension_Value(std::string_view line) {
    if (line.size() > Dimension_Line_Length) line = line.substr(0, Dimension_Line_Length);
    const std::size_t bang = line.find('!');
    if (bang == std::string_view::npos) return std::nullopt;
    const std::size_t equals = line.find('=');
    const std::size_t start = equals == std::string_view::npos ? 0 : equals + 1;
    if (start > bang) return std::nullopt;
    const std::string_view text = line.substr(start, bang - start);
    if (LTMD_Text_Utilities::Trim_Blanks(text).empty()) return std::nullopt;
    // A slash right after the number ("1/2") would end the free-format read there and give
    // the numerator: like any value that is no whole number, it is none.
    const std::string_view first = LTMD_Text_Utilities::Trim_Left(text);
    if (const std::size_t end = first.find_first_of(" \t,;/"); end != std::string_view::npos && first[end] == '/')
        return std::nullopt;
    int value = 0;
    std::vector<bool> nulls;
    const runtime::Io_Result r = runtime::Read_List_Nulls(text, nulls, value);
    if (!r.ok() || nulls.empty() || nulls[0]) return std::nullopt;
    return value;
}

// Where the dimension file is: the current directory first, then the directory named by
// REFINORA; none when it is in neither.
std::optional<std::string> Find_Dimension_File() {
    if (runtime::File_Exists(Dimension_File_Name)) return std::string(Dimension_File_Name);
    const char* variable = std::getenv("REFINORA");
    if (!variable) return std::nullopt;
    std::string directory(variable);
    if (directory.size() > Path_Length) directory.resize(Path_Length);
    directory = std::string(LTMD_Text_Utilities::Trim_Right(directory));
    if (LTMD_Text_Utilities::Trim_Left(directory).empty()) return std::nullopt;
    const char last = directory.back();
    if (OS_Tag == "WIN") {
        if (last != '\\') directory.push_back('\\');
    } else if (OS_Tag == "LIN" || OS_Tag == "SOL" || OS_Tag == "MAC") {
        if (last != '/') directory.push_back('/');
    }
    std::string path = directory + std::string(Dimension_File_Name);
    if (path.size() > Path_Length) path.resize(Path_Length);
    if (!runtime::File_Exists(path)) return std::nullopt;
    return path;
}

}  // namespace

std::string Host_OS_Tag() {
#if defined(_WIN32)
    return "WIN";
#elif defined(__APPLE__)
    return "MAC";
#elif defined(__sun)
    return "SOL";
#else
    return "LIN";
#endif
}

std::optional<std::string> Dimension_File_Path() { return Find_Dimension_File(); }

void Read_Dimension_File(Refinement_Job& job) {
    job.Refinement_Limits = Refinement_Limits_Record{};
    const std::optional<std::string> path = Find_Dimension_File();
    if (!path) return;

    // A unit that something else holds is left to it: the open then fails like any other.
    const bool unit_was_free = !runtime::Is_Connected(Dimension_File_Unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    // Only a regular file is read: a FIFO that no process writes would hold the run in its open
    // for ever, a device would give endless lines.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(runtime::Resolve_File_Name(*path).value_or(*path), ec)) {
        Write_Screen_Message("=>       WARNING: error opening file refinora.dim (" + runtime::Quoted_Input(*path) +
                             " is not a regular file)");
        Write_Screen_Message("                  Standard dimensions are adopted");
        return;
    }
    if (!unit_was_free || !runtime::Open(Dimension_File_Unit, *path, options).ok()) {
        Write_Screen_Message("=>       WARNING: error opening file refinora.dim");
        Write_Screen_Message("                  Standard dimensions are adopted");
        if (unit_was_free) runtime::Close(Dimension_File_Unit);
        return;
    }

    // A file that ends early, or a line that cannot be read, leaves the standard value with
    // the warning pair of that line.
    bool at_end = false;
    for (const Dimension_Line& d : Dimension_Lines) {
        std::optional<int> value;
        if (!at_end) {
            std::string line;
            const runtime::Io_Result r = runtime::Read_Line(Dimension_File_Unit, line);
            if (r.end_of_file()) at_end = true;
            else if (r.ok()) value = Dimension_Value(line);
        }
        if (value) {
            job.Refinement_Limits.*d.limit = *value;
        } else {
            Write_Screen_Message(d.warning);
            Write_Screen_Message(d.adopted);
            job.Refinement_Limits.*d.limit = d.standard;
        }
    }
    runtime::Close(Dimension_File_Unit);
}

}  // namespace Refinement_Model
