// modalis: the atom sites and their sublattices, the site representations (atom images,
// returning vectors, characters) and their decomposition into the irreps.
#pragma once

#include <string>
#include <string_view>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Fills the atoms of `site` from its first atom under the working group (keep_in_cell: the
// CEL option of BASIR) and Site_Atom_Count(site).
void Generate_Site_Atoms(bool keep_in_cell, std::string_view label, const Vec3<float>& position,
                         int site);

// For each atom of the site, the operator and centring translation that carry atom 1 onto it
// (Site_Op_Pair_Text, Site_Op_Text).
void Site_Orbit_Operators(int site);

// As Site_Orbit_Operators with lattice-translation matching; ends the run when an atom of a
// SUBL site cannot be reached from its first atom.
void Check_Site_Sublattice(int site);

// The atom of the site at y up to a lattice translation, and that translation d; a missing
// returning vector ends the run with a message.
void Find_Returning_Vector(int site, const Vec3<float>& y, int& atom, Vec3<float>& d);

// Builds Image_Atom, Returning_Vectors, Returning_Phases, Phase_Signs, Vector_Rep_Matrices and
// the characters of the site, and writes the site block to the result file.
void Site_Representations(int site);

// Multiplicities of the irreps in the permutation and the full representation of the
// current site (Nu_Perm, Nu_Gamma), the exchange multiplets, and their report.
void Decompose_Representations();

}  // namespace Modalis
