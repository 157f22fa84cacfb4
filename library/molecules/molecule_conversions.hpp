// Molecular coordinate conversions to Cartesian and Z-matrix form, connectivity and reference frames.
#pragma once

#include <optional>

#include "library/crystal/unit_cell_type.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules {

// Every conversion follows one pattern. A given output molecule is emptied first, before any
// check, so it is empty after every failure. The input's Coordinate_Type must be the source letter
// exactly (upper case) and N_Atoms above zero. The work is done on a private copy, delivered into
// the output molecule when one is given (the input then stays as it was) and over the input
// otherwise. A failed conversion leaves its input unchanged. The conversions set Molecule_Error
// and its message on failure and never clear the pair themselves: a caller that wants a verdict
// for one call clears it first (Clear_Molecule_Error). Cartesian_to_Zmatrix and
// Spherical_to_ZMatrix judge the steps they run by those steps' own failures: a flag left set by
// an earlier, unrelated failure does not make them refuse a sound molecule, and is still set
// after they succeed. Fix_Reference, and through it
// Fix_Orient_Cartesian and the conversion of a fractional molecule that is not placed in a
// crystal, clear it on entry. Degenerate geometry (coincident atoms, collinear reference atoms)
// is an error, never a NaN coordinate.

// Spherical (r, theta, phi; degrees, theta from +z, phi from +x towards +y) to Cartesian in the
// molecule's own frame: x = sin(theta) cos(phi) r, y = sin(theta) sin(phi) r, z = cos(theta) r.
void Spherical_to_Cartesian(Molecule_Record& molecule, Molecule_Record* output = nullptr);

// Z-matrix reference atoms N1, N2, N3 of every atom of a Cartesian molecule, from interatomic
// distances alone: two atoms are bonded when dmin <= d <= dmax (defaults 0.6 and 3.0) and they are
// not both "H". When some atom has no bonded atom before it, the atoms are first reordered in
// place (every per-atom array follows). Fills Atom_Connectivity; Connectivity_Set is left to the
// caller. A molecule not in Cartesian coordinates is refused and left unchanged.
void Connectivity(Molecule_Record& molecule, std::optional<float> dmin = std::nullopt,
                  std::optional<float> dmax = std::nullopt);

// Places one atom from its Z-matrix entry (d, bond angle, torsion; degrees) and the Cartesian
// positions of its references: p1 the bond partner, p2 closing the bond angle at p1, p3 closing the
// torsion about p1-p2. Coincident p1 and p2, or collinear p1, p2, p3, set Molecule_Error and leave
// the position as it was; the result tells whether the atom was placed.
bool Zmatrix_Entry_to_Cartesian(const Vec3<float>& entry, Vec3<float>& position, const Vec3<float>& p1,
                                const Vec3<float>& p2, const Vec3<float>& p3);

// The Z-matrix entry (d, angle pi-pj-pk, torsion pi-pj-pk-pl in (-180, 180]) of atom pi with bond
// partner pj, angle atom pk and torsion atom pl; the inverse of Zmatrix_Entry_to_Cartesian with the
// same references in the same roles. pi on pj (zero bond), pk on pj, or collinear pj, pk, pl set
// Molecule_Error and leave the entry as it was; the result tells whether the entry was written.
bool Cartesian_to_Zmatrix_Entry(Vec3<float>& entry, const Vec3<float>& pi, const Vec3<float>& pj,
                                const Vec3<float>& pk, const Vec3<float>& pl);

// Cartesian ("C") to Z-matrix ("Z"); at least three atoms. The references come from Connectivity
// (with dmin, dmax) unless Connectivity_Set is already true. Atom 1 is the Z-matrix origin, atom 2
// lies on its +x axis, atom 3 in its xy plane on the +y side. For a molecule placed in a crystal
// the orientation becomes R = M F (F the columns of the Z-matrix frame, M the molecule's
// orientation), stored with its polar angles and Orientation_Matrix_Set; with a cell the centre
// becomes the fractional position of atom 1, Centre + Orth_Cr_cel (M X1); without one atom 1 must
// lie at the molecule's origin.
void Cartesian_to_Zmatrix(Molecule_Record& molecule, Molecule_Record* output = nullptr,
                          const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt,
                          std::optional<float> dmin = std::nullopt, std::optional<float> dmax = std::nullopt);

// Spherical ("S") to Z-matrix ("Z"): Spherical_to_Cartesian, then Cartesian_to_Zmatrix with the
// cell as given and the default bond window, on a private copy.
void Spherical_to_ZMatrix(Molecule_Record& molecule, Molecule_Record* output = nullptr,
                          const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt);

// Fractional ("F") to Cartesian ("C") in the molecule's own frame. Placed in a crystal
// (In_Crystal): X = M^T (Cr_Orth_cel (x - Centre)), the inverse of the placement rule, M stored with
// Orientation_Matrix_Set when it had to be built from the angles. Not placed: X = Cr_Orth_cel x,
// then the frame of atoms 1, 2, 3 (Fix_Orient_Cartesian).
void Fractional_to_Cartesian(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output = nullptr);

// Puts a Cartesian molecule into the standard frame of three of its atoms (defaults 1, 2, 3):
// the origin atom becomes atom 1 at (0, 0, 0), the X-axis atom atom 2 on +x, the XY-plane atom
// atom 3 in the xy plane with y > 0, right-handed; a rigid move, so every distance, angle and
// torsion is kept. The frame matrix, when asked for, has the new axes as its columns, expressed in
// the incoming frame. A molecule of one atom is moved to the origin; one of two atoms gets atom 2
// on +x. The coordinate type is neither tested nor changed.
void Fix_Orient_Cartesian(Molecule_Record& molecule, Molecule_Record* output = nullptr,
                          std::optional<int> origin_atom = std::nullopt, std::optional<int> x_axis_atom = std::nullopt,
                          std::optional<int> xy_plane_atom = std::nullopt, Mat3<float>* frame = nullptr);

// Renumbers the atoms so that the origin, X-axis and XY-plane atoms (defaults 1, 2, 3) become
// atoms 1, 2 and 3; the others follow in their order, every per-atom array moves with its atom,
// and when Connectivity_Set is true every N1, N2, N3 that names a moved atom is renumbered;
// Connectivity_Set then becomes false when a row no longer names earlier atoms only (so that
// Cartesian_to_Zmatrix derives the references of the new order again).
// Computes nothing. Clears the error pair on entry. Every atom number must lie within
// 1 ... N_Atoms, except one equal to the place it is to take in a molecule with fewer atoms (the
// defaults on a molecule of one or two atoms), which moves nothing.
void Fix_Reference(Molecule_Record& molecule, Molecule_Record* output = nullptr,
                   std::optional<int> origin_atom = std::nullopt, std::optional<int> x_axis_atom = std::nullopt,
                   std::optional<int> xy_plane_atom = std::nullopt);

}  // namespace LTMD_Molecules
