// Fill and release steps shared by the tables of the element and scattering data module.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "library/maths/shared_table.hpp"

namespace LTMD_Element_Scattering_Data::detail {

using LTMD_Shared_Table::Table_Guard;

// Releases the storage of a table, so that it reads as not allocated; while another thread
// that filled the table has not released it, the storage stays for that thread and the last
// release frees it.
template <class Record>
void Release_Table(std::vector<Record>& table, Table_Guard& guard) {
    const std::lock_guard<std::mutex> hold(guard.lock);
    if (LTMD_Shared_Table::Last_User_Leaves(guard)) LTMD_Shared_Table::Free_Storage(table, guard);
}

// Gives the table its N rows when it has not got them (a table already of that size keeps
// its storage) and then gives every row its constant value, writing only the rows that
// differ: a complete table is left untouched, so threads that read it meanwhile are safe.
// When the storage cannot be had the table is left not allocated.
template <class Record, class Row, std::size_t N, class Convert>
void Fill_Table(std::vector<Record>& table, Table_Guard& guard, const std::array<Row, N>& rows, Convert convert) {
    const std::lock_guard<std::mutex> hold(guard.lock);
    try {
        if (table.size() != N) table.resize(N);
        for (std::size_t i = 0; i < N; ++i) LTMD_Shared_Table::Set_If_Different(table[i], convert(rows[i]));
        LTMD_Shared_Table::Note_User(guard);
        guard.filled.store(true, std::memory_order_release);
    } catch (const std::bad_alloc&) {
        if (guard.users.empty()) LTMD_Shared_Table::Free_Storage(table, guard);  // else complete for its users
    }
}

using LTMD_Shared_Table::Fill_When_Needed;
using LTMD_Shared_Table::Is_Filled;

}  // namespace LTMD_Element_Scattering_Data::detail
