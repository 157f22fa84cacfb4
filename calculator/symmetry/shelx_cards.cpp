#include "calculator/symmetry/shelx_cards.hpp"

#include <algorithm>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

int SHELX_LATTICE_NUMBER(std::string_view lattice_letter, int centric_code) {
    static constexpr std::string_view Letters = "PIRFABC";
    const std::size_t found = lattice_letter.empty() ? std::string_view::npos : Letters.find(lattice_letter[0]);
    if (found == std::string_view::npos) return 0;
    const int number = int(found) + 1;
    return centric_code == 1 ? -number : number;
}

void WRITE_SHELX_SYMM_CARD() {
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "write_SHELX_symm_card");
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    if (group.Num_Ops <= 0) {
        // A group never built has no lattice and no operators to write cards for.
        WRITE_INFO_FRAMED("  >> No space group defined: no SHELX cards.");
        return;
    }
    const std::string letter = group.Lattice_Type.empty() ? std::string(" ") : group.Lattice_Type.substr(0, 1);
    const int number = SHELX_LATTICE_NUMBER(letter, group.Centric_Code);
    // A centrosymmetric group keeps its tag whether its centre is at the origin or not.
    const char* tag = group.Centric_Code == 1 ? "(acentric)" : "(centric)";
    WRITE_INFO(LTMD_Text_Utilities::Trim_Right(
        runtime::Format("(A,I6,5X,A,A,1X,A)", "   LATT ", number, "! Bravais ", letter, tag)));
    const int last = std::min<int>(group.Num_Ops, int(group.SYMOPSYMB.size()));
    for (int i = 1; i < last; ++i)
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right("   SYMM " +
                                                   std::string(LTMD_Text_Utilities::Trim_Right(group.SYMOPSYMB[std::size_t(i)]))));
}

}  // namespace Calculator
