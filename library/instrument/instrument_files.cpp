// Instrument directories and the update of an instrument definition file.
#include "library/instrument/instrument_files.hpp"

#include <cstdio>
#include <vector>

#include "platform/runtime/directory_date_time.hpp"
#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Instrument_Data {

namespace {

using LTMD_Directory_Date_Time::Directory_Exists;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

std::string With_Separator(std::string_view path) {
    std::string p(Trim_Right(path));
    if (p.empty() || p.back() != '\\') p += '\\';
    return p;
}

// The lines of a text file as they stand; false when it cannot be opened.
bool Read_Lines(const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, name).ok()) return false;
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) lines.push_back(line);
    runtime::Close(unit);
    return true;
}

// Writes the lines whole under the name: a temporary file renamed over it once complete.
bool Write_Lines(const std::string& name, const std::vector<std::string>& lines) {
    runtime::Whole_File file;
    if (!file.Open(name)) return false;
    for (const std::string& line : lines)
        if (!file.Check(runtime::Write_Line(file.Unit(), line))) break;
    return file.Commit();
}

// The keyword of a line (upper case, the text before the first blank of the left-adjusted line)
// and where the text after that blank starts; empty for blank and comment lines.
std::string Keyword(std::string_view line, std::size_t& value_start) {
    const std::string_view text = Trim_Left(line);
    if (Trim_Right(text).empty() || text.front() == '!' || text.front() == '#') return {};
    const std::size_t offset = line.size() - text.size();
    const std::size_t blank = text.find(' ');
    value_start = blank == std::string_view::npos ? std::string_view::npos : offset + blank + 1;
    return LTMD_Text_Utilities::Upper_Case_Copy(text.substr(0, blank));
}

}  // namespace

void Set_Data_Root_Directory(std::string_view path) {
    Clear_Instrument_Data_Error();
    if (Trim_Right(path).empty()) {
        Data_Directory.clear();
        Data_Directory_Exists = true;
        return;
    }
    Data_Directory = With_Separator(path);
    Data_Directory_Exists = Directory_Exists(Data_Directory);
    if (!Data_Directory_Exists)
        Set_Instrument_Data_Error("The QXF directory: '" + std::string(Trim_Right(Data_Directory)) + "' doesn't exist");
}

void Set_Instrm_Directory(std::optional<std::string_view> working_directory, std::optional<std::string_view> instrument,
                          std::optional<int> year, std::optional<int> cycle) {
    Clear_Instrument_Data_Error();
    if (working_directory) {
        Instrm_Directory = std::string(Trim_Right(*working_directory));
        if (Instrm_Directory.empty()) {
            Set_Instrument_Data_Error("Provided working directory string is empty");
            return;
        }
        Instrm_Directory = With_Separator(Instrm_Directory);
    } else {
        if (!instrument) {
            Set_Instrument_Data_Error("A working directory or an instrument name must be at least provided.");
            return;
        }
        const std::string name(LTMD_Text_Utilities::Trim_Blanks(*instrument));
        if (name.empty()) {
            Set_Instrument_Data_Error("An instrument name must be at least provided");
            return;
        }
        const std::string root(Trim_Right(Data_Directory));
        if (year && cycle) {
            if (*year < 0 || *year > 9999 || *cycle < 0 || *cycle > 9) {
                Instrm_Directory.clear();
                Set_Instrument_Data_Error("The year " + std::to_string(*year) + " and cycle " + std::to_string(*cycle) +
                                          " give no data cycle");
                return;
            }
            char code[8];
            std::snprintf(code, sizeof code, "%04d%d", *year, *cycle);
            Cycle_Text = std::string(code + 2);
        }
        const std::string folder = year && cycle ? root + Cycle_Text + "\\" : root + "data\\";
        Instrm_Directory = folder + name + "\\";
        // The tree files an instrument under its name in lower case, as the numor search takes
        // it ("P02" is the folder p02): the name as given first, then in lower case.
        if (!Directory_Exists(Instrm_Directory)) {
            std::string lower = name;
            LTMD_Text_Utilities::Lower_Case_In_Place(lower);
            if (Directory_Exists(folder + lower + "\\")) Instrm_Directory = folder + lower + "\\";
        }
    }
    Instrm_Directory_Set = Directory_Exists(Instrm_Directory);
    if (!Instrm_Directory_Set) {
        Set_Instrument_Data_Error("The INSTRM directory: '" + std::string(Trim_Right(Instrm_Directory)) + "' doesn't exist");
        Instrm_Directory.clear();
    }
}

void Set_Instrm_Geometry_Directory(std::optional<std::string_view> path) {
    if (!path) {
        Instrm_Geometry_Directory.clear();
        Instrm_Geometry_Directory_Set = true;
        return;
    }
    Instrm_Geometry_Directory = With_Separator(*path);
    Clear_Instrument_Data_Error();
    Instrm_Geometry_Directory_Set = Directory_Exists(Instrm_Geometry_Directory);
    if (!Instrm_Geometry_Directory_Set) {
        Set_Instrument_Data_Error("The INSTRM Geometry directory doesn't exist, current directory assumed");
        Instrm_Geometry_Directory.clear();
    }
}

void Update_Current_Instrm_File(std::string_view file_name, const LTMD::Mat3<float>& ub, float wavelength) {
    if (!Current_Instrm_Set) {
        Set_Instrument_Data_Error(" Current Instrument not set! (call subroutine: Read_Current_Instrm) ");
        return;
    }
    const std::string name(Trim_Right(file_name));
    std::vector<std::string> lines;
    if (!Read_Lines(name, lines) || lines.empty()) {
        Set_Instrument_Data_Error("Error opening the file: " + name + " => ZERO lines found!");
        return;
    }

    std::size_t wave_line = lines.size(), wave_value = 0, ub_line = lines.size();
    for (std::size_t i = 0; i < lines.size() && (wave_line == lines.size() || ub_line == lines.size()); ++i) {
        std::size_t value = 0;
        const std::string keyword = Keyword(lines[i], value);
        if (keyword == "WAVE" && wave_line == lines.size()) {
            wave_line = i;
            wave_value = value;
        } else if (keyword == "UBMAT" && ub_line == lines.size()) {
            ub_line = i;
        }
    }
    if (wave_line == lines.size()) {
        Set_Instrument_Data_Error("Error in file: " + name + ", no WAVE line to update");
        return;
    }
    if (ub_line + 3 >= lines.size()) {
        Set_Instrument_Data_Error("Error in file: " + name + ", no UBMAT line with three rows after it to update");
        return;
    }

    if (!Write_Lines(name + ".bak", lines)) {
        Set_Instrument_Data_Error("Error opening the backup file: " + name + ".bak");
        return;
    }

    // The value goes right after the blank that follows the keyword (one is added to a bare
    // keyword); the rest of the line is replaced.
    std::string& wave = lines[wave_line];
    wave = (wave_value == std::string::npos ? wave + " " : wave.substr(0, wave_value)) + runtime::Format("(F10.5)", wavelength);
    for (std::size_t r = 0; r < 3; ++r) lines[ub_line + 1 + r] = runtime::Format("(3F12.7)", ub[r]);

    Set_Current_UB_Matrix(wavelength, ub, Current_Instrm.setting);

    if (!Write_Lines(name, lines)) Set_Instrument_Data_Error("Error updating the file: " + name);
}

}  // namespace LTMD_Instrument_Data
