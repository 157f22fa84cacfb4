#include "calculator/readers/cell_files.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

// Handles one line by its keyword and the text after the keyword; returns false to stop.
using Line_Handler = std::function<bool(const std::string& keyword, std::string_view values)>;

// The frame of the four readers: trace, flag down, existence test, then every non-blank line
// handed over with its first word (at most 16 characters) and the columns that follow it.
void Read_Cell_File(std::string_view routine, std::string_view file_name, bool& read_ok, const Line_Handler& handle) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, routine);
    read_ok = false;
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    const auto lines = Read_Existing_Reader_Lines(name);
    if (!lines) return;
    for (const std::string& line : *lines) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        const std::string keyword = line.substr(start, std::min<std::size_t>(end - start, 16));
        if (!handle(keyword, Text_From(line, end))) break;
    }
}

// Six numbers into the cell; the line is ignored when they are not all there, and refused with
// the reason when they make no cell.
bool Read_Cell(std::string_view values, bool& read_ok) {
    std::array<float, 6> cell{};
    if (!runtime::Read_List(values, cell).ok()) return false;
    // The .M50 uncertainties follow the cell (the reading stops at them).
    if (!Take_Cell_Without_Uncertainties(cell)) return false;
    read_ok = true;
    return true;
}

void Read_Wavelength(std::string_view values) {
    float wavelength = 0.0f;
    if (!runtime::Read_List(values, wavelength).ok()) return;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = wavelength;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Select_Anticathode_Of_Wavelength();
}

}  // namespace

void READ_M50_FILE(std::string_view file_name, bool& read_ok) {
    Read_Cell_File("READ_M50_FILE", file_name, read_ok, [&](const std::string& keyword, std::string_view values) {
        if (keyword == "cell") {
            Read_Cell(values, read_ok);
        } else if (keyword == "esdcell") {
            std::array<float, 6> esd{};
            if (runtime::Read_List(values, esd).ok()) {
                Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = esd;
                Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
            }
            return false;
        } else if (keyword == "lambda") {
            Read_Wavelength(values);
        }
        return true;
    });
}

void READ_HKM_INPUT_FILE(std::string_view file_name, bool& read_ok) {
    Read_Cell_File("READ_HKM_INPUT_FILE", file_name, read_ok, [&](const std::string& keyword, std::string_view values) {
        const std::string upper = U_CASE(keyword);
        if (upper == "CELL") {
            Read_Cell(values, read_ok);
        } else if (upper == "WAVE") {
            Read_Wavelength(values);
        } else if (upper == "SPGR") {
            // The whole symbol, blanks and slashes included.
            std::string symbol = std::string(LTMD_Text_Utilities::Trim_Blanks(values));
            if (symbol.size() > 40) symbol.resize(40);
            if (symbol.empty()) return true;
            Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
            LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
            Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        }
        return true;
    });
}

void READ_X_INPUT_FILE(std::string_view file_name, bool& read_ok) {
    Read_Cell_File("READ_X_INPUT_FILE", file_name, read_ok, [&](const std::string& keyword, std::string_view values) {
        if (keyword == "unit") {
            const std::size_t cell_word = values.find("cell");
            if (cell_word != std::string_view::npos && LTMD_Text_Utilities::Trim_Left(values).starts_with("cell"))
                Read_Cell(values.substr(cell_word + 4), read_ok);
        } else if (keyword == "wavelength") {
            Read_Wavelength(values);
        }
        return true;
    });
}

void READ_RMAT_INPUT_FILE(std::string_view file_name, bool& read_ok) {
    Read_Cell_File("READ_RMAT_INPUT_FILE", file_name, read_ok, [&](const std::string& keyword, std::string_view values) {
        if (keyword == "CELL") Read_Cell(values, read_ok);
        return true;
    });
}

}  // namespace Calculator
