// Systematic absences, the parity test of indices against a vector, and the estimate of the
// number of reflections in a shell of reciprocal space.
#pragma once

#include <optional>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

// A list of vectors (columns of Vectors, 3 rows, or 4 when a value travels with each vector)
// with its count and an enabled flag.
struct Vector_List_Type {
    int Count = 0;
    bool Enabled = false;
    LTMD::Matrix<float> Vectors;  // Vectors(i, j): component i of vector j
};

// True when some operator of the full set (centring copies included) maps h onto itself with
// a phase h.t that is not an integer within 2e-4.
bool Is_Absent_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group);
// The same for real indices; k equals h when every component is within 2e-4.
bool Is_Absent_Reflection_Real(const Vec3<float>& h, const Symmetry_Group_Type& group);

// d = h.v with v the first vector of the list: with a fourth row whose value is 0 or
// negative, true when d is an integer; otherwise true when d is a half-integer (nint(2d) odd).
// False for a disabled or empty list.
bool Hkl_Vector_Parity_Test(const Vec3<int>& h, const Vector_List_Type& vectors);

// Upper estimate of the number of reflections with sin(theta)/lambda up to smax (and above
// smin): the lattice points in the sphere of radius 2 smax, 4 pi (2 s)^3 V / 3, with 5% margin
// on the outer sphere; divided among equivalent sets (2n / mult) when mult is given.
int Reflections_In_Shell_Estimate(float smax, float volume, std::optional<float> smin = std::nullopt,
                                  std::optional<int> mult = std::nullopt);

}  // namespace LTMD_REFLECTIONS_UTILITIES
