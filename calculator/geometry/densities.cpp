#include "calculator/geometry/densities.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/geometry/species_weight.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/molecular_reports.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr float Angstrom3_Per_Cm3 = 1.0E24f;
constexpr float Print_Unit = 1.0E22f;
constexpr float Z_Estimate_Factor = 0.90345f;  // close to 1.5 x 0.6022: Z giving about 1.5 g/cm3

}  // namespace

void ATOMIC_DENSITY_CALCULATION() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "atomic_density_calculation");
    const bool on_screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    const float volume = Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME;
    const Content_Data& content = Shared_State().CONTENT_DATA;
    // Without a cell volume the densities would be infinite: none is computed.
    if (!(volume > 0.0f)) {
        for (int i = 0; i < content.nb_types; ++i) Shared_State().NB_AT[std::size_t(i)] = 0.0f;
        WRITE_INFO_FRAMED("  ! Cell volume not known: no atomic density !");
        return;
    }
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO("          Atomic density ");
        WRITE_INFO("          --------------");
        WRITE_INFO("");
        WRITE_INFO("    Atom     nb atoms/cm3 E22");
        WRITE_INFO("");
    }
    float total = 0.0f;
    for (int i = 0; i < content.nb_types; ++i) {
        const std::size_t s = std::size_t(i);
        Shared_State().NB_AT[s] = content.NUMBER[s] / volume * Angstrom3_Per_Cm3;
        if (on_screen)
            WRITE_INFO(Trim_Right(runtime::Format("(A8,10X,F9.2)", Right_Adjusted_Symbol(content.TYPE[s], 8),
                                                  Shared_State().NB_AT[s] / Print_Unit)));
        total += Shared_State().NB_AT[s];
    }
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(5X,A,F9.2,A)", "           => Atomic density = ", total / Print_Unit, " E22 atoms/cm3"));
        WRITE_INFO("");
    }
}

void DENSITY_CALCULATION() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "density_calculation");
    const float volume = Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME;
    Molecule_Features& molecule = Shared_State().CONTENT_DATA.MOLECULE;
    // Without a cell volume the density would be infinite: it is left at 0 and said so.
    if (!(volume > 0.0f)) {
        molecule.density = 0.0f;
        WRITE_INFO_FRAMED("  ! Cell volume not known: no density !");
        return;
    }
    molecule.density = Calculated_Density(Shared_State().CELL_AND_BEAM_DATA.Z_unit, molecule.weight, volume);
    if (Shared_State().KEYWORD_FLAGS.ON_SCREEN) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(1X,A,F9.3)", "   >> Density (g/cm3)    = ", molecule.density));
        WRITE_INFO("");
    }
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_CIF_FILE("CRYSTAL_DENSITY");
}

void ESTIMATE_ZUNIT() {
    // A Z the user gave (ZUNIT), even a Z of 1, is never replaced by the estimate; the 1 a
    // chemical formula assumed is.
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT && !Shared_State().KEYWORD_FLAGS.Z_ASSUMED) return;
    const float volume = Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME;
    const float weight = Shared_State().CONTENT_DATA.MOLECULE.weight;
    // Without a volume or a molecular weight there is nothing to estimate from: Z stays.
    if (!(volume > 0.0f) || !(weight > 0.0f)) {
        WRITE_INFO_FRAMED("  ! Cell volume or molecular weight not known: Z not estimated !");
        return;
    }
    const float estimated_z = Z_Estimate_Factor * volume / weight;
    // The nearest whole number, one at least (an estimate of 9.02 is 9 formula units, not 10).
    const float z = std::max(1.0f, std::round(estimated_z));
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = z;
    for (int i = 0; i < Shared_State().CONTENT_DATA.nb_types; ++i) {
        const std::size_t s = std::size_t(i);
        Shared_State().CONTENT_DATA.NUMBER[s] = Shared_State().STO[s] * z;
    }
    Run_Action(Shared_State().ACTIONS.GET_CONTENT, "GET_CONTENT");
    Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT = true;
    Shared_State().KEYWORD_FLAGS.Z_ASSUMED = false;
}

}  // namespace Calculator
