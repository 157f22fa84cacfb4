// Fill and release of the setting-transformation table.
#include "library/symmetry/setting_transformations.hpp"

#include <new>

namespace LTMD_Group_Symbols_Data {

void Fill_Setting_Transformations_Table() {
    try {
        // Allocated once; later fills reuse the records and only copy the constant rows.
        if (Setting_Transformations_Table.empty())
            Setting_Transformations_Table.resize(Num_Setting_Transformations);
        for (int n = 0; n < Num_Setting_Transformations; ++n) {
            const detail::Setting_Transformation_Row& from = detail::Setting_Transformation_Rows[n];
            Space_Group_Setting_Data_Type& to = Setting_Transformations_Table[static_cast<std::size_t>(n)];
            to.Schoenflies_Symbol = from.schoenflies;
            to.ML_Transformation = from.ml;
            to.KO_Transformation = from.ko;
            to.BC_Transformation = from.bc;
            to.ZA_Transformation = from.za;
        }
    } catch (const std::bad_alloc&) {
        std::vector<Space_Group_Setting_Data_Type>().swap(Setting_Transformations_Table);
        Set_Group_Symbols_Data_Error("insufficient virtual memory");
    }
}

void Free_Setting_Transformations_Table() {
    std::vector<Space_Group_Setting_Data_Type>().swap(Setting_Transformations_Table);
}

}  // namespace LTMD_Group_Symbols_Data
