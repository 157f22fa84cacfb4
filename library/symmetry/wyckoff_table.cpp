// Fill and release of the Wyckoff-position table.
#include "library/symmetry/wyckoff_table.hpp"

#include <new>

namespace LTMD_Group_Symbols_Data {

void Fill_Wyckoff_Orbits_Table() {
    try {
        if (Wyckoff_Orbits_Table.empty()) Wyckoff_Orbits_Table.resize(Num_Wyckoff_Rows);
    } catch (const std::bad_alloc&) {
        std::vector<Wyckoff_Orbits_Entry_Type>().swap(Wyckoff_Orbits_Table);
        Set_Group_Symbols_Data_Error("insufficient virtual memory");
        return;
    }
    // Every call rewrites every record, whatever it holds. Keys and representatives fit
    // the strings' own buffers, so no allocation happens here.
    for (int k = 0; k < Num_Wyckoff_Rows; ++k) {
        const detail::Wyckoff_Row& row = detail::Wyckoff_Rows[static_cast<std::size_t>(k)];
        Wyckoff_Orbits_Entry_Type& entry = Wyckoff_Orbits_Table[static_cast<std::size_t>(k)];
        entry.HM_Symbol = row.hm_symbol;
        entry.Num_Orbits = row.num_orbits;
        for (int j = 0; j < Max_Wyckoff_Orbits; ++j) {
            const char* text = j < row.num_orbits ? row.representatives[static_cast<std::size_t>(j)] : nullptr;
            entry.Orbit_Representatives[static_cast<std::size_t>(j)] = text != nullptr ? text : "";
        }
    }
}

void Free_Wyckoff_Orbits_Table() {
    std::vector<Wyckoff_Orbits_Entry_Type>().swap(Wyckoff_Orbits_Table);
}

}  // namespace LTMD_Group_Symbols_Data
