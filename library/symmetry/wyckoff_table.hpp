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
    bool operator==(const Wyckoff_Orbits_Entry_Type&) const = default;
    std::string HM_Symbol;      // key: Hermann-Mauguin symbol, upper case, 12 characters
    int Num_Orbits = 0;         // 0 to 26
    std::array<std::string, Max_Wyckoff_Orbits> Orbit_Representatives{};
};

// Row k (1 to 273) is Wyckoff_Orbits_Table[k - 1]; empty = not allocated. Rows run in the
// order of the ITA numbers; the general position is never listed.
inline std::vector<Wyckoff_Orbits_Entry_Type> Wyckoff_Orbits_Table;

// Allocates the table when it is not allocated and gives all 273 rows their constant values
// on every call (writing only what differs), so a row changed since the last fill is restored. An allocation failure sets the module's
// error pair and leaves the table not allocated.
void Fill_Wyckoff_Orbits_Table();

// Releases the table when it is allocated; does nothing otherwise.
void Free_Wyckoff_Orbits_Table();

// For the readers that load the table on first use: fills it unless it is filled (a test
// without a lock once it is, so that threads may call it while others read the table).
void Fill_Wyckoff_Orbits_Table_When_Needed();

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
