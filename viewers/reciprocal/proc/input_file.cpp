// The visualiser's input file: an LMK structure file (cell, space group, atoms) with the
// visualiser's own keywords, one per line, and the data files those keywords name.
//
// A keyword is the first word of its line, in any case: "CELL" is found on a line that begins
// with the word CELL, never inside a title or a longer word (WAVELENGTH is accepted as a
// spelling of WAVE). Blank lines and lines beginning with "!" are skipped; the value is the rest
// of the line, and a "!" in it begins a comment.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "viewers/reciprocal/proc/files_internal.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

using LTMD_Text_Utilities::Trim_White_Space;

namespace Files {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Value_Part(std::string_view text) {
    const auto bang = text.find('!');
    return Trim_White_Space(bang == std::string_view::npos ? text : text.substr(0, bang));
}

bool Fail(std::string_view message) {
    LTMD_Messages::Show_Error_Box(message);
    Shared_State().ERR_HALB = true;
    return false;
}

}  // namespace Files

namespace {

using Files::Fail;
using Files::Lower;
using Files::Value_Part;

constexpr std::size_t Title_Length = 80;
constexpr std::size_t Radiation_Length = 10;

// One keyword line: its 0-based index and the text after the keyword, left-adjusted.
struct Keyword_Line {
    std::size_t index = 0;
    std::string rest;
};

// The first word of a line (blanks and tabs separate words) and the text after it.
void Split_First_Word(std::string_view line, std::string_view& word, std::string_view& rest) {
    line = Trim_White_Space(line);
    const auto end = line.find_first_of(" \t");
    word = line.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : Trim_White_Space(line.substr(end));
}

// The first line from `from` on whose first word is one of the names, compared in lower case.
std::optional<Keyword_Line> Find_Keyword(const std::vector<std::string>& lines, std::initializer_list<const char*> names,
                                         std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        std::string_view word, rest;
        Split_First_Word(lines[i], word, rest);
        if (word.empty() || word.front() == '!') continue;
        const std::string key = Lower(word);
        for (const char* name : names)
            if (key == name) return Keyword_Line{i, std::string(rest)};
    }
    return std::nullopt;
}

// The numbers of a keyword's value as the library's number reader gives them (a word that is
// no number ends the reading).
struct Numbers {
    std::array<float, 12> value{};
    std::array<int, 12> whole{};
    int count = 0;
    explicit Numbers(std::string_view text) { LTMD_Text_Utilities::GETNUM(Value_Part(text), value, whole, count); }
};

// A keyword line whose value must be exactly one finite number: nullopt when absent, else the
// number, or a failure with the message.
bool Read_One_Number(const std::vector<std::string>& lines, std::initializer_list<const char*> names,
                     const char* message, std::optional<Numbers>& found) {
    found.reset();
    const auto line = Find_Keyword(lines, names);
    if (!line) return true;
    Numbers numbers(line->rest);
    if (numbers.count != 1 || !std::isfinite(numbers.value[0])) return Fail(message);
    found = numbers;
    return true;
}

// The name of a data file after its keyword, whole (a path cut to a field names another file
// or none); blank when the keyword is absent.
std::string Data_File_Name(const std::vector<std::string>& lines, const char* keyword) {
    const auto line = Find_Keyword(lines, {keyword});
    if (!line) return {};
    return std::string(Value_Part(line->rest));
}

// CELL lines: the first is the structure's own cell (read by the structure reader), the second
// and third give cells 2 and 3. A line without numbers ends the search; any count other than
// six, or values that make no cell, is an error.
bool Read_Cells(const std::vector<std::string>& lines) {
    Halbus_State& state = Shared_State();
    state.N_CELLS = 0;
    std::size_t from = 0;
    while (state.N_CELLS < Max_Cells) {
        const auto line = Find_Keyword(lines, {"cell"}, from);
        if (!line) break;
        std::array<float, 8> values{}, sigmas{};
        int n = 0;
        LTMD_Text_Utilities::Parse_Values_With_Sigmas(Value_Part(line->rest), values, sigmas, n);
        if (n == 0) break;
        if (n != 6) return Fail("The number of items for defining the Cell Parameters is wrong");
        if (state.N_CELLS > 0) {
            Cell_Type cell;
            LTMD_Unit_Cell::SET_CRYSTAL_CELL({values[0], values[1], values[2]}, {values[3], values[4], values[5]}, cell);
            if (LTMD_Unit_Cell::Cell_Error_Flag) return Fail(LTMD_Unit_Cell::Cell_Error_Message);
            state.CELLS[std::size_t(state.N_CELLS)] = cell;
        }
        ++state.N_CELLS;
        if (line->index + 1 >= lines.size()) break;
        from = line->index + 1;
    }
    return true;
}

