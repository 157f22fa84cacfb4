// Atoms of a whole cell as parallel arrays, with neighbour tables and distinct distances.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Atom_Lists {

inline constexpr int Cell_Atom_Free_Values = 10;

// Per-atom arrays hold n = N_Atoms entries (0-based); the neighbour tables are n x m with
// m = Max_Neighbours (entry (i, k): neighbour k of atom i); Distance_List and Distance_Species
// hold n x m entries. An empty array is an unallocated one. The distance search reads m from
// the column count of Neighbour_Index.
struct Atoms_In_Cell_Type {
    int N_Atoms = 0;
    std::vector<std::string> Labels;                  // 20 characters each
    std::vector<Vec3<float>> Xyz;                     // fractional coordinates
    std::vector<float> Charges;
    std::vector<float> Moments;
    std::vector<std::array<float, Cell_Atom_Free_Values>> Free_Vars;
    std::vector<int> Neighbour_Count;
    LTMD::Matrix<int> Neighbour_Index;                // number (1-based) of each neighbour in this record
    LTMD::Matrix<float> Neighbour_Distance;           // angstroms
    LTMD::Matrix<Vec3<float>> Neighbour_Translation;  // lattice translation of each neighbour
    int Num_Distances = 0;
    std::vector<float> Distance_List;
    std::vector<std::string> Distance_Species;        // species-pair code in the first 8 characters
};

// Neighbours one atom may have within d_max angstroms: three times the number of spheres of
// radius 1.1 angstrom that fill a sphere of radius d_max at the close-packing fraction 0.74048,
// the room the distance search of the geometry module fills.
int Neighbour_Capacity(float d_max);

// n = n_asym x n_ops atoms and m = max(Neighbour_Capacity(d_max), n) neighbours. Arrays not yet
// allocated get these extents (negative ones taken as 0); allocated ones keep theirs. Every
// array is cleared, N_Atoms becomes n; Num_Distances is not touched. Storage that cannot be
// obtained is reported through the error pair.
void Allocate_Atoms_In_Cell(int n_asym, int n_ops, float d_max, Atoms_In_Cell_Type& cell_atoms);

// Frees every array; N_Atoms and Num_Distances keep their values.
void Free_Atoms_In_Cell(Atoms_In_Cell_Type& cell_atoms);

// Atom i of the list takes the label (and its first two characters as chemical symbol),
// coordinates, first ten free values, charge and moment of entry i, with Occ 1, Biso 0,
// Multiplicity 1 and Spare_Int 0; its other fields are kept. Only the atoms both sides hold
// are written; a shortfall is reported through the error pair.
void Atoms_In_Cell_To_Atom_List(const Atoms_In_Cell_Type& cell_atoms, Site_Atom_List_Type& list);

// Entry i takes the label, coordinates and first ten free values of atom i. Only the entries
// both sides hold are written; a shortfall is reported through the error pair.
void Atom_List_To_Atoms_In_Cell(const Site_Atom_List_Type& list, Atoms_In_Cell_Type& cell_atoms);

}  // namespace LTMD_Atom_Lists
