// Fill and release of the table of tabulated space-group settings.
#include "library/symmetry/group_symbol_table.hpp"

#include <new>

namespace LTMD_Group_Symbols_Data {

void Fill_Group_Settings_Table() {
    try {
        // Allocated once; later fills reuse the rows and their text buffers, so they only
        // copy the constant rows.
        if (SPGR_INFO.size() != static_cast<std::size_t>(Num_Group_Settings))
            SPGR_INFO.resize(Num_Group_Settings);
        for (std::size_t k = 0; k < SPGR_INFO.size(); ++k) {
            const detail::Setting_Row& from = detail::Group_Setting_Rows[k];
            Space_Group_Symbol_Data_Type& to = SPGR_INFO[k];
            to.IT_Number = from.it_number;
            to.HM_Symbol = from.hm_symbol;
            to.Hall_Symbol = from.hall_symbol;
            to.Laue_Class = from.laue_class;
            to.Point_Group = from.point_group;
            to.Asym_Unit_Limits = from.asym_unit_limits;
            to.Setting_Code = from.setting_code;
        }
    } catch (const std::bad_alloc&) {
        // A half-filled table would be read as a full one: leave it not allocated.
        std::vector<Space_Group_Symbol_Data_Type>().swap(SPGR_INFO);
        Set_Group_Symbols_Data_Error(" Not enough memory to allocate the table of space-group settings");
    }
}

void Free_Group_Settings_Table() {
    std::vector<Space_Group_Symbol_Data_Type>().swap(SPGR_INFO);
}

}  // namespace LTMD_Group_Symbols_Data
