// modalis: the atom sites and their sublattices, the site representations (atom images,
// returning vectors, characters) and their decomposition into the irreps.
#pragma once

#include <string>
#include <string_view>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Fills the atoms of `site` from its first atom under the working group (keep_in_cell: the
// CEL option of BASIR) and Site_Atom_Count(site): an image is a new atom unless it differs
// from one already there by a lattice translation. Without keep_in_cell an atom is R x + t
// as it comes; with it the image is brought into [0, 1) and the operator texts carry the
// shift. A site number outside 1 to 250 or a group beyond 48 operators ends the run.
void Generate_Site_Atoms(bool keep_in_cell, std::string_view label, const Vec3<float>& position,
                         int site);

// For each atom of the site, the operator and centring translation that carry atom 1 onto it
// (Site_Op_Pair_Text, Site_Op_Text); the images are reduced into [0, 1) and compared with the
// stored positions. Atoms never reached keep their texts.
void Site_Orbit_Operators(int site);

// As Site_Orbit_Operators with lattice-translation matching (Sublattice_Found); ends the run,
// with the atoms in the result file and on the console, when an atom of a SUBL site cannot be
// reached from its first atom. A site number outside 1 to 250 or a site of no atom or of more
// than 48 atoms ends the run too.
void Check_Site_Sublattice(int site);

// The first atom of the site (numbered from 1) at y up to a lattice translation, and that
// returning vector d = x_atom - y; a missing returning vector ends the run with a message.
void Find_Returning_Vector(int site, const Vec3<float>& y, int& atom, Vec3<float>& d);

// Builds Image_Atom, Returning_Vectors, Returning_Phases, Phase_Signs, Vector_Rep_Matrices and
// the characters of the site, and writes the site block to the result file. Atoms are matched
// with the comparison tolerance in force, which the caller holds.
void Site_Representations(int site);

// Multiplicities of the irreps in the permutation and the full representation of the
// current site (Nu_Perm, Nu_Gamma), the exchange multiplets for axial vectors, and their
// report; non-integer or imaginary multiplicities are warnings on the console.
void Decompose_Representations();

}  // namespace Modalis
