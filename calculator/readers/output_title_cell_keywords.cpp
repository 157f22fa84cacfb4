#include "calculator/readers/output_title_cell_keywords.hpp"

#include <array>
#include <cmath>
#include <string>

#include "calculator/geometry/d_spacings.hpp"
#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/readers/cell_from_file.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

const std::string& Arg(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]; }

// A cell value, with its uncertainty when it is written value(su) ("5.4307(3)": 0.0003).
bool Read_Cell_Value(const std::string& text, float& value, float& su, bool& su_given) {
    su = 0.0f;
    su_given = false;
    if (text.find('(') == std::string::npos || text.find(')') == std::string::npos)
        return Read_Real_Field(text, value);
    std::array<float, 1> values{}, sigmas{};
    int n = 0;
    LTMD_Text_Utilities::Parse_Values_With_Sigmas(text, values, sigmas, n);
    if (n != 1 || LTMD_Text_Utilities::Text_Utilities_Error || !std::isfinite(values[0]) || !std::isfinite(sigmas[0]))
        return false;
    value = values[0];
    su = sigmas[0];
    su_given = true;
    return true;
}

// Parameters that make no cell (a length not above 0, an angle outside 0 to 180 degrees, axes
// in one plane) are refused with the reason before anything of the line is taken: the cell is
// then no longer known, as when its computation refuses it, and the line runs nothing more.
bool Cell_Refused(const std::array<float, 6>& p) {
    const std::string refusal = Cell_Refusal(p);
    if (refusal.empty()) return false;
    WRITE_INFO("");
    WRITE_INFO("  ! " + refusal + " !");
    WRITE_INFO(" => Bad cell parameters!");
    WRITE_INFO("");
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    Shared_State().KEYWORD_LINE.LINE_REFUSED = true;
    return true;
}

}  // namespace

void LMK_ACTA(std::string_view) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "ACTA keyword");
    // The CIF output holds one data block: with the file already open the request is kept
    // and nothing more is written (a second "data_vernadin" would make the file unreadable).
    if (F.KEYWORD_CREATE_CIF && runtime::Is_Connected(CIF_OUTPUT_UNIT)) return;
    if (const std::string failure = Open_Cif_Output(); !failure.empty()) {
        WRITE_INFO("");
        WRITE_INFO("   >>> " + failure + ": no CIF output !");
        WRITE_INFO("");
        return;
    }
    F.KEYWORD_CREATE_CIF = true;
    Begin_Cif_Output_Block();
    for (const std::string& title : F.CIF_TITLE_LINE) Write_Cif_Output_Line(LTMD_Text_Utilities::Trim_Right(title));
    Write_Cif_Output_Line("");
    Write_Cif_Output_Line("data_vernadin");
    Write_Cif_Output_Line("");
    // Keywords met before ACTA wrote nothing: the block starts with the state they left.
    Write_State_To_Cif_Output();
}

void LMK_CREATE_ACE(std::string_view) { Shared_State().SETTINGS_DATA.create_ACE = true; }
void LMK_CREATE_CEL(std::string_view) { Shared_State().SETTINGS_DATA.create_CEL = true; }
void LMK_CREATE_LMK(std::string_view) { Shared_State().SETTINGS_DATA.create_LMK = true; }
void LMK_CREATE_SCN(std::string_view) { Shared_State().SETTINGS_DATA.create_SCN = true; }
void LMK_CREATE_INS(std::string_view) { Shared_State().SETTINGS_DATA.create_INS = true; }

void LMK_TITL(std::string_view) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "TITL keyword");
    std::string title = Shared_State().KEYWORD_LINE.ARG_LINE_TYPED.substr(0, std::min<std::size_t>(Shared_State().KEYWORD_LINE.ARG_LINE_TYPED.size(), 80));
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = title;
    WRITE_INFO("");
    WRITE_INFO("  . TITL: " + std::string(Trim_Blanks(title)));
}

