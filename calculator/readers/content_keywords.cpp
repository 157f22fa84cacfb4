#include "calculator/readers/content_keywords.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/readers/atom_keywords.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/space_group_tests.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Symbol_Length = 20;
constexpr std::size_t Species_Length = 6;

using LTMD_Text_Utilities::Trim_Blanks;

// Reads count numbers from the fields; false when a field is missing or no number.
bool Read_Numbers(const std::vector<std::string>& fields, std::size_t count, std::vector<float>& numbers) {
    if (fields.size() < count) return false;
    numbers.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        if (!Read_Real_Field(fields[i], numbers[i])) return false;
    return true;
}

std::string Species(std::string_view text) { return std::string(text.substr(0, std::min(text.size(), Species_Length))); }

}  // namespace

void LMK_SPGR(std::string_view) {
    const Keyword_Line& L = Shared_State().KEYWORD_LINE;
    if (L.NB_ARG == 0) {
        CHECK_ARG("0", "SPGR");
        return;
    }
    // The symbol as typed, blanks inside it kept: the first 20 characters after the keyword.
    std::string symbol = std::string(LTMD_Text_Utilities::Trim_Left(L.ARG_LINE_TYPED));
    if (symbol.size() > Symbol_Length) symbol.resize(Symbol_Length);
    symbol = std::string(LTMD_Text_Utilities::Trim_Right(symbol));
    // The group is built at once, so that what follows the line finds it. A symbol written
    // compactly or in full ("Pnma", "P21/c", "P 21/n 21/m 21/a") is read as the table's spelling
    // of it, which the later reports rebuild the group from; a symbol the library does not know
    // leaves a group of number 0, which the space-group report calls erroneous, and in a job the
    // line counts as one that could not be read.
    const std::string spelled =
        LTMD_Space_Group_Operations::Set_SpaceGroup_As_Written(symbol, Shared_State().SYMMETRY_DATA.SPG);
    Shared_State().SYMMETRY_DATA.SPG_symbol = spelled.empty() ? symbol : spelled;
    WRITE_INFO("");
    WRITE_INFO("  > SPACE GROUP : " + symbol);
    if (!spelled.empty()) WRITE_INFO("    read as " + spelled);
    if (Shared_State().SYMMETRY_DATA.SPG.IT_Number == 0) COUNT_FAILED_KEYWORD_LINE();
    // Stored keyword files rely on the defaults (a number: origin choice 1, a symbol: 2); the
    // line says which one was taken.
    if (const std::string origin = Origin_Choice_Text(Shared_State().SYMMETRY_DATA.SPG); !origin.empty())
        WRITE_INFO("    " + origin);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Place_Atoms_In_Group();
}

void LMK_ZUNIT(std::string_view) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (L.NB_ARG == 0) {
        CHECK_ARG("0", "ZUNIT");
        return;
    }
    L.VAR.fill(0.0f);
    // A slash ends the argument reading, so "3/2" reaches ARG_STRING as 3: the number is then
    // read whole from the line, where such a text is refused.
    const std::vector<std::string> typed = Split_Fields(L.ARG_LINE, " ,\t");
    const std::string& number = L.ARG_LINE.find('/') != std::string::npos && !typed.empty() ? typed[0] : L.ARG_STRING[0];
    if (!Read_Real_Field(number, L.VAR[0])) {
        ERROR_MESSAGE("Zunit");
        return;
    }
    // Z counts formula units in the cell: a Z of 0 or below would give negative or no densities,
    // F000 and mu. The line is refused and Z stays as it was.
    if (!(L.VAR[0] > 0.0f)) {
        WRITE_INFO("");
        WRITE_INFO("  ! Z, the number of formula units in the cell, is a positive number: " +
                   std::string(Trim_Blanks(number)) + " is not taken !");
        ERROR_MESSAGE("Zunit");
        return;
    }
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = L.VAR[0];
    WRITE_INFO("");
    WRITE_INFO(runtime::Format("(a,F5.1)", "  > Z (num. of molecular unit): ", Shared_State().CELL_AND_BEAM_DATA.Z_unit));
    WRITE_INFO("");
    K.KEYWORD_ZUNIT = true;
    K.Z_ASSUMED = false;
    // A content given per formula unit follows Z; the line's action computes again what depends
    // on it (a content per cell gives another formula unit).
    K.Z_CHANGED_AFTER_CONTENT = Content_Given(K);
    if (K.KEYWORD_CHEM) {
        for (int i = 0; i < Shared_State().CONTENT_DATA.nb_types; ++i) {
            const std::size_t s = static_cast<std::size_t>(i);
            Shared_State().CONTENT_DATA.NUMBER[s] = Shared_State().STO[s] * Shared_State().CELL_AND_BEAM_DATA.Z_unit;
        }
        // The content text lists the atoms per cell: it follows the new counts, so that the
        // files written from it (the SIR97 input) hold the content of the new Z.
        GET_CONTENT();
    }
    // The Z typed now is the cell's: it replaces what the block holds for it (the unknown "?"
    // the cell with uncertainties writes, or the Z of an earlier ZUNIT line).
    if (K.KEYWORD_CREATE_CIF) {
        const Cif_Output_Superseding latest;
        WRITE_CIF_FILE("ZUNIT");
    }
}

