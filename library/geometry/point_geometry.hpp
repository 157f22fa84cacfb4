// Geometry of single points and vectors: distances, angles, torsion angles, reductions, named point lists.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/numerics_norms.hpp"

namespace LTMD_Distance_Geometry {

using LTMD::Mat3;
using LTMD::Vec3;

// None of these routines touches the module's error pair: degenerate input gives a fixed value.

// Distance (angstrom) of two points in fractional coordinates: |Cr_Orth_cel (x1 - x0)|, in single
// precision; the _dp form widens the matrix and works in double precision throughout.
float Fractional_Points_Distance(const Vec3<float>& x0, const Vec3<float>& x1, const LTMD_Unit_Cell::Cell_Type& cell);
double Fractional_Points_Distance_dp(const Vec3<double>& x0, const Vec3<double>& x1,
                                     const LTMD_Unit_Cell::Cell_Type& cell);

// Distance of two points given in Cartesian coordinates (code absent, "C" or "c") or in spherical
// coordinates (r, theta, phi) with the angles in degrees ("S" or "s"); only the first character of
// the code counts, and any other code (an empty one too) gives 0.
float Distance_Cartesian_Or_Spherical(const Vec3<float>& p0, const Vec3<float>& p1,
                                      std::optional<std::string_view> code = std::nullopt);

// Angle in degrees between two vectors of n components, in the metric g (n x n) when given.
// A vector shorter than 1e-5 gives 0, and so do vectors of different lengths or a metric whose
// shape is not n x n.
float Angle_Between_VectorsI(std::span<const int> u, std::span<const int> v,
                             const std::optional<LTMD::Matrix<float>>& g = std::nullopt);
float Angle_Between_VectorsR(std::span<const float> u, std::span<const float> v,
                             const std::optional<LTMD::Matrix<float>>& g = std::nullopt);

// Torsion angle in degrees, between -180 and 180: positive when b1 . (b2 x b3) < 0 for the bond
// vectors b1, b2, b3 (p2 - p1, p3 - p2, p4 - p3, or a, b, c), so an exactly planar anti chain gives
// -180. Two collinear consecutive bonds, or a bond of zero length, give 0.
float Dihedral_Angle_Four_Points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3,
                                 const Vec3<float>& p4);
float Dihedral_Angle_Three_Vectors(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c);

// An angle in radians reduced into (-pi, pi]: mod(a + 6 pi, 2 pi) in double precision, less 2 pi
// when above pi. Angles below -6 pi stay in (-2 pi, 0].
float Wrap_Angle_To_Pi(float a);
std::vector<float> Wrap_Angles_To_Pi(std::span<const float> a);

// (x + 10) - trunc(x + 10) in single precision: in [0, 1) for x >= -10; the array form, with the
// same rule, is the numerics module's, offered here under its own name.
float Wrap_Value_To_Unit_Interval(float x);
using LTMD_Numerics::Wrap_To_Unit_Interval;

inline constexpr std::size_t Point_Name_Length = 12;

// A list of named points. The three arrays are allocated together; their common extent is the
// list's capacity, Num_Points the points in use. Names are held without trailing blanks (12
// characters at most); Point_Integers holds the orbit class of each point (0: none yet).
struct Named_Point_List_Type {
    int Num_Points = 0;
    std::vector<std::string> Point_Names;
    std::vector<int> Point_Integers;
    std::vector<Vec3<float>> Point_Coordinates;
};

// status: 1 for n <= 0 (list unchanged); otherwise arrays not yet allocated get n entries, those
// already allocated keep their extent; every entry is cleared and Num_Points becomes 0. status is
// 0, or Allocation_Failed when an array could not be obtained (the others stay allocated).
inline constexpr int Allocation_Failed = 2;
void Allocate_Named_Point_List(int n, Named_Point_List_Type& list, int& status);

// Releases the three arrays; Num_Points keeps its value.
void Free_Named_Point_List(Named_Point_List_Type& list);

}  // namespace LTMD_Distance_Geometry
