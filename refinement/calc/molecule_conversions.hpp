// Coordinate conversions of the refinement's molecules: Z-matrix to Cartesian in the molecule's
// own frame, Cartesian to fractional in the crystal, Cartesian back to a Z-matrix with the
// automatic connectivity it needs, and the internal coordinates of one point.
//
// Frame of a Z-matrix molecule: atom 1 at the origin, atom 2 at (q2, 0, 0), atom 3 in the xy
// plane on the +y side, at (q3 cos t3, q3 sin t3, 0) when it is bonded to atom 1. Angles in
// degrees, lengths in angstrom. A conversion works on a copy and replaces the molecule only when
// it succeeds; failures set the module's error pair (molecule_record.hpp), which a caller clears
// before the call.
#pragma once

#include <optional>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/calc/molecule_record.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Z-matrix (d, bond angle, torsion angle with references N1, N2, N3) to Cartesian; sets
// Coordinate_Kind "C". A fourth or later atom with a 0 among N1, N2, N3 keeps its three numbers.
// A reference number outside 1..Atom_Count, or reference atoms that coincide or lie on one
// line, is an error naming the atom; the molecule then stays as it was.
void Molecule_Zmatrix_to_Cartesian(Refinement_Model::Refinement_Job& job, Rigid_Body_Molecule& molecule);

// Cartesian (molecule frame) to fractional: x := Centre + Orth_Cr_cel (Orientation_Matrix x);
// sets Orientation_Set and Coordinate_Kind "F".
void Molecule_Cartesian_to_Fractional(Rigid_Body_Molecule& molecule, const LTMD_Unit_Cell::Cell_Type& cell);

// Cartesian to Z-matrix on the frame of atoms 1, 2, 3: Orientation_Matrix becomes the old one
// times that frame (with its Euler angles), Centre the fractional position of atom 1, so that the
// Z-matrix converted back to Cartesian and then to fractional gives the same atoms. Without a
// connectivity one is made by Molecule_Connectivity(dmin, dmax). Fewer than three atoms, a first
// three that lie on one line, or a later atom whose references are missing, coincide or lie on
// one line, are errors; the molecule then keeps its coordinates.
void Molecule_Cartesian_to_Zmatrix(Refinement_Model::Refinement_Job& job, Rigid_Body_Molecule& molecule,
                                   const LTMD_Unit_Cell::Cell_Type& cell, std::optional<float> dmin = std::nullopt,
                                   std::optional<float> dmax = std::nullopt);

// N1, N2, N3 of every atom of a Cartesian molecule from its bonds: two atoms dmin (0.6) to
// dmax (3.0) apart are bonded unless both are labelled "H". Connectivity_Set is not changed.
void Molecule_Connectivity(Rigid_Body_Molecule& molecule, std::optional<float> dmin = std::nullopt,
                           std::optional<float> dmax = std::nullopt);

// (distance p1-p2, bond angle p1-p2-p3, torsion p1-p2-p3-p4), angles in degrees, the torsion
// in (-180, 180]. A zero-length bond vector gives the angle 0.
void Molecule_Internal_Coordinates(Vec3<float>& result, const Vec3<float>& p1, const Vec3<float>& p2,
                                   const Vec3<float>& p3, const Vec3<float>& p4);

}  // namespace Refinement_Calc
