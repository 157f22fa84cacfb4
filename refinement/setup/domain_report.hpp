// The magnetic domains of a phase in the listing, and the header of the file of domain
// contributions to the squared magnetic interaction vector.
#pragma once

#include <span>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Unit of the domain contribution file <code>_mdom.hkl while it is written.
inline constexpr int Domain_Contribution_Unit = 30;

// The domains of phase p (1-based) in pattern n: nothing when the phase has no domain set.
// Lists the domains on the listing (unit 7; the head line also on the summary, unit 8) and,
// when the pattern's Hkl is 10, makes the phase's block of the contribution file with its
// header and writes the file whole with the blocks of the pattern's phases so far (a later
// pattern with Hkl 10 replaces the blocks of an earlier one). A file that cannot be written
// sets the job error pair and keeps no block.
void Write_Magnetic_Domain_Report(Refinement_Model::Refinement_Job& job, int p, int n);

// Whether the rows of pattern n are kept: its first cycle, when its Hkl is 10 and the file
// holds its blocks.
bool Domain_Contribution_Rows_Wanted(const Refinement_Model::Refinement_Job& job, int n);

// One row of phase p's block: h, k, l, the total squared magnetic interaction vector and the
// share of each domain (then of each chirality partner), all on one line. Nothing for a phase
// without a block.
void Write_Domain_Contribution_Row(Refinement_Model::Refinement_Job& job, int p, float h, float k, float l, float f2mag,
                                   std::span<const float> shares);

// "<code>_mdom.hkl".
std::string Domain_Contribution_File_Name(const Refinement_Model::Refinement_Job& job);

// Writes the contribution file whole: the blocks of the phases in phase order, each its header
// and its rows. Nothing when no pattern asked for it; an empty text on success, else the
// message of the failure (the file is then left as it was).
std::string Write_Domain_Contribution_File(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
