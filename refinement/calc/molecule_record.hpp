// The refinement program's own molecule record: one Z-matrix molecule of a rigid-body phase,
// with the module's error pair and the records of the molecule groups.
//
// Separate from the library's Molecule_Record: this one carries what the molecule groups of a
// Jbt 4 phase need (Z-matrix, Cartesian or fractional coordinates, the frame's orientation and
// the TLS tensors) and nothing else. All reals are single precision; m[i][j] is row i, column j.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"

namespace Refinement_Calc {

using LTMD::Mat3;
using LTMD::Vec3;

struct Rigid_Body_Molecule {
    std::string Molecule_Name;     // 80
    int Atom_Count = 0;            // extent of every per-atom array
    bool Orientation_Set = false;  // Orientation_Matrix has been computed
    bool Connectivity_Set = false; // Atom_Connectivity may be used as it stands
    // Meaning of Atom_Coordinates: "C" Cartesian (molecule frame, angstrom), "F" fractional,
    // "S" spherical (r, theta, phi), "Z" Z-matrix (distance, bond angle, torsion angle);
    // angles in degrees.
    std::string Coordinate_Kind;   // 1
    std::string Thermal_Kind;      // 3: "T", "L", "S" in positions 1, 2, 3 list that tensor
    Vec3<float> Centre{};              // fractional origin of the molecule's frame
    Vec3<float> Orientation_Angles{};  // PHI, THE, CHI of Orientation_Matrix, degrees
    std::array<float, 6> TLS_T{};      // T11 T22 T33 T12 T13 T23
    std::array<float, 6> TLS_L{};      // L11 L22 L33 L12 L13 L23
    Mat3<float> TLS_S{};               // S(i, j)
    // Molecule frame to the crystal's Cartesian frame: Rz(PHI) Ry(THE) Rz(CHI).
    Mat3<float> Orientation_Matrix{};
    // Per atom, all of extent Atom_Count (empty: not allocated).
    std::vector<std::string> Atom_Label;             // 6
    std::vector<std::string> Atom_Type;              // 4; "ZE" atoms stay out of the centre
    std::vector<Vec3<float>> Atom_Coordinates;
    std::vector<float> Atom_Biso;
    std::vector<float> Atom_Occupancy;
    std::vector<std::array<int, 3>> Atom_Connectivity;  // N1, N2, N3 (0: none)
};

// Records of the molecule groups, numbered over all phases like the groups themselves.
inline constexpr int Max_Molecule_Groups = 90;
inline std::array<Rigid_Body_Molecule, Max_Molecule_Groups> Group_Molecules;

// The module's error pair, set by the conversions and never cleared by the module: a caller
// that tests it clears it before the call.
inline constexpr std::size_t Molecule_Error_Length = 132;
inline bool Molecule_Error_Flag = false;
inline std::string Molecule_Error_Message;
void Set_Molecule_Error(std::string_view message);

// Frees the per-atom arrays; for n > 0 makes them anew for n atoms (blank texts, zero numbers)
// and sets Atom_Count to n. For n <= 0 Atom_Count keeps its value.
void Allocate_Molecule_Atoms(Rigid_Body_Molecule& molecule, int n);

// Every scalar field blank, zero or false, then Allocate_Molecule_Atoms(molecule, n).
void Init_Rigid_Body_Molecule(Rigid_Body_Molecule& molecule, int n);

// The molecule's listing block on an open text unit (6 when absent).
void Write_Rigid_Body_Molecule(const Rigid_Body_Molecule& molecule, std::optional<int> unit = std::nullopt);

}  // namespace Refinement_Calc