// The area-detector block: from the first line that reads "psd_data" alone to the end.
void Read_Detector_Block(const std::vector<std::string>& lines) {
    std::size_t i = 0;
    while (i < lines.size() && Lower(Trim_White_Space(lines[i])) != "psd_data") ++i;
    if (i == lines.size()) return;
    auto& psd = LTMD_Diffractometer_Angles::Area_Detector_Values;
    psd = {};
    Shared_State().PSD_INSTRUMENT_NAME = "P13";
    psd.Distance = 764.0f;
    psd.Horizontal_Spacing = 2.5f;
    psd.Vertical_Spacing = 1.5625f;
    psd.Horizontal_Count = 640;
    psd.Vertical_Count = 256;
    psd.Detector_Type = 3;
    LTMD_Diffractometer_Angles::Area_Detector_Values_Set = true;
    for (++i; i < lines.size(); ++i) {
        const std::string_view original = Trim_White_Space(lines[i]);
        const std::string line = Lower(original);
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        if (line.rfind("name_inst", 0) == 0) {
            std::string name(Trim_White_Space(original.substr(9)));
            if (name.size() > 12) name.resize(12);
            Shared_State().PSD_INSTRUMENT_NAME = name;
        } else if (line.rfind("nh_nv_pixels", 0) == 0) {
            int nh = 0, nv = 0;
            const bool ok = runtime::Read_List(line.substr(12), nh, nv).ok();
            psd.Horizontal_Count = ok ? nh : 640;
            psd.Vertical_Count = ok ? nv : 256;
        } else if (line.rfind("pixel_mm_hv ", 0) == 0) {
            float h = 0.0f, v = 0.0f;
            const bool ok = runtime::Read_List(line.substr(12), h, v).ok() && std::isfinite(h) && std::isfinite(v);
            psd.Horizontal_Spacing = ok ? h : 2.5f;
            psd.Vertical_Spacing = ok ? v : 1.5625f;
        }
    }
}

void Write_Plane_Listing() {
    runtime::Write_Line(runtime::Output_Unit, " => List of processed Electron Diffraction reciprocal experimental planes");
    runtime::Write_Line(runtime::Output_Unit, "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type");
    for (int i = 0; i < Shared_State().N_ED_PLANES; ++i) {
        const Ed_Plane_Type& p = Shared_State().ED_PLANES[std::size_t(i)];
        runtime::Write(runtime::Output_Unit, "(4f13.4,10x,a)", p.U1_Module, p.U2_Module, p.U1_U2_Angle, p.Ref_Angle,
                       std::string(1, p.Cent_Type));
    }
}

bool Read_Plane_File(const std::string& name) {
    const auto found = runtime::Resolve_File_Name(name);
    if (!found || !std::filesystem::is_regular_file(*found))
        return Fail("Electron diffraction file not found. Please check it!");
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, *found).ok())
        return Fail("Electron diffraction file not found. Please check it!");
    READ_INPUT_ED(unit);
    runtime::Close(unit);
    Write_Plane_Listing();
    Shared_State().ED_DATA = true;
    Shared_State().GEOMETRY = 5;
    return true;
}

