// Setting transformations and Schoenflies symbols of the 230 types.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_state.hpp"

namespace LTMD_Group_Symbols_Data {

inline constexpr int Num_Setting_Transformations = 230;

// Declared widths of the fields of a record.
inline constexpr std::size_t Schoenflies_Length = 6;
inline constexpr std::size_t ML_Transformation_Length = 17;
inline constexpr std::size_t KO_Transformation_Length = 18;
inline constexpr std::size_t BC_Transformation_Length = 32;
inline constexpr std::size_t ZA_Transformation_Length = 18;

// Schoenflies symbol of one space-group type ("C2_2h": letter, index, subscript) and the
// coordinate transformations x' = M x + t from its ITA standard setting to the settings
// of four tables of irreducible representations. The KO, BC and ZA texts give their
// first character to the sign of the first term (" z,x,y", "-z,x,-y"); ML texts do not.
struct Space_Group_Setting_Data_Type {
    bool operator==(const Space_Group_Setting_Data_Type&) const = default;
    std::string Schoenflies_Symbol;
    std::string ML_Transformation;
    std::string KO_Transformation;
    std::string BC_Transformation;
    std::string ZA_Transformation;
};

// Record n (1 to 230, the ITA number) is Setting_Transformations_Table[n - 1];
// empty = not allocated.
inline std::vector<Space_Group_Setting_Data_Type> Setting_Transformations_Table;

// Allocates the table when it is not allocated and gives all 230 records their constant
// values on every call (writing only what differs).
// An allocation failure sets the module's error pair and leaves the table not allocated.
void Fill_Setting_Transformations_Table();

// Releases the table when it is allocated; does nothing otherwise.
void Free_Setting_Transformations_Table();

// For the readers that load the table on first use: fills it unless it is filled (a test
// without a lock once it is, so that threads may call it while others read the table).
void Fill_Setting_Transformations_Table_When_Needed();

namespace detail {
struct Setting_Transformation_Row {
    const char* schoenflies;
    const char* ml;
    const char* ko;
    const char* bc;
    const char* za;
};
extern const Setting_Transformation_Row Setting_Transformation_Rows[Num_Setting_Transformations];
}  // namespace detail

}  // namespace LTMD_Group_Symbols_Data
