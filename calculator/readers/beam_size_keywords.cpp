#include "calculator/readers/beam_size_keywords.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "calculator/geometry/d_spacings.hpp"
#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/state_reports.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/anticathodes.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

const std::string& Arg(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]; }

// Every wavelength gives the loaded reflections their angles: a second WAVE replaces the
// angles of the first (they were computed with the wavelength then in force).
void Angles_Of_Named_Reflection_File() {
    const Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (F.KEYWORD_FILE) CALCUL_THETA();
}

}  // namespace

void LMK_WAVE(std::string_view) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "WAVE keyword");
    if (K.NB_ARG == 0) {
        CHECK_ARG("0", "WAVE");
        return;
    }
    K.VAR.fill(0.0f);
    // A refused line changes nothing: the anticathode choice that the name test may have
    // cleared is put back.
    const std::array<X_Target, 7> targets = Shared_State().X_TARGET;
    const bool anticathode = F.ANTICATHODE_SELECTED, wave = F.KEYWORD_WAVE;
    // The argument is the whole first field of the line: the free-format split ends an item at
    // a "/", and "1/2" must not be read as 1.
    const std::string field(First_Field(K.ARG_LINE));
    const std::string& argument = field.find('/', 1) != std::string::npos ? field : Arg(0);
    bool named = false;
    if (cell.BEAM_TYPE.starts_with("x-rays")) {
        GET_X_RADIATION(argument);
        named = F.ANTICATHODE_SELECTED;
    }
    if (!named) {
        // A wavelength is a positive number of angstroms, or a fraction of them read whole.
        if (!Read_Fraction_Field(argument, K.VAR[0]) || !(K.VAR[0] > 0.0f)) {
            Shared_State().X_TARGET = targets;
            F.ANTICATHODE_SELECTED = anticathode;
            F.KEYWORD_WAVE = wave;
            ERROR_MESSAGE("WAVE");
            return;
        }
        cell.wavelength = K.VAR[0];
    }
    F.WAVE_LINE_WAVELENGTH = cell.wavelength;
    WRITE_WAVE_FEATURES();
    F.KEYWORD_WAVE = true;
    if (F.KEYWORD_CREATE_CIF) WRITE_CIF_FILE("WAVE");
    // Only an X-ray beam has anode lines to lock to: under a neutron or electron beam the
    // wavelength stays as given and the beam stays what BEAM made it.
    if (!F.ANTICATHODE_SELECTED && !F.neutrons && !F.electrons) INCIDENT_BEAM();
    Angles_Of_Named_Reflection_File();
}

void LMK_BEAM(std::string_view) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "BEAM keyword");
    if (K.NB_ARG == 0) {
        CHECK_ARG("0", "BEAM");
        return;
    }
    std::string INPUT_ARG = U_CASE(LTMD_Text_Utilities::Trim_Blanks(Arg(0)));
    if (INPUT_ARG.size() > 32) INPUT_ARG.resize(32);
    // A wavelength that follows NEUT or ELEC is a positive number of angstroms, as WAVE takes
    // it: another number refuses the line, and the beam stays as it was.
    float lambda = 0.0f;
    const bool wavelength_read = K.NB_ARG == 2 && Read_Real_Field(Arg(1), lambda);
    if ((INPUT_ARG.starts_with("NEUT") || INPUT_ARG.starts_with("ELEC")) && wavelength_read &&
        !(lambda > 0.0f)) {
        WRITE_INFO("");
        WRITE_INFO("  ! A wavelength is a positive number of angstroms: " +
                   std::string(LTMD_Text_Utilities::Trim_Blanks(Arg(1))) + " is not taken !");
        ERROR_MESSAGE("BEAM");
        return;
    }
    const float wavelength_before = cell.wavelength;
    if (INPUT_ARG.starts_with("X")) {
        F.X_rays = true;
        F.neutrons = F.electrons = false;
        cell.BEAM_TYPE = "x-rays";
        GET_X_RADIATION(INPUT_ARG);
        // Back to X-rays without an anode named: the wavelength in force gives the line.
        if (!F.ANTICATHODE_SELECTED) Select_Anticathode_Of_Wavelength();
        F.KEYWORD_WAVE = true;
    } else if (INPUT_ARG.starts_with("NEUT") || INPUT_ARG.starts_with("ELEC")) {
        const bool neutrons = INPUT_ARG.starts_with("NEUT");
        F.neutrons = neutrons;
        F.electrons = !neutrons;
        F.X_rays = false;
        cell.BEAM_TYPE = neutrons ? "neutrons" : "electrons";
        // The wavelength may follow; a value that does not read is dropped silently.
        if (wavelength_read) {
            cell.wavelength = lambda;
            F.KEYWORD_WAVE = true;
        }
    }
    F.KEYWORD_BEAM = true;
    WRITE_INFO("    . beam_type: " + std::string(LTMD_Text_Utilities::Trim_Blanks(cell.BEAM_TYPE)));
    // A wavelength given with the beam is applied as WAVE applies it.
    if (cell.wavelength != wavelength_before) Angles_Of_Named_Reflection_File();
}

