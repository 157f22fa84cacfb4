/*
 * Copies the constant rows of 14 tables into the shared state and hands out views of those copies
 * by number. The copying has to come first, because Rare_Earth_Table reads the shared tables and
 * not the constants. A view holds only a pointer and a count, so it depends on the shared tables
 * staying in place.
 */
#include "calculator/elements/rare_earth_tables.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace Calculator {

void DEFINITION_DATA_NEUTRONS_RARE_EARTH() {
    namespace D = Rare_Earth_Table_Data;
    Shared_State().RE_SM_NAT = D::SM_NAT_Rows;
    Shared_State().RE_SM_149 = D::SM_149_Rows;
    Shared_State().RE_EU_NAT = D::EU_NAT_Rows;
    Shared_State().RE_EU_151 = D::EU_151_Rows;
    Shared_State().RE_GD_NAT = D::GD_NAT_Rows;
    Shared_State().RE_GD_155 = D::GD_155_Rows;
    Shared_State().RE_GD_157 = D::GD_157_Rows;
    Shared_State().RE_DY_164 = D::DY_164_Rows;
    Shared_State().RE_ER_NAT = D::ER_NAT_Rows;
    Shared_State().RE_ER_167 = D::ER_167_Rows;
    Shared_State().RE_YB_NAT = D::YB_NAT_Rows;
    Shared_State().RE_YB_168 = D::YB_168_Rows;
    Shared_State().RE_YB_174 = D::YB_174_Rows;
    Shared_State().RE_LU_176 = D::LU_176_Rows;
}

Rare_Earth_Table_View Rare_Earth_Table(int k) {
    // The source tables have from 11 to 100 rows; the generic lambda reduces each to the same
    // pair, so k = 8 gives a count of 11.
    auto view = [](const auto& table) {
        return Rare_Earth_Table_View{table.data(), int(table.size())};
    };
    switch (k) {
        case 1: return view(Shared_State().RE_SM_NAT);
        case 2: return view(Shared_State().RE_SM_149);
        case 3: return view(Shared_State().RE_EU_NAT);
        case 4: return view(Shared_State().RE_EU_151);
        case 5: return view(Shared_State().RE_GD_NAT);
        case 6: return view(Shared_State().RE_GD_155);
        case 7: return view(Shared_State().RE_GD_157);
        case 8: return view(Shared_State().RE_DY_164);
        case 9: return view(Shared_State().RE_ER_NAT);
        case 10: return view(Shared_State().RE_ER_167);
        case 11: return view(Shared_State().RE_YB_NAT);
        case 12: return view(Shared_State().RE_YB_168);
        case 13: return view(Shared_State().RE_YB_174);
        case 14: return view(Shared_State().RE_LU_176);
        // A null pointer with a count of 0: a loop over n rows does nothing.
        default: return {};
    }
}

}  // namespace Calculator
