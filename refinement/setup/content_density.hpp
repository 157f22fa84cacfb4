// Chemical content of the unit cell, the quantitative-analysis factor ATZ and the density of a
// phase, from its atom list.
#pragma once

#include <optional>

#include "refinement/model/refinement_job.hpp"
#include "refinement/setup/atom_report.hpp"  // Site_Occupation_Numbers

namespace Refinement_Setup {

// The site step of phase p: each atom's Mult (its site multiplicity at the coordinates as
// they stand) and its entry of Site_Occupation_Numbers, one per atom of the phase.
void Set_Site_Occupation_Numbers(Refinement_Model::Refinement_Job& job, int p);

// The content step of phase p (1-based), for a phase with Jbt = 0 or |Jbt| = 4, 6 or 10 (any
// other phase, and a phase without atoms, is left alone): turns the coordinates of a layered
// structure from angstroms into fractions, sets the atoms' Mult and occupation numbers, decides
// ATZ, and writes the content, the occupation numbers and the density to the listing (unit 7)
// and the density to the summary (unit 8). Each atom counts with its chemical occupation, Occ
// over m/M (the occupancy the exported structures write): the content is m times it, and ATZ
// and the density come from that content, whatever the order of the atoms.
void Write_Chemical_Content(Refinement_Model::Refinement_Job& job, int p);

// The mass sum S over the atoms of phase p (weight times multiplicity times chemical
// occupation, the mass of the cell's content) and atz = S, from the coordinates as they stand.
// Sets Mult and the occupation numbers like the content step. With print, the per-atom
// element line goes to the listing; nothing else is written.
void Phase_Mass_Factor(Refinement_Model::Refinement_Job& job, int p, float& mass_sum, float& atz, std::optional<bool> print = std::nullopt);

// The chemical occupation of an atom: its occupancy over m / M, divided by scale, in single
// precision (scale 1 gives the occupation the content report and the exports use).
float Normalised_Occupation(float occupancy, int m, int general, float scale);

}  // namespace Refinement_Setup
