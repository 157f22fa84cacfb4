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

namespace Refinement_Calc {

inline constexpr int Max_Rigid_Body_Groups = 90;  // groups of all phases together
inline constexpr int Max_Rigid_Body_Atoms = 830;   // atoms of one rigid-body phase
// TLS parameter l of a phase sits in its profile slot 97 + l; the k-th TLS group starts at
// 97 + 21 (k - 1), which may not exceed 1779 so that its 21 slots end at or below 1800.
inline constexpr int TLS_First_Slot = 97;
inline constexpr int TLS_Last_Start_Slot = 1779;

// Group options (integer part of P6 of the first atom; a negative sign asks for the listing).
inline constexpr int Standard_Group = 1;
inline constexpr int Satellite_Group = 2;
inline constexpr int Three_Point_Group = 3;  // orientation from three points, then option 1
inline constexpr int Molecule_Group = 4;     // Z-matrix
inline constexpr int TLS_Group = 5;

// One rigid-body group. Angles in radians, lengths in Angstrom.
struct Rigid_Body_Group {
    std::string Group_Label;  // 2, the Label_Prefix of the first atom
    int Group_Option = 0;     // -5..5, 0 replaced by 1
    int IPG = 0;              // |two decimals of P6| x 100; 1 asks for the centre of mass
    int Reference_Group = 0;  // option 2: the main group
    std::array<int, 2> Reference_Atom{};  // option 2: atom numbers over all phases (2nd may be 0)
    std::array<Refinement_Model::Real3, 2> Reference_Position{};  // their fractional positions
    float Theta = 0.0f;
    float Phi = 0.0f;
    float Chi = 0.0f;
    Refinement_Model::Real3 Group_Origin{};              // fractional
    Refinement_Model::Real33 Rotation_Theta_Phi{};       // Rz(Phi) Ry(Theta)
    Refinement_Model::Real33 Rotation_Chi{};             // Rz(Chi)
    Refinement_Model::Real33 Rotation_Matrix{};          // Rz(Phi) Ry(Theta) Rz(Chi)
    Refinement_Model::Real33 dRotation_dTheta{};
    Refinement_Model::Real33 dRotation_dPhi{};
    Refinement_Model::Real33 dRotation_dChi{};
    float Group_Mass = 0.0f;                             // atomic units (IPG 1)
    Refinement_Model::Real3 Mass_Centre_Offset{};        // Cartesian, from the origin (IPG 1)
    std::array<float, 6> T_Tensor{};  // T11 T22 T33 T12 T13 T23, Angstrom^2 (option 5)
    std::array<float, 6> L_Tensor{};  // L11 L22 L33 L12 L13 L23, radian^2
    std::array<float, 9> S_Tensor{};  // S11 S22 S33 S12 S13 S23 S21 S31 S32, radian x Angstrom
    int TLS_Group_Flag = 0;           // 1 for a TLS group
};

struct Rigid_Body_Model_Record {
    // Groups of all phases, group g at index g - 1; a phase's groups are Phase_Group_Base + 1
    // to Phase_Group_Base + its count.
    std::array<Rigid_Body_Group, Max_Rigid_Body_Groups> Group{};

    // Per atom of the shared atom table (atom i at index i - 1).
    std::array<std::string, Refinement_Model::Max_Atoms> Label_Prefix;  // 2
    std::array<int, Refinement_Model::Max_Atoms> Label_Number{};
    // Spherical coordinates in the group frame (angstrom, radians).
    std::array<float, Refinement_Model::Max_Atoms> Internal_R{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Theta{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Phi{};
    // Grouped atom: its rotated internal vector from the group origin; free atom: its
    // Cartesian position (angstrom).
    std::array<LTMD::Vec3<float>, Refinement_Model::Max_Atoms> Cartesian_Offset{};

    // Per phase (phase p at index p - 1).
    std::array<int, Refinement_Model::Max_Phases> Rigid_Body_Setup_Done{};  // 1 once set up this cycle
    // The cycle number of the last set-up, shared by the refinement's and the searches'
    // rigid-body structure factors: when the job's cycle number differs, every rigid-body
    // phase is set up again once.
    int Remembered_Cycle = -1;
    // Groups of phases 1 to p - 1; the set-up of phase p writes its running total into p + 1.
    std::array<int, Refinement_Model::Max_Phases + 1> Groups_Before_Phase{};
    int Phase_Group_Base = 0;  // Groups_Before_Phase of the phase being set up
    int Group_Counter = 0;     // number of the last group created
    int TLS_Parameter_Start = TLS_First_Slot;

    // Molecule groups, numbered over all phases in phase order.
    std::array<int, Refinement_Model::Max_Phases> Molecule_Groups_In_Phase{};
    int Molecule_Group_Base = 0;     // molecule groups of the phases before the one handled
    int Molecule_Group_Counter = 0;  // the last molecule group handled
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_First_Atom{};  // atom number over all phases
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_Atom_Count{};  // first atom included
};

inline Rigid_Body_Model_Record Rigid_Body_Model;

// The label rule: the characters before the first decimal digit of the 6-character label are
// the prefix (cut or padded to 2, held without trailing blanks); the rest, from that digit on,
// read list-directed, is the number: 0 a free atom, 1 the first atom of a group, above 1 a
// further atom. A label without a digit gives its first two characters and 0. The result is
// false, with number 0, when the characters after the digit are no integer (C1A).
bool Split_Atom_Label(std::string_view label, std::string& prefix, int& number);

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
