#include "calculator/export/lmk_export.hpp"

#include <algorithm>

#include "calculator/export/export_files.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/state_parts.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// What the calculator's keyword reader takes back: an atom label of at most 8 characters and a
// species of at most 4 (ATOM), a species symbol of at most 6 (SFAC), at most 20 words after a
// keyword (SFAC, UNIT).
constexpr std::size_t Label_Length = 8, Atom_Species_Length = 4, Content_Species_Length = 6;
constexpr int Most_Species = Max_Keyword_Arguments;

// A text right-aligned in six columns; a longer one is written whole (it never reaches more
// than eight, see Unreadable_Text).
std::string Right_Six(std::string_view text) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Blanks(text);
    return t.size() >= 6 ? std::string(t) : std::string(6 - t.size(), ' ') + std::string(t);
}

// Number fields that read back: the layout's field when its text gives the value back, the
// digits and columns the value needs otherwise (Z = 120, 12000 atoms of a species), never a row
// of asterisks.
template <class T>
std::string Number(std::string_view format, const T& values) {
    return runtime::Format_Keeping_Digits(format, values);
}

// Why a label or species text would not come back from the keyword line as it stands: blank, too
// long for the reader, or holding a character that splits the line's words (a blank or a comma),
// starts a comment ("!") or opens a quoted word (a leading apostrophe). Empty when it reads back.
std::string Unreadable_Text(std::string_view text, std::size_t length) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Blanks(text);
    if (t.empty()) return "is blank";
    if (t.size() > length) return "holds more than " + std::to_string(length) + " characters";
    if (t.find_first_of(" ,\t!") != std::string_view::npos || t.front() == '\'') return "holds a blank, a comma, a \"!\" or a leading apostrophe";
    return {};
}

}  // namespace

std::vector<std::string> Lmk_File_Lines() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Cell_And_Beam_Data& B = Shared_State().CELL_AND_BEAM_DATA;
    const Content_Data& C = Shared_State().CONTENT_DATA;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;

    std::vector<std::string> lines;
    lines.push_back("TITL  " + std::string(Trim_Right(K.MAIN_TITLE)));
    lines.push_back("CELL  " + Number("(3(1X,F8.4),3(1X,F8.3))", B.PARAM));
    if (K.KEYWORD_WAVE) lines.push_back("WAVE  " + Number("(F8.5)", B.wavelength));
    if (K.KEYWORD_ZUNIT) lines.push_back("ZUNIT " + Number("(F4.1)", B.Z_unit));
    if (K.KEYWORD_SIZE) lines.push_back("SIZE  " + Number("(3(1X,F6.3))", B.SIZE));
    // The content goes as SFAC and UNIT counts per cell whatever keyword gave it (SFAC, CONT,
    // CHEM with Z, a structure file): read back, the file has the same weight, density, F000 and
    // absorption.
    if (Content_Given(K)) {
        const std::size_t species = std::size_t(std::clamp(C.nb_types, 0, Max_Atoms));
        std::string sfac = "SFAC ", unit = "UNIT ";
        for (std::size_t i = 0; i < species; ++i) {
            sfac += " " + Left_Field(C.TYPE[i], 6);  // as stored, blank-padded
            unit += Number("(1X,F6.1)", C.NUMBER[i]);
        }
        lines.push_back(sfac);
        lines.push_back(unit);
    }
    if (K.KEYWORD_SG) lines.push_back("SPGR " + std::string(Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol)));

    const std::size_t count = std::size_t(std::clamp(A.atom_count, 0, Max_Atoms));
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = "ATOM " + Right_Six(A.ATOM_LABEL[i]) + Right_Six(A.ATOM_TYP[i]) +
                           Number("(3(1X,F8.5))", A.ATOM_COORD[i]);
        // Biso comes before the occupancy: the ATOM keyword reads x, y, z, Biso, occupancy.
        line += Number("(1X,F8.4)", A.ATOM_BISO[i]);
        // An occupancy above a full site (or not a number) is left out: read back it is 1.
        if (A.ATOM_OCC_PERC[i] - 1.0f < 0.0001f) line += Number("(1X,F8.5)", A.ATOM_OCC_PERC[i]);
        lines.push_back(line);
    }
    return lines;
}

std::string Lmk_Unwritable_Reason() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Content_Data& C = Shared_State().CONTENT_DATA;
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    if (Content_Given(K)) {
        if (C.nb_types > Most_Species)
            return "its " + std::to_string(C.nb_types) + " species do not fit on one SFAC line (at most " +
                   std::to_string(Most_Species) + ")";
        for (std::size_t i = 0; i < std::size_t(std::clamp(C.nb_types, 0, Max_Atoms)); ++i)
            if (const std::string why = Unreadable_Text(C.TYPE[i], Content_Species_Length); !why.empty())
                return "the species '" + std::string(Trim_Right(C.TYPE[i])) + "' " + why;
    }
    for (std::size_t i = 0; i < std::size_t(std::clamp(A.atom_count, 0, Max_Atoms)); ++i) {
        if (const std::string why = Unreadable_Text(A.ATOM_LABEL[i], Label_Length); !why.empty())
            return "the atom label '" + std::string(Trim_Right(A.ATOM_LABEL[i])) + "' " + why;
        if (const std::string why = Unreadable_Text(A.ATOM_TYP[i], Atom_Species_Length); !why.empty())
            return "the species '" + std::string(Trim_Right(A.ATOM_TYP[i])) + "' of atom " +
                   std::string(Trim_Right(A.ATOM_LABEL[i])) + " " + why;
    }
    return {};
}

void CREATE_LMK_FILE(std::string_view input_file, std::string_view kind) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_LMK_file");
    const std::string name = Export_File_Name(input_file, kind, ".LMK", "vernadin_.LMK");
    // A structure the job file cannot hold is refused whole: no file that reads back to another
    // structure (two atoms made one by a cut label) is left, and the job ends with status 1.
    if (const std::string why = Lmk_Unwritable_Reason(); !why.empty()) {
        const std::string refusal = name + " is not written: " + why + ", which the ATOM and SFAC keywords cannot read back.";
        WRITE_INFO("");
        WRITE_INFO("  !! " + refusal);
        WRITE_INFO("");
        runtime::Record_Failed_Write(refusal);
        return;
    }
    if (!Write_Export_File(name, Lmk_File_Lines())) return;
    WRITE_INFO("");
    WRITE_INFO("   >> " + name + " file has been created.");
    WRITE_INFO("");
}

}  // namespace Calculator
