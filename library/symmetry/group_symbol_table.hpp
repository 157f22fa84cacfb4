// The table of tabulated space-group settings (SPGR_INFO).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/group_symbols_state.hpp"

namespace LTMD_Group_Symbols_Data {

inline constexpr int Num_Group_Settings = 612;

// Declared lengths of the texts of a row.
inline constexpr std::size_t Setting_HM_Length = 12;
inline constexpr std::size_t Setting_Hall_Length = 16;
inline constexpr std::size_t Setting_Code_Length = 5;

// One tabulated setting of a space-group type.
struct Space_Group_Symbol_Data_Type {
    bool operator==(const Space_Group_Symbol_Data_Type&) const = default;
    int IT_Number = 0;         // 1 to 230
    std::string HM_Symbol;     // 12 characters, upper case ("P 1 21/C 1", "P N N N:1", "R 3:R")
    std::string Hall_Symbol;   // 16 characters, Hall's marks included ("P 3 2\"", "P 3*")
    int Laue_Class = 0;        // 1 to 14 of the Laue-class list of the space-group module
    int Point_Group = 0;       // 1 to 39 of its point-group list
    // Box that holds an asymmetric unit, in 24ths of the cell edges:
    // lower x, y, z, then upper x, y, z.
    std::array<int, 6> Asym_Unit_Limits{};
    std::string Setting_Code;  // 5 characters; empty for the standard or only setting
};

// Row k (1 to 612) is SPGR_INFO[k - 1]; empty = not allocated. Rows run by IT number in
// blocks by crystal system, and every search takes the first match, so the order is part
// of the table.
inline std::vector<Space_Group_Symbol_Data_Type> SPGR_INFO;

// Allocates SPGR_INFO when it is not allocated and gives every field of all 612 rows its
// constant value on every call (writing only the fields that differ). An allocation failure sets the module's error pair and
// leaves the table not allocated.
void Fill_Group_Settings_Table();

// Releases SPGR_INFO when it is allocated and does nothing otherwise. The module's other
// release routines, of the same kind, are Free_Setting_Transformations_Table
// (setting_transformations.hpp) and Free_Wyckoff_Orbits_Table (wyckoff_table.hpp).
void Free_Group_Settings_Table();

// For the readers that load the table on first use: fills it unless it is filled (a test
// without a lock once it is, so that threads may call it while others read the table).
void Fill_Group_Settings_Table_When_Needed();

// The table's symbol (upper case) for a symbol other tables and programs write for one of its
// settings, spaced and upper case as the table writes its own ("B B M B", the bca setting of
// No. 66, whose glide normal to a runs along b, is the table's "B A M B", kept as it stands);
// empty for any other text.
std::string_view Table_Symbol_Of_Other_Spelling(std::string_view spaced);

namespace detail {
// A row as stored in the constant data.
struct Setting_Row {
    int it_number;
    const char* hm_symbol;
    const char* hall_symbol;
    int laue_class;
    int point_group;
    std::array<int, 6> asym_unit_limits;
    const char* setting_code;
};
extern const std::array<Setting_Row, Num_Group_Settings> Group_Setting_Rows;
}  // namespace detail

}  // namespace LTMD_Group_Symbols_Data
