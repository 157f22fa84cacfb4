#include "calculator/symmetry/niggli.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_niggli.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

struct Parameter_Line {
    std::string_view label, unit;
};
constexpr std::array<Parameter_Line, 6> Parameter_Lines = {{{"                 .     a = ", " (A)"},
                                                            {"                 .     b = ", " (A)"},
                                                            {"                 .     c = ", " (A)"},
                                                            {"                 .  alfa = ", " (deg)"},
                                                            {"                 .  beta = ", " (deg)"},
                                                            {"                 . gamma = ", " (deg)"}}};

}  // namespace

void NIGGLI_CELL_LTMD() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "NIGGLI_CELL_LTMD");
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    LTMD_Unit_Cell::Cell_Parameters reduced = cell.PARAM;
    LTMD_Unit_Cell::Reduce_Cell_Niggli(reduced);
    // A failed reduction leaves the parameters as given; the verdict would then claim the
    // given cell reduced, so the library's reason is shown instead.
    const bool failed = LTMD_Unit_Cell::Cell_Error_Flag;
    cell.NIGGLI_PARAM = reduced;

    WRITE_INFO("            >>> Niggli cell parameters:  ");
    for (std::size_t i = 0; i < Parameter_Lines.size(); ++i)
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right(
            runtime::Format("(A,F10.5,A)", Parameter_Lines[i].label, cell.NIGGLI_PARAM[i], Parameter_Lines[i].unit)));

    WRITE_INFO("");
    if (failed) {
        WRITE_INFO("    >> Niggli reduction failed:" + std::string(LTMD_Unit_Cell::Cell_Error_Message));
        return;
    }
    bool same = true;
    for (std::size_t i = 0; i < 6; ++i) {
        const float limit = i < 3 ? 0.01f : 0.05f;
        if (!(std::fabs(cell.PARAM[i] - cell.NIGGLI_PARAM[i]) < limit)) same = false;
    }
    WRITE_INFO(same ? "    >> Original cell WAS the Niggli one !" : "    >> Original cell WAS NOT the Niggli one !");
}

}  // namespace Calculator
