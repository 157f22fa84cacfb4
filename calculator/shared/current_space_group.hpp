// The current space group as the routines that need the library's whole record rebuild it.
#pragma once

#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace Calculator {

// Builds SYMMETRY_DATA.SPG from SPG_symbol, unless the group was built from its operators under
// that very name (a setting outside the tables, after a change of axes or read from a SHELX
// file): no table entry holds its operators, so it is kept as it is.
inline void Build_Current_Space_Group() {
    Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    const std::string_view setting = sym.SPG.Setting_Text;
    if (sym.SPG.Multiplicity > 0 && setting.starts_with("Non-Conventional") &&
        LTMD_Text_Utilities::Trim_Right(sym.SPG.HM_Symbol) == LTMD_Text_Utilities::Trim_Right(sym.SPG_symbol))
        return;
    LTMD_Space_Group_Operations::Set_SpaceGroup(sym.SPG_symbol, sym.SPG);
}

}  // namespace Calculator
