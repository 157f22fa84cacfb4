/*
 * Matches the current wavelength against the anode lines and leaves at most one target selected.
 */
#include "calculator/shared/anticathode_selection.hpp"

#include <cmath>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

void Select_Anticathode_Of_Wavelength() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (F.neutrons || F.electrons || !cell.BEAM_TYPE.starts_with("x-rays")) return;
    F.ANTICATHODE_SELECTED = false;
    // Old selections are cleared before the search, so a wavelength without a match leaves none
    // standing.
    for (X_Target& target : Shared_State().X_TARGET) target.selected = false;
    for (X_Target& target : Shared_State().X_TARGET) {
        // The limit is strict, and the first target within it wins; a NaN wavelength matches
        // nothing.
        if (!(std::fabs(cell.wavelength - target.wave[0]) < Shared_State().SETTINGS_DATA.LOCK_wave_value)) continue;
        target.selected = true;
        F.ANTICATHODE_SELECTED = true;
        return;
    }
}

}  // namespace Calculator
