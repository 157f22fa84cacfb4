// Molecule coordinate conversions between Z-matrix, Cartesian, spherical and fractional forms:
// the direct ones from a Z-matrix, into fractional and into spherical coordinates, and the
// two-step ones that chain them with the conversions of molecule_conversions.hpp.
//
// Every conversion works on a private copy of the molecule and hands it back over the input,
// or into `output` when one is given (the input then stays as it was). A given output is
// emptied on entry, whatever follows, so it is empty after every failure; the same record
// given as input and output is converted in place. The input's Coordinate_Type must be the
// source letter exactly (upper case) and N_Atoms above 0, with every per-atom array sized for
// N_Atoms. A failure sets the module's error pair (Molecule_Error) and leaves the input
// unchanged. The conversions never clear the pair: a caller clears it first and tests it
// after. The two-step conversions judge each step by the flag, so a flag already set on entry
// stops them after their first step.
#pragma once

#include "library/crystal/unit_cell_type.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// "Z" -> "C". Atom 1 at the origin, atom 2 on +x at its distance, atom 3 in the xy plane on
// the +y side (bonded to atom 1 when its N1 is 1, to atom 2 otherwise), each later atom from
// its distance to N1, bond angle at N1 towards N2 and torsion about N1-N2 towards N3; a
// positive torsion lies on the side of (B - A) x (C - B), A, B, C the positions of N1, N2, N3.
// The connectivity of atoms 1 to 3 becomes (0,0,0), (1,0,0), (1,2,0) or (2,1,0). Refused:
// a later atom whose N1, N2 or N3 is 0 or names no atom placed before it, and reference atoms
// that coincide or lie on one line.
void Zmatrix_to_Cartesian(Molecule_Record& molecule, Molecule_Record* output = nullptr);

// "C" -> "F": fractional = Centre + Orth_Cr_cel (M X), M the stored orientation matrix, or,
// when Orientation_Matrix_Set is false, the matrix of Angle_Type and Orientation, which is then
// stored with the flag made true. The molecule must have In_Crystal true.
void Cartesian_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output = nullptr);

// "Z" -> "F" through Zmatrix_to_Cartesian and Cartesian_to_Fractional; a failed step leaves its
// own message.
void Zmatrix_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                           Molecule_Record* output = nullptr);

// "S" -> "F" through Spherical_to_Cartesian and Cartesian_to_Fractional; a failed step gives
// "Intermediate procedure fail (I)!" or "(II)!".
void Spherical_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output = nullptr);

// "C" -> "S": per atom r, theta from +z (0 to 180) and phi from +x towards +y (-180 to 180,
// 0 on the z axis), in degrees, about the origin of the molecule's own frame.
void Cartesian_to_Spherical(Molecule_Record& molecule, Molecule_Record* output = nullptr);

// "Z" -> "S" through Zmatrix_to_Cartesian and Cartesian_to_Spherical.
void Zmatrix_to_Spherical(Molecule_Record& molecule, Molecule_Record* output = nullptr);

// "F" -> "S" through Fractional_to_Cartesian and Cartesian_to_Spherical.
void Fractional_to_Spherical(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output = nullptr);

// "F" -> "Z" through Fractional_to_Cartesian and Cartesian_to_Zmatrix (with the cell, default
// distance limits for a connectivity still to be derived).
void Fractional_to_Zmatrix(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                           Molecule_Record* output = nullptr);

}  // namespace LTMD_Molecules
