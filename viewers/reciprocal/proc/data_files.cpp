// The data files named by the input file: reflections with observed (and calculated) values,
// observed points of reciprocal space, diffractometer angles; and the structure factors of the
// input structure.
//
// Lists: a reflection file fills HKL_OBS, a list generated from the cell and the group fills
// HKL_CALC. Intensities are |F|^2 in both: the values of a reflection file are taken as they
// stand, and every calculated value is stored as the squared modulus, for the file's
// reflections and for the generated list alike, so that observed and calculated values are
// shown in one unit.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "viewers/reciprocal/proc/files_internal.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus::Files {

namespace {

// Most reflections a generated list may hold (some 120 MB with their work tables).
constexpr int Max_Generated_Reflections = 2'000'000;

// Numbers a line of a data file may give; a line with more is of no format here.
constexpr int Max_Line_Numbers = 16;
// Lines of a data file are read up to this length; the rest of a longer line is cut.
constexpr std::size_t Data_Line_Length = 4096;
// A data file of more lines than this is refused before anything is allocated for it.
constexpr int Max_Data_Lines = 5'000'000;

struct Line_Numbers {
    std::array<float, Max_Line_Numbers> value{};
    std::array<int, Max_Line_Numbers> whole{};
    int count = 0;
    void read(std::string_view line) { LTMD_Text_Utilities::GETNUM(line, value, whole, count); }
    // False when a number overflows single precision (1e39 reads as infinity).
    bool finite() const {
        for (int i = 0; i < count && i < Max_Line_Numbers; ++i)
            if (!std::isfinite(value[std::size_t(i)])) return false;
        return true;
    }
};

// The refusal of a data file whose used line holds a number that single precision cannot hold.
bool Fail_Overflow(const std::string& name, std::size_t line) {
    return Fail("Line " + std::to_string(line + 1) + " of " + name +
                " holds a number too large for single precision");
}

// Angle-file layout of each geometry: the count of numbers on a line, the 1-based positions
// of the record that receive them, and the geometry's name in messages.
struct Angle_Layout {
    int count;
    std::array<int, 6> position;
    const char* name;
};
constexpr std::array<Angle_Layout, 5> Angle_Layouts{{
    {3, {3, 4, 5}, "bisecting geometry"},
    {4, {1, 3, 4, 5}, "4C+0D"},
    {6, {1, 3, 4, 5, 6, 7}, "4C+2D"},
    {3, {1, 2, 3}, "NB+0D"},
    {5, {1, 2, 3, 6, 7}, "NB+2D"},
}};

// sin(theta)/lambda of a reflection in the cell; 0 where the cell gives no number.
float Stl_In_Cell(const LTMD::Vec3<int>& hkl, const Cell_Type& cell) {
    const float stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(hkl, cell);
    return std::isfinite(stl) ? stl : 0.0f;
}

std::string Radiation_Code_Of(const std::string& radiation) {
    if (radiation.find("neu") != std::string::npos) return "NUC";
    if (radiation.find("elec") != std::string::npos) return "ELE";
    return "XRA";
}

}  // namespace

bool Load_Data_File(const std::string& name, std::vector<std::string>& lines) {
    lines.clear();
    const auto found = runtime::Resolve_File_Name(name);
    if (!found || !std::filesystem::is_regular_file(*found)) return Fail("Reflection file not found. Please check it!");
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(*found, n);
    if (n > Max_Data_Lines) return Fail("The file " + name + " has more lines than can be read");
    if (n < 1) return Fail("No lines could be read for " + name);
    lines.assign(std::size_t(n), std::string());
    LTMD_Text_Utilities::Load_Lines_From_File(*found, n, lines);
    LTMD_Text_Utilities::Cut_Lines(lines, Data_Line_Length);
    return true;
}

