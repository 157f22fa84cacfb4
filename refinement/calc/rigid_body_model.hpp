// The rigid-body model of the Jbt 4 phases: the groups with their orientation matrices and
// TLS tensors, the per-atom fields of grouped atoms, the per-phase group counts and the
// molecule (option 4) groups, filled at each cycle's set-up; the label rule and the table of
// atomic masses for centres of mass.
//
// Matrices are held as m[i][j] = row i, column j. With c, s the cosine and sine of the angle:
// Rz(a) has rows (c, -s, 0), (s, c, 0), (0, 0, 1); Ry(a) rows (c, 0, s), (0, 1, 0), (-s, 0, c).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Group options (integer part of P6 of the first atom; a negative sign asks for the listing).
inline constexpr int Standard_Group = 1;
inline constexpr int Satellite_Group = 2;
inline constexpr int Three_Point_Group = 3;  // orientation from three points, then option 1
inline constexpr int Molecule_Group = 4;     // Z-matrix
inline constexpr int TLS_Group = 5;

// The label rule (prefix cut to 2 characters, number 0 free, 1 first atom, above 1 further
// atom), shared with the control-file reader so that both give an atom the same role.
using RCF_Reader::Split_Atom_Label;

// Rz(a) and Ry(a), and their derivatives with respect to a.
Refinement_Model::Real33 Rotation_About_Z(float angle);
Refinement_Model::Real33 Rotation_About_Y(float angle);
Refinement_Model::Real33 dRotation_About_Z(float angle);
Refinement_Model::Real33 dRotation_About_Y(float angle);

// The group's Rotation_Theta_Phi, Rotation_Chi, Rotation_Matrix and the three exact
// derivatives of Rotation_Matrix, from its Theta, Phi and Chi.
void Set_Group_Rotations(Rigid_Body_Group& group);

// The internal vector (r sin t cos f, r sin t sin f, r cos t) of spherical coordinates.
Refinement_Model::Real3 Internal_Vector(float r, float theta, float phi);

// Where the set-up puts an atom of a group: its Cartesian offset from the group origin,
// Rotation_Theta_Phi . v(r, theta, phi + Chi) (= Rotation_Matrix . v(r, theta, phi)), and its
// fractional position N . offset + Group_Origin (N the phase's Orth_Cr matrix).
Refinement_Model::Real3 Group_Cartesian_Offset(const Rigid_Body_Group& group, float r, float theta, float phi);
Refinement_Model::Real3 Group_Fractional_Position(const Rigid_Body_Group& group, const Refinement_Model::Real33& N,
                                                  const Refinement_Model::Real3& offset);

// 98 two-character upper-case symbols with masses (atomic units), searched in this order;
// no noble gases.
struct Atomic_Mass_Entry {
    std::string_view Symbol;
    float Mass;
};
extern const std::array<Atomic_Mass_Entry, 98> Atomic_Mass_Table;

// Upper-cases a to z of the 2-character symbol in place (a longer text is cut to 2) and
// returns the mass of the first equal entry; not_found is set, and the mass 0, when none of
// the 98 matches.
void Atomic_Mass_Of_Symbol(std::string& symbol, float& mass, bool& not_found);

}  // namespace Refinement_Calc
