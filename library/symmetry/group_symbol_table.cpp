// Fill and release of the table of tabulated space-group settings.
#include "library/symmetry/group_symbol_table.hpp"

#include <array>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>

#include "library/maths/shared_table.hpp"

namespace LTMD_Group_Symbols_Data {

namespace {
LTMD_Shared_Table::Table_Guard Guard;  // serialises fill and release
}  // namespace

void Fill_Group_Settings_Table() {
    using LTMD_Shared_Table::Set_If_Different;
    const std::lock_guard<std::mutex> hold(Guard.lock);
    try {
        // Allocated once; later fills reuse the rows and their text buffers, and write only
        // the fields that differ from the constant rows (none in a complete table).
        if (SPGR_INFO.size() != static_cast<std::size_t>(Num_Group_Settings))
            SPGR_INFO.resize(Num_Group_Settings);
        for (std::size_t k = 0; k < SPGR_INFO.size(); ++k) {
            const detail::Setting_Row& from = detail::Group_Setting_Rows[k];
            Space_Group_Symbol_Data_Type& to = SPGR_INFO[k];
            Set_If_Different(to.IT_Number, from.it_number);
            Set_If_Different(to.HM_Symbol, from.hm_symbol);
            Set_If_Different(to.Hall_Symbol, from.hall_symbol);
            Set_If_Different(to.Laue_Class, from.laue_class);
            Set_If_Different(to.Point_Group, from.point_group);
            Set_If_Different(to.Asym_Unit_Limits, from.asym_unit_limits);
            Set_If_Different(to.Setting_Code, from.setting_code);
        }
        Guard.filled.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) {
        // A half-filled table would be read as a full one: leave it not allocated.
        LTMD_Shared_Table::Free_Storage(SPGR_INFO, Guard);
        Set_Group_Symbols_Data_Error(" Not enough memory to allocate the table of space-group settings");
    }
}

void Free_Group_Settings_Table() {
    LTMD_Shared_Table::Release(SPGR_INFO, Guard);
}

void Fill_Group_Settings_Table_When_Needed() {
    LTMD_Shared_Table::Fill_When_Needed(SPGR_INFO, Guard, Fill_Group_Settings_Table);
}

std::string_view Table_Symbol_Of_Other_Spelling(std::string_view spaced) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 1> Other_Spellings = {
        {{"B B M B", "B A M B"}}};
    for (const auto& [other, table] : Other_Spellings)
        if (spaced == other) return table;
    return {};
}

}  // namespace LTMD_Group_Symbols_Data