// Blank lines (blanks, tabs, a carriage return) are no reflections: an editor's empty last line
// would otherwise add a (0 0 0) record and, being the last line, decide that the file's
// reflections get no calculated values.
bool Read_Hkl_File(const std::string& name, int& last_count) {
    Halbus_State& state = Shared_State();
    std::vector<std::string> lines;
    if (!Load_Data_File(name, lines)) return false;
    std::vector<std::size_t> records;  // the line of each record
    records.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!LTMD_Text_Utilities::Trim_Blanks_Tabs_And_Line_Break(lines[i]).empty()) records.push_back(i);
    if (records.empty()) return Fail("No lines could be read for " + name);
    const int n = int(records.size());
    LTMD_REFLECTIONS_UTILITIES::Size_Reflection_List(state.HKL_OBS, n);
    Line_Numbers numbers;
    for (int i = 0; i < n; ++i) {
        const std::size_t line = records[std::size_t(i)];
        numbers.read(lines[line]);
        auto& record = state.HKL_OBS.Ref[std::size_t(i)];
        const std::array<int, 3> first{numbers.whole[0], numbers.whole[1], numbers.whole[2]};
        if ((numbers.count == 5 || numbers.count == 6) && !numbers.finite()) return Fail_Overflow(name, line);
        if (numbers.count == 5 || numbers.count == 6) {
            record.Hkl = first;
            record.F_Obs = numbers.value[3];
            if (numbers.count == 5) {
                record.Sigma_F_Obs = numbers.value[4];
            } else {
                record.F_Calc = numbers.value[4];
                record.Sigma_F_Obs = numbers.value[5];
            }
        }
        record.Stl = Stl_In_Cell(first, state.CELLS[0]);
        last_count = numbers.count;
    }
    return true;
}

void Compute_Structure_Factors(bool hkl_read, int last_count) {
    Halbus_State& state = Shared_State();
    state.RADIATION_CODE = Radiation_Code_Of(state.RADIATION);
    if (state.PROGRAM_ATOMS.N_Atoms < 1) return;
    const std::string& code = state.RADIATION_CODE;
    if (hkl_read && state.HKL_OBS.NRef > 0 && last_count == 5) {
        LTMD_Fcalc::Prepare_Fcalc_Work(state.PROGRAM_ATOMS, code,
                                       code == "XRA" ? std::optional<float>(state.WAVELENGTH) : std::nullopt);
        if (LTMD_Fcalc::Fcalc_Error) {
            LTMD_Messages::Show_Error_Box(LTMD_Fcalc::Fcalc_Error_Message);
            return;
        }
        const std::string letter(1, code[0]);
        for (auto& record : state.HKL_OBS.Ref) {
            const float sn = record.Stl * record.Stl;
            float sf2 = 0.0f;
            LTMD_Fcalc::CALC_HKL_STRFACTOR("S", letter, record.Hkl, sn, state.PROGRAM_ATOMS,
                                           state.SPACE_GROUP, sf2);
            record.F_Calc = sf2;
        }
        return;
    }
    // The list is counted before it is made: a long axis (a cell of 4 x 5 x 63333 angstrom) or a
    // small D_MIN would otherwise ask for gigabytes in one request. The count is the lattice
    // points of the sphere (with its 5% margin), an upper bound of the list.
    // Limits or a volume that are no numbers are left to the generator, which refuses them.
    // The list holds the reflections with d >= D_MIN, as the planes do: the records' s is
    // sin(theta)/lambda = 1 / (2 d).
    const float smax = 0.5f / state.DMIN, volume = state.CELLS[0].Volume;
    const int estimate = std::isfinite(smax) && std::isfinite(volume)
                             ? LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(smax, volume)
                             : 0;
    if (estimate > Max_Generated_Reflections) {
        Fail("The cell and D_MIN give about " + std::to_string(estimate) + " reflections, more than the limit of " +
             std::to_string(Max_Generated_Reflections) + ": no list is generated. Please increase the minimum d-spacing.");
        return;
    }
    int num = 0;
    LTMD_REFLECTIONS_UTILITIES::Clear_Reflection_Utilities_Error();
    LTMD_REFLECTIONS_UTILITIES::Generate_All_Reflections(state.CELLS[0], state.SPACE_GROUP, 0.0001f, smax, num, state.HKL_CALC);
    if (LTMD_REFLECTIONS_UTILITIES::Reflection_Utilities_Error)
        LTMD_Messages::Show_Error_Box(LTMD_REFLECTIONS_UTILITIES::Reflection_Utilities_Error_Message);
    if (state.HKL_CALC.NRef < 1) return;
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(state.HKL_CALC, state.PROGRAM_ATOMS, state.SPACE_GROUP, code);
    if (!LTMD_Fcalc::Fcalc_Error) LTMD_Fcalc::Fcalc_Reflection_List(state.PROGRAM_ATOMS, state.SPACE_GROUP, state.HKL_CALC, code);
    if (LTMD_Fcalc::Fcalc_Error) {
        LTMD_Messages::Show_Error_Box(LTMD_Fcalc::Fcalc_Error_Message);
        return;
    }
    // The library leaves the modulus; the list holds |F|^2 as the file's reflections do.
    for (auto& record : state.HKL_CALC.Ref) record.F_Calc = record.F_Calc * record.F_Calc;
}

