// Reflection records, counted reflection lists and the error pair of the reflection utilities.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Space_Group_Operations::Symmetry_Operator_Type;
using LTMD_Unit_Cell::Cell_Type;

// Absolute tolerance of real index comparisons and of the integer test of phases (in turns).
inline constexpr float Index_Tolerance = 2.0e-4f;

// One generated reflection.
struct Hkl_Entry_Type {
    Vec3<int> Hkl{};
    int Mult = 0;
    float Stl = 0.0f;  // sin(theta)/lambda, 1/angstrom
};

// One reflection of a structure-factor list. Extra_1 to Extra_3 are spare values that no
// routine of this module reads or writes.
struct Reflection_Entry_Type {
    Vec3<int> Hkl{};
    int Mult = 0;
    float F_Obs = 0.0f;
    float F_Calc = 0.0f;       // sqrt(A^2 + B^2)
    float Sigma_F_Obs = 0.0f;
    float Stl = 0.0f;          // set by whoever fills the record
    float Extra_1 = 0.0f;
    float Phase = 0.0f;        // degrees
    float A = 0.0f;
    float B = 0.0f;
    float Extra_2 = 0.0f;
    float Extra_3 = 0.0f;
};

// A counted list of reflections; Ref empty = not allocated. Ref[0] is reflection 1.
struct Hkl_Set_Type {
    int NRef = 0;
    std::vector<Reflection_Entry_Type> Ref;
};

// Module error pair. No routine clears it on entry; callers clear it before a call whose
// failure they want to detect.
inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Reflection_Utilities_Error = false;
inline thread_local std::string Reflection_Utilities_Error_Message;  // without trailing blanks

void Clear_Reflection_Utilities_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Reflection_Utilities_Error(std::string_view message);

// Frees the list and resets it. With n, NRef becomes n and, for n > 0, n zeroed records are
// allocated. A negative n leaves the list empty with NRef = 0.
void Size_Reflection_List(Hkl_Set_Type& list, std::optional<int> n = std::nullopt);

}  // namespace LTMD_REFLECTIONS_UTILITIES
