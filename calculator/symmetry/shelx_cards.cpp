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
    return centric_code == 2 ? number : -number;
}

std::vector<std::string> SHELX_SYMM_OPERATORS(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group) {
    // The record holds the reduced operators first, then their inverted copies in a
    // centrosymmetric group, then the centring copies.
    const int primitive = group.Num_Ops * (group.Centric_Code == 0 ? 2 : 1);
    const int last = std::min<int>(primitive, int(group.SYMOPSYMB.size()));
    std::vector<std::string> operators;
    for (int i = 1; i < last; ++i)
        operators.emplace_back(LTMD_Text_Utilities::Trim_Right(group.SYMOPSYMB[std::size_t(i)]));
    return operators;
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
    // A centrosymmetric group keeps its tag whether its centre is at the origin or not; off
    // the origin the number is negative and the SYMM cards carry the inverted operators.
    const char* tag = group.Centric_Code == 1 ? "(acentric)" : "(centric)";
    WRITE_INFO(LTMD_Text_Utilities::Trim_Right(
        runtime::Format("(A,I6,5X,A,A,1X,A)", "   LATT ", number, "! Bravais ", letter, tag)));
    for (const std::string& op : SHELX_SYMM_OPERATORS(group)) WRITE_INFO(LTMD_Text_Utilities::Trim_Right("   SYMM " + op));
}

}  // namespace Calculator
