// Fill and release of the setting-transformation table.
#include "library/symmetry/setting_transformations.hpp"

#include <mutex>
#include <new>

#include "library/maths/shared_table.hpp"

namespace LTMD_Group_Symbols_Data {

namespace {
LTMD_Shared_Table::Table_Guard Guard;  // serialises fill and release
}  // namespace

void Fill_Setting_Transformations_Table() {
    using LTMD_Shared_Table::Set_If_Different;
    const std::lock_guard<std::mutex> hold(Guard.lock);
    try {
        // Allocated once; later fills reuse the records and write only the fields that
        // differ from the constant rows (none in a complete table).
        if (Setting_Transformations_Table.empty())
            Setting_Transformations_Table.resize(Num_Setting_Transformations);
        for (int n = 0; n < Num_Setting_Transformations; ++n) {
            const detail::Setting_Transformation_Row& from = detail::Setting_Transformation_Rows[n];
            Space_Group_Setting_Data_Type& to = Setting_Transformations_Table[static_cast<std::size_t>(n)];
            Set_If_Different(to.Schoenflies_Symbol, from.schoenflies);
            Set_If_Different(to.ML_Transformation, from.ml);
            Set_If_Different(to.KO_Transformation, from.ko);
            Set_If_Different(to.BC_Transformation, from.bc);
            Set_If_Different(to.ZA_Transformation, from.za);
        }
        Guard.filled.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) {
        LTMD_Shared_Table::Free_Storage(Setting_Transformations_Table, Guard);
        Set_Group_Symbols_Data_Error("insufficient virtual memory");
    }
}

void Free_Setting_Transformations_Table() {
    LTMD_Shared_Table::Release(Setting_Transformations_Table, Guard);
}

void Fill_Setting_Transformations_Table_When_Needed() {
    LTMD_Shared_Table::Fill_When_Needed(Setting_Transformations_Table, Guard, Fill_Setting_Transformations_Table);
}

}  // namespace LTMD_Group_Symbols_Data
