// Per-phase scattering data: the scattering species of every pattern and the species index of
// every atom, from the pattern's own factors and the library's X-ray, neutron and magnetic tables.
//
// A pattern's species are its Scattering_Factor entries 1 .. Species_Count; the first |Nsc| are
// the pattern's own (control file), the others are added here. Values of an added species:
//   X-ray and electron species - Coefficients a1, b1, a2, b2, a3, b3, a4, b4, c (interleaved),
//     Coefficient_Sum f(0), Atomic_Number Z, Dfp and Dfpp f' and f'' of the anode column;
//   neutron species - coherent scattering length b in Dfp, nothing else;
//   magnetic species - <j0> A, a, B, b, C, c, D in the first seven Coefficients; a magnetic
//     object also <j2>, <j4>, <j6> in Radial_Coefficients.
// Per atom and pattern, Atom_Record::Pattern_Species[n-1] holds {nuclear or X-ray, magnetic}:
// k > 0 species k, -k a user-supplied scattering object whose chemical species is k, 0 none.
// The phase's Phase_Scattering_Count counts the atoms that are objects or orbital models.
//
// Every failure (a key in no table, a 17th species) writes its line and stops the run through
// Show_Stop_Warning. The library tables are filled when they are not.
#pragma once

#include <array>
#include <string_view>

#include "refinement/model/object_labels.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

using Refinement_Model::Scattering_Object_Labels;

// Position (1-15) of an atom type among the object labels, 0 when it is none of them.
int Scattering_Object_Index(std::string_view typ);

// Extends pattern n's species for the nat atoms of phase p (1-based numbers) and sets their
// species indexes for the pattern; writes the species added to the listing (unit 7). nsc is
// |Nsc| of the pattern, anode the column 1-5 (Cr, Fe, Cu, Mo, Ag) of f' and f'' (any other value
// gives f' = f'' = 0), jtyp |Jtyp| of the phase in the pattern (1, 3 neutrons; 4 electrons).
// Phase 1 starts the pattern's list afresh; later phases add to it.
void Load_Phase_Scattering_Data(Refinement_Model::Refinement_Job& job, int n, int p, int nat, int nsc, int anode, int jtyp);

// Fills species k of pattern n from the X-ray table by its name, lower-cased: name,
// coefficients, f(0) and Z (Dfp and Dfpp are kept). Stops the run when the name is not there.
void Load_Xray_Species_Coefficients(Refinement_Model::Refinement_Job& job, int k, int n);

// Linear interpolation at x (R* = 1000/d) in the user table of species k of pattern n: the
// first ordinate below the table, the last above it. When no interval holds x (x not a number)
// or the table has no points, value keeps what the caller put in it.
void Interpolate_User_Table(const Refinement_Model::Refinement_Job& job, int n, float x, int k, float& value);

}  // namespace Refinement_Setup
