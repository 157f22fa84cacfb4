// The atom parameters of a phase in the run-conditions report, with the values the set-up
// derives from them: site multiplicities, site occupation numbers, covalent radii.
#pragma once

#include <functional>
#include <vector>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The scattering-density lines of atom i (1-based, in the shared atom table) of phase p,
// written under its form-factor blocks; empty: nothing is written there. The calling thread's:
// the set-up puts its default in place at the first job of each thread.
inline thread_local std::function<void(Refinement_Model::Refinement_Job& job, int phase, int atom)> Atom_Density_Block_Report;

// Lists the atoms of phase p (1-based) on the listing (unit 7) in the layout of its kind of
// model (Jbt), with the site symmetry of each atom on the symmetry file (unit 3) when Sym = 1.
// Sets Mult of the atoms of non-magnetic layouts, Atom_Covalent_Radius, Kvector_In_Use and
// Site_Occupation_Numbers; converts the group angles of rigid bodies given in degrees to
// radians; lists the multiple-cell transformation of |Jdi| = 2 phases. Nothing for |Jbt| = 3,
// nor for |Jbt| = 2 without atoms. The library's comparison tolerance is 0.001 while it runs
// and its default afterwards.
void Write_Atom_Parameters_Report(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Setup
