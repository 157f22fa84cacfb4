// Equivalent reflections, multiplicities, phases under one operator, sin(theta)/lambda and
// Cartesian directions of reciprocal vectors.
#pragma once

#include <optional>
#include <span>

#include "library/crystal/reflections_records.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

bool Integer_Hkl_Equal(const Vec3<int>& h1, const Vec3<int>& h2);
// Equal when every component differs by at most 2e-4.
bool Real_Hkl_Equal(const Vec3<float>& h1, const Vec3<float>& h2);

// True when h2 = h1 R for one of the point operators of the group (the reduced operators and,
// for a centrosymmetric group, their inverted copies), or h2 = -(h1 R) when friedel is true.
bool HKL_EQUIVI(const Vec3<int>& h1, const Vec3<int>& h2, const Symmetry_Group_Type& group,
                std::optional<bool> friedel = std::nullopt);
bool HKL_Equivalent_Real(const Vec3<float>& h1, const Vec3<float>& h2, const Symmetry_Group_Type& group,
                         std::optional<bool> friedel = std::nullopt);

// Number of distinct reflections equivalent to h, the size of its orbit under the point group
// (with -1 added when friedel is true): in a centrosymmetric group or with friedel, n images
// under the reduced operators with h and -h counted once, doubled; otherwise the distinct
// images under the reduced operators, -h among them when a rotation carries h onto it.
int Reflection_Multiplicity(const Vec3<int>& h, const Symmetry_Group_Type& group, bool friedel);
int Reflection_Multiplicity_Real(const Vec3<float>& h, const Symmetry_Group_Type& group, bool friedel);

// The equivalents of h, as many as its multiplicity (h first, then new images in operator
// order, then their negatives when friedel is true or the group is centrosymmetric); n is
// their number. The list should
// hold 2 x Num_Ops entries; a shorter list receives what fits, n counts what was stored and
// the error pair is set.
void Equivalent_Reflections_List(const Vec3<int>& h, const Symmetry_Group_Type& group, bool friedel, int& n,
                                 std::span<Vec3<int>> list);
void Equivalent_Reflections_List_Real(const Vec3<float>& h, const Symmetry_Group_Type& group, bool friedel,
                                      int& n, std::span<Vec3<float>> list);

// image = h R; new_phase = mod(phase - 360 h.t + 3600, 360) in degrees, h.t taken with the
// indices before rotation.
void Equivalent_Hkl_With_Phase(const Vec3<int>& h, float phase, const Symmetry_Operator_Type& op,
                               Vec3<int>& image, float& new_phase);
void Equivalent_Hkl_With_Phase_Real(const Vec3<float>& h, float phase, const Symmetry_Operator_Type& op,
                                    Vec3<float>& image, float& new_phase);

// Row vector times matrix: component j = h(1) M(1,j) + h(2) M(2,j) + h(3) M(3,j).
Vec3<int> Hkl_Times_Integer_Matrix(const Vec3<int>& h, const Mat3<int>& m);
Vec3<float> Hkl_Times_Matrix(const Vec3<float>& h, const Mat3<float>& m);

// s = 0.5 sqrt(h GR h), in 1/angstrom.
float Sin_Theta_Over_Lambda(const Vec3<int>& h, const Cell_Type& cell);
float Sin_Theta_Over_Lambda_Real(const Vec3<float>& h, const Cell_Type& cell);

// Unit vector along the reciprocal vector of h in the cell's Cartesian frame; 0,0,0 for
// h = 0,0,0, which has no direction.
Vec3<float> Cartesian_Unit_Vector_Of_Integer_Hkl(const Vec3<int>& h, const Cell_Type& cell);
Vec3<float> Cartesian_Unit_Vector_Of_Hkl(const Vec3<float>& h, const Cell_Type& cell);

// Whether -h is equivalent to h by the group's own operators: a centre of symmetry at the
// origin (Centric_Code 2) or elsewhere (Centric_Code 0).
bool Centrosymmetric_Indices(const Symmetry_Group_Type& group);

}  // namespace LTMD_REFLECTIONS_UTILITIES