bool Read_Observed_Point_File(const std::string& name) {
    Halbus_State& state = Shared_State();
    std::vector<std::string> lines;
    if (!Load_Data_File(name, lines)) return false;
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Wait);
    Line_Numbers numbers;
    int count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        numbers.read(lines[i]);
        if (numbers.count != 4) continue;
        if (!numbers.finite()) {
            Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
            return Fail_Overflow(name, i);
        }
        ++count;
    }
    state.N_ANGLE_REFL = count;
    if (count == 0) {
        Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
        return Fail("No valid reflections information could be read for " + name);
    }
    state.MEASURED_POINTS.assign(std::size_t(count), std::array<float, 7>{});
    std::size_t next = 0;
    for (const std::string& line : lines) {
        numbers.read(line);
        if (numbers.count != 4) continue;
        auto& point = state.MEASURED_POINTS[next++];
        point[0] = numbers.value[0];
        point[1] = numbers.value[1];
        point[2] = numbers.value[2];
        point[6] = numbers.value[3];
    }
    Gui::Set_Cursor(0, Gui::Cursor_Shape::Arrow);
    return true;
}

bool Read_Angle_File(const std::string& name) {
    Halbus_State& state = Shared_State();
    std::vector<std::string> lines;
    if (!Load_Data_File(name, lines)) return false;
    state.ANGLE_RECORDS.assign(lines.size(), std::array<float, 10>{});
    state.N_ANGLE_REFL = int(lines.size());
    if (state.GEOMETRY < 0 || state.GEOMETRY > 5) return Fail("Diffractometer Geometry not known!");
    if (state.GEOMETRY < 5) {
        const Angle_Layout& layout = Angle_Layouts[std::size_t(state.GEOMETRY)];
        Line_Numbers numbers;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            numbers.read(lines[i]);
            if (numbers.count != layout.count)
                return Fail(std::string("Error reading the angles for (") + layout.name + ")");
            if (!numbers.finite()) return Fail_Overflow(name, i);
            for (int j = 0; j < layout.count; ++j)
                state.ANGLE_RECORDS[i][std::size_t(layout.position[std::size_t(j)] - 1)] = numbers.value[std::size_t(j)];
        }
    }
    state.ANGLE_DATA = true;
    return true;
}

}  // namespace Halbus::Files

namespace Halbus {

void Recompute_Input_Reflections() {
    Halbus_State& state = Shared_State();
    // The reflections of a file stay as read; their s follows the cell.
    const int n_obs = std::clamp(state.HKL_OBS.NRef, 0, int(state.HKL_OBS.Ref.size()));
    for (int i = 0; i < n_obs; ++i) {
        auto& record = state.HKL_OBS.Ref[std::size_t(i)];
        record.Stl = Files::Stl_In_Cell(record.Hkl, state.CELLS[0]);
    }
    // The generated list is made again from the current state, as when the file was opened; a
    // list refused for its size leaves none (its box says so), and the program goes on. A file
    // that gives its calculated intensities is what is shown: no list is made beside it.
    const bool failed_before = state.ERR_HALB;
    LTMD_REFLECTIONS_UTILITIES::Size_Reflection_List(state.HKL_CALC);
    if (state.HKL_OBS.NRef <= 0 || state.HKL_FILE_COLUMNS == 5)
        Files::Compute_Structure_Factors(!state.HKL_FILE_NAME.empty(), state.HKL_FILE_COLUMNS);
    state.ERR_HALB = failed_before;
    // The layers run over the indices of the list; the layer shown stays where it still lies.
    const std::array<int, 4> layer = state.LAYER;
    REFLEC_OBS_LIMITS();
    for (std::size_t axis = 0; axis < 3; ++axis)
        state.LAYER[axis] = std::clamp(layer[axis], state.LAYER_LIMITS[axis][0], state.LAYER_LIMITS[axis][1]);
}

}  // namespace Halbus