void End_Of_Cell_Keyword() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO(runtime::Format("(a,6F10.4)", "  > CELL PARAMETERS: ", Shared_State().CELL_AND_BEAM_DATA.PARAM));
    F.KEYWORD_CELL = true;
    // The reflections already loaded follow the new cell: a sort or a shell on d, sin(theta)/
    // lambda or theta works on the values of this cell, also without a wavelength and also
    // when an earlier cell had given them theirs.
    if (F.KEYWORD_FILE) Derive_Loaded_Reflections_From_New_Cell();
}

void LMK_CELL(std::string_view) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "CELL keyword");
    // The first argument may name a cell file of another program (its extension says which);
    // the file form clears the file-kind flags of the line before.
    if (K.NB_ARG > 0) {
        // The name as typed and whole: a path longer than a field would lose its extension, and
        // a name between quotes keeps its blanks.
        std::string name = File_Name_Argument_Typed().name;
        if (name.empty()) name = Arg(0);
        switch (READ_CELL_FROM_FILE(name)) {
            case Cell_File_Outcome::Read: End_Of_Cell_Keyword(); return;
            case Cell_File_Outcome::Problem:
                // Refused: the line runs nothing, so no report of the earlier cell follows as if
                // the file had given it.
                K.LINE_REFUSED = true;
                return;
            case Cell_File_Outcome::Not_A_File: break;
        }
    } else {
        F.CELL_FILE_P4P = F.CELL_FILE_M50 = F.CELL_FILE_CIF = F.CELL_FILE_INS = false;
        F.CELL_FILE_X = F.CELL_FILE_RMAT = F.CELL_FILE_HKM = F.CELL_FROM_FILE = false;
    }

    // Numeric form: the arguments completed by their number.
    std::array<std::string, 7> args;
    switch (K.NB_ARG) {
        case 1: args = {Arg(0), Arg(0), Arg(0), "90.0", "90.0", "90.0"}; break;
        case 2: args = {Arg(0), Arg(0), Arg(1), "90.0", "90.0", "90.0"}; break;
        case 3: args = {Arg(0), Arg(1), Arg(2), "90.0", "90.0", "90.0"}; break;
        case 4: args = {Arg(0), Arg(1), Arg(2), "90.0", Arg(3), "90.0"}; break;
        case 0:
        case 5: CHECK_ARG("6", "CELL"); return;
        default:
            for (std::size_t i = 0; i < 7; ++i) args[i] = Arg(static_cast<int>(i));
            break;
    }

    K.VAR.fill(0.0f);
    std::array<float, 6> su{};
    bool su_known = false;
    if (K.NB_ARG == 7) {
        // The wavelength first: seven plain numbers.
        for (std::size_t i = 0; i < 7; ++i) {
            if (!Read_Real_Field(args[i], K.VAR[i])) {
                ERROR_MESSAGE("CELL");
                return;
            }
        }
        if (Cell_Refused({K.VAR[1], K.VAR[2], K.VAR[3], K.VAR[4], K.VAR[5], K.VAR[6]})) return;
        cell.wavelength = K.VAR[0];
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(a,F10.5)", "  > WAVELENGTH (A):", cell.wavelength));
        if (F.KEYWORD_CREATE_CIF) WRITE_CIF_FILE("WAVE");
        F.KEYWORD_WAVE = true;
        Select_Anticathode_Of_Wavelength();
        for (std::size_t i = 0; i < 6; ++i) cell.PARAM[i] = K.VAR[i + 1];
    } else {
        for (std::size_t i = 0; i < 6; ++i) {
            bool given = false;
            if (!Read_Cell_Value(args[i], K.VAR[i], su[i], given)) {
                ERROR_MESSAGE("CELL");
                return;
            }
            su_known = su_known || given;
        }
        if (Cell_Refused({K.VAR[0], K.VAR[1], K.VAR[2], K.VAR[3], K.VAR[4], K.VAR[5]})) return;
        for (std::size_t i = 0; i < 6; ++i) cell.PARAM[i] = K.VAR[i];
    }
    // A new cell replaces the uncertainties too: those it gives, none otherwise.
    cell.PARAM_ESD = su;
    F.CELL_ESD_KNOWN = su_known;
    Forget_Cif_Cell_Texts(Shared_State().CIF_PARAMETER);
    End_Of_Cell_Keyword();
}

}  // namespace Calculator
