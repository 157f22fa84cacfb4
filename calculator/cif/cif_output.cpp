#include "calculator/cif/cif_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Left;

std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.resize(width, ' ');
    return padded;
}

constexpr std::array<std::string_view, 7> Cell_Item_Names = {
    "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
    "_cell_angle_beta", "_cell_angle_gamma", "_cell_volume"};

}  // namespace

void WRITE_CIF(int unit, std::string_view text) {
    // The CIF output names each item of a data block once.
    if (unit == CIF_OUTPUT_UNIT)
        Write_Cif_Output_Line(Trim_Right(text));
    else
        (void)runtime::Write_Line(unit, Trim_Right(text));
}

namespace {

// The TeX escape of an accented letter of the table (its Latin-1 byte), or an empty text.
std::string Accent_Escape(char letter) {
    for (int row = 0; row < Shared_State().accent_count; ++row) {
        const std::string& table = Shared_State().ACCENTS[static_cast<std::size_t>(row)][0];
        if (!table.empty() && table[0] == letter) return std::string(Trim_Right(Shared_State().ACCENTS[static_cast<std::size_t>(row)][1]));
    }
    return {};
}

}  // namespace

void VERIF_CIF_CHARACTER(std::string& INPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mod_level_3)
        WRITE_DEBUG_PROC_LEVEL(3, "verif_CIF_character (" + std::string(Trim_Right(INPUT_STRING)) + ")");
    if (INPUT_STRING.size() > Text_Length) INPUT_STRING.resize(Text_Length);
    // A text in UTF-8 (as settings files written on this system are) holds the table's letters
    // as two bytes, 0xC3 and the letter's byte less 0x40; its other bytes from 0x80 on belong
    // to letters outside the table (an en dash, a Chinese name) and are left whole.
    if (LTMD_Text_Utilities::Is_Valid_Utf8(INPUT_STRING)) {
        std::string out;
        for (std::size_t i = 0; i < INPUT_STRING.size(); ++i) {
            std::string escape;
            if (static_cast<unsigned char>(INPUT_STRING[i]) == 0xC3 && i + 1 < INPUT_STRING.size())
                escape = Accent_Escape(static_cast<char>(static_cast<unsigned char>(INPUT_STRING[i + 1]) + 0x40));
            if (escape.empty()) {
                out += INPUT_STRING[i];
            } else {
                out += escape;
                ++i;
            }
        }
        INPUT_STRING = std::string(Trim_Right(out));
        if (INPUT_STRING.size() > Text_Length) INPUT_STRING.resize(Text_Length);
        return;
    }
    // Single-byte (Latin-1) text: each letter of the table is replaced everywhere at its first
    // occurrence; an escape holds no table letter, so the scan may go on from the next position.
    for (std::size_t i = 0; i < Trim_Right(INPUT_STRING).size(); ++i) {
        const std::string escape = Accent_Escape(INPUT_STRING[i]);
        if (escape.empty()) continue;
        INPUT_STRING = std::string(Trim_Right(REPLACE_CAR(INPUT_STRING, std::string(1, INPUT_STRING[i]), escape)));
        if (INPUT_STRING.size() > Text_Length) INPUT_STRING.resize(Text_Length);
    }
}

std::string Cif_Cell_Parameter_Line(int n) {
    const auto& c = Shared_State().CELL_AND_BEAM_DATA;
    const bool after_p4p = !Trim_Right(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME).empty();
    float value = 0.0f, esd = 0.0f;
    int m = 4;
    if (n >= 1 && n <= 6) {
        value = c.PARAM[static_cast<std::size_t>(n - 1)];
        esd = c.PARAM_ESD[static_cast<std::size_t>(n - 1)];
        m = n <= 3 ? (after_p4p ? 4 : 5) : 4;
    } else {
        value = c.CELL_VOLUME;
        esd = c.CELL_VOLUME_ESD;
        m = 3;
    }
    const std::string name = Padded(Cell_Item_Names[static_cast<std::size_t>(std::clamp(n, 1, 7) - 1)], 36);
    std::string field = runtime::Format("(F10." + std::to_string(m) + ")", value);
    // A value too wide for its field is written whole: asterisks would be no number to a reader.
    if (field.find('*') != std::string::npos) {
        std::array<char, 64> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%10.*f", m, static_cast<double>(value));
        field = buffer.data();
    }
    // The esd in units of the value's last decimal, computed in single precision.
    const float scale = std::pow(10.0f, static_cast<float>(m));
    const auto k = static_cast<long long>(esd * scale + 0.5f);
    if (k == 0) return name + field;
    std::string esd_text = "?";
    if (esd < 1.0f) {
        esd_text = std::to_string(k);
    } else if (esd < 10.0f) {
        esd_text = runtime::Format("(F" + std::to_string(m + 2) + "." + std::to_string(m) + ")", esd);
    } else if (esd < 100.0f) {
        esd_text = runtime::Format("(F" + std::to_string(m + 3) + "." + std::to_string(m) + ")", esd);
    }
    return name + field + "(" + std::string(Trim_Left(esd_text)) + ")";
}

void WRITE_CIF_CELL_PARAMETER(int n) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_cell_parameter");
    Write_Cif_Output_Line(Cif_Cell_Parameter_Line(n));
}

void GET_SAMPLE_ID(int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_sample_ID");
    if (!runtime::Rewind(unit).ok()) return;
    std::string line;
    while (runtime::Read_Line(unit, line).ok()) {
        if (line.size() > Text_Length) line.resize(Text_Length);
        Shared_State().KEYWORD_FLAGS.READ_LINE = line;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A data block opens a line: "data_" elsewhere (inside a value or a comment) is no name.
        const std::string_view text = Trim_Left(line);
        if (text.substr(0, 5) != "data_") continue;
        Shared_State().CIF_PARAMETER.sample_ID = std::string(Trim_Right(text.substr(5)));
        return;
    }
}

}  // namespace Calculator
