// The table of special Wyckoff positions per setting.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_state.hpp"

namespace LTMD_Group_Symbols_Data {

inline constexpr int Num_Wyckoff_Rows = 273;
inline constexpr int Max_Wyckoff_Orbits = 26;      // letters a to z
inline constexpr std::size_t Wyckoff_Key_Length = 12;
inline constexpr std::size_t Wyckoff_Representative_Length = 15;

// Special positions of one tabulated setting. Slot j (0-based) holds the representative
// of Wyckoff letter j + 1 as operator text ("x,1/4,z"); slots from Num_Orbits on are empty.
struct Wyckoff_Orbits_Entry_Type {
    std::string HM_Symbol;      // key: Hermann-Mauguin symbol, upper case, 12 characters
    int Num_Orbits = 0;         // 0 to 26
    std::array<std::string, Max_Wyckoff_Orbits> Orbit_Representatives{};
};

// Row k (1 to 273) is Wyckoff_Orbits_Table[k - 1]; empty = not allocated. Rows run in the
// order of the ITA numbers; the general position is never listed.
inline std::vector<Wyckoff_Orbits_Entry_Type> Wyckoff_Orbits_Table;

// Allocates the table when it is not allocated and writes all 273 rows on every call, so
// a row changed since the last fill is restored. An allocation failure sets the module's
// error pair and leaves the table not allocated.
void Fill_Wyckoff_Orbits_Table();

// Releases the table when it is allocated; does nothing otherwise.
void Free_Wyckoff_Orbits_Table();

namespace detail {
// A row as stored in the constant data.
struct Wyckoff_Row {
    const char* hm_symbol;
    int num_orbits;
    std::array<const char*, Max_Wyckoff_Orbits> representatives;
};
extern const std::array<Wyckoff_Row, Num_Wyckoff_Rows> Wyckoff_Rows;
}  // namespace detail

}  // namespace LTMD_Group_Symbols_Data