void LMK_SFAC(std::string_view READ_LINE) {
    const Keyword_Line& L = Shared_State().KEYWORD_LINE;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (L.NB_ARG == 0) {
        CHECK_ARG("0", "SFAC");
        return;
    }
    const std::size_t nb_types = static_cast<std::size_t>(L.NB_ARG);
    WRITE_INFO("");
    WRITE_INFO("  > " + std::string(Trim_Blanks(READ_LINE)));

    std::vector<float> numbers;
    if (K.KEYBOARD_MODE) {
        WRITE_INFO("");
        WRITE_INFO("  > Enter UNIT values:  ");
        std::string INPUT_LINE;
        if (!READ_INPUT_LINE(INPUT_LINE)) return;
        if (!Read_Numbers(Split_Fields(INPUT_LINE, " ,\t"), nb_types, numbers)) {
            ERROR_MESSAGE("UNIT");
            return;
        }
    } else {
        // The UNIT line must follow at once, in column 1 and in capitals.
        std::string NEW_LINE;
        if (!runtime::Read_Line(KEYWORD_FILE_UNIT, NEW_LINE).ok() || !NEW_LINE.starts_with("UNIT")) {
            WRITE_INFO("  ! UNIT string is missing ! ");
            STOP_PROGRAM(1);
        }
        if (!Read_Numbers(Split_Fields(std::string_view(NEW_LINE).substr(4), " ,\t"), nb_types, numbers)) {
            ERROR_MESSAGE("UNIT");
            return;
        }
        WRITE_INFO("  > " + std::string(Trim_Blanks(NEW_LINE)));
        WRITE_INFO("");
    }
    Shared_State().CONTENT_DATA.nb_types = static_cast<int>(nb_types);
    for (std::size_t i = 0; i < nb_types; ++i) {
        Shared_State().CONTENT_DATA.TYPE[i] = Species(L.ARG_STRING_TYPED[i]);
        Shared_State().CONTENT_DATA.NUMBER[i] = numbers[i];
    }
    K.KEYWORD_SFAC = true;
    K.KEYWORD_CONT = false;
    K.KEYWORD_CHEM = false;
    // As for CONT: the UNIT counts are per cell, so a Z a formula assumed is not estimated.
    K.Z_ASSUMED = false;
    GET_CONTENT();
}

void LMK_CONT(std::string_view READ_LINE) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (L.NB_ARG == 0) {
        CHECK_ARG("0", "CONT");
        return;
    }
    // Pairs of species and atoms per cell; a lone last word is ignored.
    const std::vector<std::string> fields = Split_Fields(L.ARG_LINE_TYPED, " ,\t");
    const std::size_t nb_types = fields.size() / 2;
    std::vector<float> numbers(nb_types, 0.0f);
    for (std::size_t i = 0; i < nb_types; ++i)
        if (!Read_Real_Field(fields[2 * i + 1], numbers[i])) {
            ERROR_MESSAGE("CONT");
            return;
        }
    WRITE_INFO("");
    WRITE_INFO("  > " + std::string(Trim_Blanks(READ_LINE)));
    Shared_State().CONTENT_DATA.nb_types = static_cast<int>(nb_types);
    for (std::size_t i = 0; i < nb_types; ++i) {
        Shared_State().CONTENT_DATA.TYPE[i] = Species(fields[2 * i]);
        Shared_State().CONTENT_DATA.NUMBER[i] = numbers[i];
    }
    K.KEYWORD_CONT = true;
    K.KEYWORD_CHEM = false;
    K.KEYWORD_SFAC = false;
    // Counts per cell replace the formula: the Z = 1 a formula assumed no longer asks for an
    // estimate, which would multiply these counts by the formula units of the cell.
    K.Z_ASSUMED = false;
    Shared_State().CONTENT_DATA.MOLECULE.content = std::string(Trim_Blanks(READ_LINE));
}

void LMK_CHEM(std::string_view) {
    Keyword_Line& L = Shared_State().KEYWORD_LINE;
    if (L.NB_ARG == 0) {
        CHECK_ARG("0", "CHEM");
        return;
    }
    std::string formula = std::string(Trim_Blanks(L.ARG_LINE_TYPED));
    int count = L.NB_ARG;
    // A formula refused (its message told) leaves a job that has not run as written.
    if (!DECODE_CHEM_STRING(formula, count)) NOTE_FAILED_KEYWORD_LINE();
}

void LMK_MU(std::string_view) { Shared_State().KEYWORD_FLAGS.KEYWORD_ABSORPTION = true; }

}  // namespace Calculator
