// Structure factors for the searches: the reflection-dependent scattering terms of a searched
// phase are tabulated once, so each trial configuration costs only the sums over atoms.
//
// The table lives in the two columns of the point-variance array VAR, which a search does not
// otherwise use: for a tabulation over the reflections first, first-1, ..., last of a phase of
// Nat atoms, reflection h and atom j (1..Nat) sit at row (first - h) Nat + j; column 1 holds
// the scattering term (form factor with f', or the electron factor), column 2 the magnetic
// form factor of atoms that have a magnetic species. Numbers are 1-based (pattern, phase,
// reflection row of the pattern's reflection arrays); the phase's atoms are the global atoms
// offset+1 .. offset+Nat.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Search {

// The full symmetric reciprocal metric tensor G* of the phase in the pattern from its
// coefficients A..F (phase-pattern positions 6..11), as the tabulation wants it: s^2 =
// (A h^2 + B k^2 + C l^2 + D k l + E h l + F h k) / 4 = H G* H / 4.
std::array<std::array<float, 3>, 3> Search_Reciprocal_Metric(const Refinement_Model::Phase_Pattern_Record& pp);

// Fills the table for reflections first down to last (first >= last) and sets their CORR
// through the single-crystal extinction routine. metric is the full symmetric reciprocal metric
// tensor G* of the phase in the pattern: s^2 = H^T G* H / 4, so that for the coefficients A..F
// G*(1,1) = A, G*(2,2) = B, G*(3,3) = C, G*(2,3) = G*(3,2) = D/2, G*(1,3) = G*(3,1) = E/2,
// G*(1,2) = G*(2,1) = F/2. Nat x (first - last + 1) above MaxPOINT writes the warning and stops
// the program before anything is written.
void Tabulate_Atom_Reflection_Terms(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int first, int last,
                                    const std::array<std::array<float, 3>, 3>& metric);

// F^2 of reflection h of a nuclear phase from the table (first: first row of the tabulation)
// and the current atom quantities, times the phase's intensity factor. Writes ASFA/BSFA of h as
// the refinement does (the amplitude factor times A - B'' and B + A''), or, for Irf 3 or -4,
// adds the stored parts to the sums and leaves them.
float Search_Nuclear_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                       int cen, const std::array<float, 3>& vector, float s2);

// The same for a phase described by symmetry-mode amplitudes (Jbt +-6): the atoms sit at their
// positions displaced by the modes of the phase (amplitudes from the first pattern). The
// displaced positions are formed at the first call after the phase's flag below was cleared;
// the caller clears it before the first reflection of every evaluation.
float Search_Structure_Factor_Sums(Refinement_Model::Refinement_Job& job, int pattern, int first, int h, int phase, int nsym, int nat, int offset,
                                   int cen, const std::array<float, 3>& vector, float s2);

// Per phase: the displaced positions of the mode phase are formed for the current evaluation.
inline auto& Mode_Position_Table_Built = Refinement_Model::Process_Job.Mode_Position_Table_Built;

// The two routines above in two steps, for a caller that evaluates many reflections of one
// configuration (the cost): the atom quantities (with the displaced positions of a mode phase
// when `modes`) are gathered once, then each reflection costs only its sums. The staged atoms
// stay valid until the model's atoms change; each of the one-reflection routines stages anew.
void Stage_Search_Atoms(Refinement_Model::Refinement_Job& job, int pattern, int phase, int nat, int offset, bool modes);
float Staged_Search_Structure_Factors(Refinement_Model::Refinement_Job& job, int first, int h, int nsym, int cen, const std::array<float, 3>& vector,
                                      float s2);

// F^2 of every reflection first down to last of a nuclear phase, or of a mode phase (`modes`),
// stored in FF with ASFA/BSFA as the one-reflection routines store them, with s^2 from the
// reflections' stored sin(theta)/lambda as the cost takes it. The rotated indices of the
// reflections are kept from the last tabulation, and an atom's Debye-Waller-weighted terms are
// formed again only when its Biso, Occ or f'' changed, so an evaluation costs the phase sums
// alone; they run over the reflections in the vector lanes. Returns false, having done nothing,
// when the reflections, phase or operators are not those of the last tabulation.
// With `grouped` (a rigid-body phase whose atoms the caller has placed), the atoms of a group
// (Rigid_Body_Model.Label_Number != 0) count as isotropic: their P13-P18 hold group values.
bool Search_Structure_Factor_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, int offset, int first, int last, bool modes,
                                   bool grouped = false);

}  // namespace Refinement_Search
