// Fill and release of the Wyckoff-position table.
#include "library/symmetry/wyckoff_table.hpp"

#include <mutex>
#include <new>

#include "library/maths/shared_table.hpp"

namespace LTMD_Group_Symbols_Data {

namespace {
LTMD_Shared_Table::Table_Guard Guard;  // serialises fill and release
}  // namespace

void Fill_Wyckoff_Orbits_Table() {
    using LTMD_Shared_Table::Set_If_Different;
    const std::lock_guard<std::mutex> hold(Guard.lock);
    try {
        if (Wyckoff_Orbits_Table.empty()) Wyckoff_Orbits_Table.resize(Num_Wyckoff_Rows);
    } catch (const std::bad_alloc&) {
        LTMD_Shared_Table::Free_Storage(Wyckoff_Orbits_Table, Guard);
        Set_Group_Symbols_Data_Error("insufficient virtual memory");
        return;
    }
    // Every call gives every record its constant value, whatever it holds, writing only the
    // fields that differ (none in a complete table). Keys and representatives fit the
    // strings' own buffers, so no allocation happens here.
    for (int k = 0; k < Num_Wyckoff_Rows; ++k) {
        const detail::Wyckoff_Row& row = detail::Wyckoff_Rows[static_cast<std::size_t>(k)];
        Wyckoff_Orbits_Entry_Type& entry = Wyckoff_Orbits_Table[static_cast<std::size_t>(k)];
        Set_If_Different(entry.HM_Symbol, row.hm_symbol);
        Set_If_Different(entry.Num_Orbits, row.num_orbits);
        for (int j = 0; j < Max_Wyckoff_Orbits; ++j) {
            const char* text = j < row.num_orbits ? row.representatives[static_cast<std::size_t>(j)] : nullptr;
            Set_If_Different(entry.Orbit_Representatives[static_cast<std::size_t>(j)], text != nullptr ? text : "");
        }
    }
    Guard.filled.store(true, std::memory_order_release);
}

void Free_Wyckoff_Orbits_Table() {
    LTMD_Shared_Table::Release(Wyckoff_Orbits_Table, Guard);
}

void Fill_Wyckoff_Orbits_Table_When_Needed() {
    LTMD_Shared_Table::Fill_When_Needed(Wyckoff_Orbits_Table, Guard, Fill_Wyckoff_Orbits_Table);
}

}  // namespace LTMD_Group_Symbols_Data
