// Printouts: the reciprocal asymmetric unit of a group's Laue class and the listing of a
// structure-factor reflection list.
#pragma once

#include <optional>
#include <string_view>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

// Two lines naming the region of the group's Laue class in words. A group whose class is not
// recognised writes nothing and sets the error pair (" SpaceGroup Laue Wrong").
void Write_Reciprocal_Asymmetric_Unit(const Symmetry_Group_Type& group, int unit = 6);

// Title, one row per reflection (h, k, l, Mult, Stl, F_Obs, Sigma_F_Obs, F_Calc, F_Obs - F_Calc)
// and a summary with the index extremes. A mode whose first three characters are "NUC" or
// "nuc" gives the neutron title; a given mode is preceded by two empty lines. Rows beyond the
// records of the list are not written (the error pair says so).
void Write_Structure_Factor_List(const Hkl_Set_Type& list, int unit = 6,
                                 std::optional<std::string_view> mode = std::nullopt);

}  // namespace LTMD_REFLECTIONS_UTILITIES
