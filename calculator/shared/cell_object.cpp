/*
 * Turns the plain cell parameters into the library's cell record, then adds their uncertainties,
 * so it has to run again after PARAM or PARAM_ESD changes.
 */
#include "calculator/shared/cell_object.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_type.hpp"

namespace Calculator {

void CREATE_CELL_OBJECT() {
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    // Both arrays share one layout: elements 0 to 2 are lengths, 3 to 5 angles.
    const auto& p = cell.PARAM;
    const auto& s = cell.PARAM_ESD;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell.CRYSTAL_CELL,
                                     Shared_State().SETTINGS_DATA.cartesian_frame.type);
    // Only the uncertainty fields change: the derived quantities stay those of PARAM.
    cell.CRYSTAL_CELL.Lengths_Std = {s[0], s[1], s[2]};
    cell.CRYSTAL_CELL.Angles_Std = {s[3], s[4], s[5]};
}

}  // namespace Calculator
