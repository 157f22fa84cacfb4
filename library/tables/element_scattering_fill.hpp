// Fill and release steps shared by the tables of the element and scattering data module.
#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace LTMD_Element_Scattering_Data::detail {

// Releases the storage of a table, so that it reads as not allocated.
template <class Record>
void Release_Table(std::vector<Record>& table) {
    std::vector<Record>().swap(table);
}

// Gives the table its N rows when it has not got them (a table already of that size keeps
// its storage) and then writes every row from the constant rows. When the storage cannot
// be had the table is left not allocated.
template <class Record, class Row, std::size_t N, class Convert>
void Fill_Table(std::vector<Record>& table, const std::array<Row, N>& rows, Convert convert) {
    try {
        if (table.size() != N) table.resize(N);
        for (std::size_t i = 0; i < N; ++i) table[i] = convert(rows[i]);
    } catch (const std::bad_alloc&) {
        Release_Table(table);
    }
}

}  // namespace LTMD_Element_Scattering_Data::detail