void LMK_SIZE(std::string_view) {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "SIZE keyword");
    if (K.NB_ARG < 3) {
        CHECK_ARG("3", "SIZE");
        return;
    }
    K.VAR.fill(0.0f);
    // Each dimension is its whole field: "1/2" is 0.5 mm, not 1 and the end of the line.
    const std::vector<std::string> fields = Split_Fields(K.ARG_LINE);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i >= fields.size() || !Read_Fraction_Field(fields[i], K.VAR[i])) {
            ERROR_MESSAGE("SIZE");
            return;
        }
        // A crystal dimension is a positive length: a negative one would give a negative
        // volume and mean radius, and the absorption computed from them.
        if (!(K.VAR[i] > 0.0f)) {
            WRITE_INFO("");
            WRITE_INFO("  ! A crystal dimension is a positive number of mm: " +
                       std::string(LTMD_Text_Utilities::Trim_Blanks(Arg(static_cast<int>(i)))) + " is not taken !");
            ERROR_MESSAGE("SIZE");
            return;
        }
    }
    auto& size = Shared_State().CELL_AND_BEAM_DATA.SIZE;
    for (std::size_t i = 0; i < 3; ++i) size[i] = K.VAR[i];
    // Everywhere SIZE(3) is the largest dimension.
    std::sort(size.begin(), size.end());
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
}

void INCIDENT_BEAM() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "incident_beam");
    F.X_rays = true;
    F.neutrons = false;
    for (X_Target& target : Shared_State().X_TARGET) target.selected = false;
    // No line of this wavelength: no anticathode of an earlier one stays selected.
    F.ANTICATHODE_SELECTED = false;
    for (X_Target& target : Shared_State().X_TARGET) {
        if (!(std::fabs(cell.wavelength - target.wave[0]) < Shared_State().SETTINGS_DATA.LOCK_wave_value)) continue;
        target.selected = true;
        F.ANTICATHODE_SELECTED = true;
        // A wavelength read from a file is kept as the file gives it; a WAVE line's is locked
        // to the line, and the lock is told.
        if (cell.wavelength == F.WAVE_LINE_WAVELENGTH && cell.wavelength != target.wave[0]) {
            WRITE_INFO(runtime::Format("(A,F10.5,A,A,A,F10.5,A)", "  > WAVELENGTH (A):", cell.wavelength,
                                       " locked to the K-alpha1 line of ", std::string(LTMD_Text_Utilities::Trim_Right(target.label)), ":",
                                       target.wave[0], " A"));
            cell.wavelength = target.wave[0];
            F.WAVE_LINE_WAVELENGTH = cell.wavelength;
        }
        return;
    }
}

}  // namespace Calculator
