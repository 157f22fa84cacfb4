// Molecules and molecular crystals: the two records and the module's error pair.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Molecules {

using LTMD::Mat3;
using LTMD::Vec3;

// Declared lengths of the record's texts; texts are held without trailing blanks.
inline constexpr std::size_t Name_Length = 80;
inline constexpr std::size_t Atom_Label_Length = 20;
inline constexpr std::size_t Atom_Species_Length = 4;
inline constexpr std::size_t Error_Message_Length = 150;

// One molecule: its fixed part, then the per-atom arrays, which always have N_Atoms
// entries together (all empty when N_Atoms is 0). Atom j (1-based) is entry j - 1.
// Matrices are m[i][j] = row i, column j. Angles in degrees. A copy is a deep copy.
struct Molecule_Record {
    std::string Name;                     // 80 characters
    int N_Atoms = 0;
    bool In_Crystal = false;              // Centre and Orientation place it in a crystal
    bool Orientation_Matrix_Set = false;  // Orientation_Matrix is the orientation to use
    bool Connectivity_Set = false;        // Atom_Connectivity is complete
    std::string Angle_Type;               // 1: "E" Euler, otherwise polar ("P")
    std::string Coordinate_Type;          // 1: "C", "F", "S" or "Z", upper case
    std::string Thermal_Type;             // 3: "T", "L", "S" by position when given
    Vec3<float> Centre{};                 // fractional
    Vec3<float> Centre_Codes{};
    Vec3<int> Centre_Code_Numbers{};
    Vec3<float> Orientation{};            // degrees
    Vec3<float> Orientation_Codes{};
    Vec3<int> Orientation_Code_Numbers{};
    std::array<float, 6> T_Tensor{};      // T11, T22, T33, T12, T13, T23
    std::array<float, 6> T_Codes{};
    std::array<int, 6> T_Code_Numbers{};
    std::array<float, 6> L_Tensor{};      // L11, L22, L33, L12, L13, L23
    std::array<float, 6> L_Codes{};
    std::array<int, 6> L_Code_Numbers{};
    Mat3<float> S_Tensor{};               // S(i,j) = S_Tensor[i-1][j-1]
    Mat3<float> S_Codes{};
    Mat3<int> S_Code_Numbers{};
    Mat3<float> Orientation_Matrix{};

    std::vector<std::string> Atom_Label;    // 20 characters
    std::vector<std::string> Atom_Species;  // 4 characters
    std::vector<int> Atom_Z;
    std::vector<Vec3<float>> Atom_Coordinates;  // by Coordinate_Type: C xc,yc,zc; F x,y,z; S r,theta,phi; Z d,angle,torsion
    std::vector<Vec3<float>> Atom_Coordinate_Codes;
    std::vector<Vec3<int>> Atom_Coordinate_Code_Numbers;
    std::vector<float> Atom_Biso;
    std::vector<float> Atom_Biso_Code;
    std::vector<int> Atom_Biso_Code_Number;
    std::vector<float> Atom_Occupancy;
    std::vector<float> Atom_Occupancy_Code;
    std::vector<int> Atom_Occupancy_Code_Number;
    std::vector<Vec3<int>> Atom_Connectivity;  // N1, N2, N3 (1-based within the molecule, 0 = none)

    bool operator==(const Molecule_Record&) const = default;
};

// A unit cell, a space group, the free atoms and the molecules. Free atom i and molecule i
// (1-based) are entries i - 1; the counts match the array sizes.
struct Molecular_Crystal_Record {
    int N_Free_Atoms = 0;
    int N_Molecules = 0;
    LTMD_Unit_Cell::Cell_Type Cell{};
    LTMD_Space_Group_Operations::Symmetry_Group_Type Space_Group{};
    std::vector<LTMD_Atom_Lists::Site_Atom_Type> Free_Atoms;
    std::vector<Molecule_Record> Molecules;
};

// Module error pair, shared by every routine of the molecule module; the message is held
// without trailing blanks and cut at 150 characters.
inline thread_local bool Molecule_Error = false;
inline thread_local std::string Molecule_Error_Message;

void Clear_Molecule_Error();
void Set_Molecule_Error(std::string_view message);

// Returns the molecule to its default state and, for a positive count, sizes every
// per-atom array for that many atoms (texts blank, numbers 0).
void Reset_Molecule_Arrays(Molecule_Record& molecule, std::optional<int> n_atoms = std::nullopt);

// Returns the crystal to its default state, then allocates the given positive numbers of
// empty molecules and of free atoms in the state of Set_Atom_Defaults.
void Reset_Molecular_Crystal(Molecular_Crystal_Record& crystal, std::optional<int> n_free_atoms = std::nullopt,
                             std::optional<int> n_molecules = std::nullopt);

}  // namespace LTMD_Molecules
