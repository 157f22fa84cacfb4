#include "calculator/export/lmk_export.hpp"

#include <algorithm>

#include "calculator/export/export_files.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A text right-aligned in six columns, cut to its first six characters when longer.
std::string Right_Six(std::string_view text) {
    const std::string_view t = Trim_Right(text).substr(0, 6);
    return std::string(6 - t.size(), ' ') + std::string(t);
}

}  // namespace

std::vector<std::string> Lmk_File_Lines() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Cell_And_Beam_Data& B = Shared_State().CELL_AND_BEAM_DATA;
    const Content_Data& C = Shared_State().CONTENT_DATA;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;

    std::vector<std::string> lines;
    lines.push_back("TITL  " + std::string(Trim_Right(K.MAIN_TITLE)));
    lines.push_back("CELL  " + runtime::Format("(3(1X,F8.4),3(1X,F8.3))", B.PARAM));
    if (K.KEYWORD_WAVE) lines.push_back("WAVE  " + runtime::Format("(F8.5)", B.wavelength));
    if (K.KEYWORD_ZUNIT) lines.push_back("ZUNIT " + runtime::Format("(F4.1)", B.Z_unit));
    if (K.KEYWORD_SIZE) lines.push_back("SIZE  " + runtime::Format("(3(1X,F6.3))", B.SIZE));
    if (K.KEYWORD_SFAC) {
        const std::size_t species = std::size_t(std::clamp(C.nb_types, 0, Max_Atoms));
        std::string sfac = "SFAC ", unit = "UNIT ";
        for (std::size_t i = 0; i < species; ++i) {
            sfac += " " + Left_Field(C.TYPE[i], 6);  // as stored, blank-padded
            unit += runtime::Format("(1X,F6.1)", C.NUMBER[i]);
        }
        lines.push_back(sfac);
        lines.push_back(unit);
    }
    if (K.KEYWORD_SG) lines.push_back("SPGR " + std::string(Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol)));

    const std::size_t count = std::size_t(std::clamp(A.atom_count, 0, Max_Atoms));
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = "ATOM " + Right_Six(A.ATOM_LABEL[i]) + Right_Six(A.ATOM_TYP[i]) +
                           runtime::Format("(3(1X,F8.5))", A.ATOM_COORD[i]);
        // Biso comes before the occupancy: the ATOM keyword reads x, y, z, Biso, occupancy.
        line += runtime::Format("(1X,F8.4)", A.ATOM_BISO[i]);
        // An occupancy above a full site (or not a number) is left out: read back it is 1.
        if (A.ATOM_OCC_PERC[i] - 1.0f < 0.0001f) line += runtime::Format("(1X,F8.5)", A.ATOM_OCC_PERC[i]);
        lines.push_back(line);
    }
    return lines;
}

void CREATE_LMK_FILE(std::string_view input_file, std::string_view kind) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_LMK_file");
    const std::string name = Export_File_Name(input_file, kind, ".LMK", "vernadin_.LMK");
    if (!Write_Export_File(name, Lmk_File_Lines())) return;
    WRITE_INFO("");
    WRITE_INFO("   >> " + name + " file has been created.");
    WRITE_INFO("");
}

}  // namespace Calculator