bool Read_Keywords_And_Files(const std::vector<std::string>& lines) {
    Halbus_State& state = Shared_State();
    if (const auto line = Find_Keyword(lines, {"title"})) {
        state.TITLE = std::string(Trim_White_Space(line->rest));
        if (state.TITLE.size() > Title_Length) state.TITLE.resize(Title_Length);
    }
    if (!Read_Cells(lines)) return false;
    if (Trim_White_Space(state.SPACE_GROUP.Laue_Class).empty())
        if (const auto line = Find_Keyword(lines, {"laue"})) {
            state.LAUE_CLASS = std::string(Value_Part(line->rest));
            if (state.LAUE_CLASS.size() > 5) state.LAUE_CLASS.resize(5);
        }
    state.RADIATION.clear();
    if (const auto line = Find_Keyword(lines, {"radiation"})) {
        state.RADIATION = Lower(Value_Part(line->rest));
        if (state.RADIATION.size() > Radiation_Length) state.RADIATION.resize(Radiation_Length);
    }

    state.DMIN = Default_Dmin;
    state.DMAX = Default_Dmax;
    for (const char* name : {"d_min", "dmin"}) {
        const auto line = Find_Keyword(lines, {name});
        if (!line) continue;
        const Numbers numbers(line->rest);
        if (numbers.count < 1) continue;
        if (!(numbers.value[0] > 0.0f) || !std::isfinite(numbers.value[0]))
            return Fail("The minimum d-spacing must be a positive number");
        state.DMIN = numbers.value[0];
        break;
    }
    for (int axis = 0; axis < 3; ++axis) state.XYZ_LIMITS[std::size_t(axis)] = {-1.0f / state.DMIN, 1.0f / state.DMIN};

    state.WAVELENGTH = Default_Wavelength;
    std::optional<Numbers> wave;
    if (!Read_One_Number(lines, {"wave", "wavelength"}, "Error reading the Wavelength", wave)) return false;
    if (!wave)
        if (const auto line = Find_Keyword(lines, {"lambda"})) {
            const Numbers numbers(line->rest);
            if (numbers.count >= 1) wave = numbers;
        }
    if (wave) {
        if (!(wave->value[0] > 0.0f) || !std::isfinite(wave->value[0])) return Fail("Error reading the Wavelength");
        state.WAVELENGTH = wave->value[0];
    }

    Read_Detector_Block(lines);

    // Each input file brings its own reflection lists: none of an earlier file stays with a
    // new structure.
    LTMD_REFLECTIONS_UTILITIES::Size_Reflection_List(state.HKL_OBS);
    LTMD_REFLECTIONS_UTILITIES::Size_Reflection_List(state.HKL_CALC);
    state.HKL_FILE_NAME = Data_File_Name(lines, "hklfil");
    int last_count = 0;
    const bool hkl_read = !state.HKL_FILE_NAME.empty();
    state.HKL_FILE_COLUMNS = 0;
    if (hkl_read && !Files::Read_Hkl_File(state.HKL_FILE_NAME, last_count)) return false;
    state.HKL_FILE_COLUMNS = last_count;
    Files::Compute_Structure_Factors(hkl_read, last_count);

    state.REF_FILE_NAME = Data_File_Name(lines, "reffil");
    if (!state.REF_FILE_NAME.empty() && !Files::Read_Observed_Point_File(state.REF_FILE_NAME)) return false;

    state.DET_DISTANCE = 0.0f;
    std::optional<Numbers> number;
    if (!Read_One_Number(lines, {"detsamp"}, "Error reading the Distance between Detector and Sample", number))
        return false;
    if (number) state.DET_DISTANCE = number->value[0];
    state.GEOMETRY = -1;
    if (!Read_One_Number(lines, {"difgeom"}, "Error reading the Diffractometer Geometry", number)) return false;
    if (number) state.GEOMETRY = number->whole[0];

    state.ED_FILE_NAME = Data_File_Name(lines, "eldfil");
    if (!state.ED_FILE_NAME.empty() && !Read_Plane_File(state.ED_FILE_NAME)) return false;

    const std::string angle_file = Data_File_Name(lines, "angfil");
    if (!angle_file.empty() && !Files::Read_Angle_File(angle_file)) return false;
    return true;
}

}  // namespace

void READ_INPUT_FILE() {
    Halbus_State& state = Shared_State();
    state.ERR_HALB = false;
    state.ANGLE_DATA = false;
    state.ED_DATA = false;
    for (const char* line : {"", "-------------------------------------------------",
                             "-----  Output screen of the program Halbus  -----",
                             "-------------------------------------------------", ""})
        runtime::Write_Line(runtime::Output_Unit, line);
    const std::string name(Trim_White_Space(state.INPUT_FILE_NAME));
    if (name.empty()) {
        state.ERR_HALB = true;
        return;
    }
    const auto found = runtime::Resolve_File_Name(name);
    if (!found || !std::filesystem::is_regular_file(*found)) {
        Fail("The file " + name + " does not exist");
        return;
    }
    LTMD_Structure_Files::File_Lines_List held;
    LTMD_Structure_Files::Read_Crystal_Structure_File(*found, state.CELLS[0], state.SPACE_GROUP, state.PROGRAM_ATOMS, std::nullopt,
                                                      std::nullopt, nullptr, &held);
    // A structure read in part (no group, a bad cell) leaves the lattice to draw; the person
    // is told why atoms or absences are missing, and the keywords are still read.
    if (LTMD_Structure_Files::Structure_File_Error && !held.Line.empty())
        LTMD_Messages::Show_Warning_Box(LTMD_Structure_Files::Structure_File_Error_Message);
    Read_Keywords_And_Files(held.Line);
}

}  // namespace Halbus
