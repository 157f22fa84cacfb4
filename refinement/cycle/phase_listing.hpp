// The phase and atom blocks of the cycle results: headings and atom lines of the listing
// (unit 7, listing flag), the summary (unit 8, final flag) and the parameter file (unit 2,
// final flag and Rpa > 0). Values are the model's after the shift; shifts and standard
// deviations are those of the job's Cycle_Results_State for the atom being listed.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// What the phase loop decides for one phase (1-based) before its atoms are treated.
struct Phase_Listing_Kind {
    bool Full_Atom = true;    // the atoms carry no magnetic quantities of their own
    bool Waves = false;       // modulated phase with displacement waves
    bool Structural = true;   // not a phase of stored intensities (|Jbt| 2, 3)
    int Negative_Jbt = 0;     // 1: Jbt < 0 in a magnetic phase
    bool Magnetic_Betas = false;
    std::array<float, 3> Factor{1.0f, 1.0f, 1.0f};  // listing factors of X, Y, Z (layer axis)
};
Phase_Listing_Kind Phase_Kind(Refinement_Model::Refinement_Job& job, int phase);

// Headings of phase `phase`: listing, summary (with its reflection counts), parameter file.
void List_Phase_Headings(Refinement_Model::Refinement_Job& job, int phase, const Phase_Listing_Kind& kind);
// Lines of atom `atom` (1-based in the shared table) after its quantities 1..K are shifted.
void List_Atom_Line(Refinement_Model::Refinement_Job& job, int phase, int atom, const Phase_Listing_Kind& kind);
// Displacement waves: headings once per phase, then each atom after its waves are shifted.
void List_Wave_Headings(const Refinement_Model::Refinement_Job& job);
void List_Atom_Waves(Refinement_Model::Refinement_Job& job, int atom, const Phase_Listing_Kind& kind);
// Betas or rigid-body internal coordinates.
void List_Displacement_Headings(Refinement_Model::Refinement_Job& job, int phase);
void List_Atom_Displacements(Refinement_Model::Refinement_Job& job, int phase, int atom,
                             const Phase_Listing_Kind& kind);
// Form-factor parameters and betas of form-factor atoms.
void List_Form_Factor_Headings(const Refinement_Model::Refinement_Job& job);
void List_Atom_Form_Factors(Refinement_Model::Refinement_Job& job, int atom);
// Distance and angle restraint summaries of the phase.
void List_Restraint_Summaries(Refinement_Model::Refinement_Job& job, int phase);

}  // namespace Refinement_Cycle
