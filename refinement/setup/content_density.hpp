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
// structure from angstroms into fractions, sets the atoms' Mult, the occupation numbers and
// the phase's Site_Occupation_Scale, decides ATZ, and writes the content, the occupation
// numbers and the density to the listing (unit 7) and the density to the summary (unit 8).
// The occupation numbers start from the site step. A first site of occupancy 0 gives no
// normalisation: the scale is then 1 and the listing says so.
void Write_Chemical_Content(Refinement_Model::Refinement_Job& job, int p);

// The mass sum S over the atoms of phase p (weight times multiplicity times normalised
// occupation number) and atz = scale^2 * S, from the coordinates as they stand. Sets Mult, the
// occupation numbers and Site_Occupation_Scale like the content step. With print, the per-atom
// element line goes to the listing; nothing else is written.
void Phase_Mass_Factor(Refinement_Model::Refinement_Job& job, int p, float& mass_sum, float& atz, std::optional<bool> print = std::nullopt);

// The occupancy convention of the content report: an atom's occupancy is m/M times its
// occupation number, and the numbers are normalised to the first site (atoms 1 and 2 together
// when they share it), taken as fully occupied. (The exported structures write each atom's own
// occupation number instead.) The scale of
// phase p is that site's occupancy times M over its multiplicity, from the coordinates and
// occupancies as they stand. An empty first site (or a phase without atoms) cannot serve as
// the reference: the scale is then 1 and empty is set.
float First_Site_Occupation_Scale(const Refinement_Model::Refinement_Job& job, int p, bool& empty);
// The normalised occupation number occupancy / (m / M) / scale, in single precision.
float Normalised_Occupation(float occupancy, int m, int general, float scale);

}  // namespace Refinement_Setup
