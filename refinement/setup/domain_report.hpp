// The magnetic domains of a phase in the listing, and the header of the file of domain
// contributions to the squared magnetic interaction vector.
#pragma once

#include <span>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Unit of the domain contribution file <code>_mdom.hkl; it stays open for the rows of the
// first refinement cycle.
inline constexpr int Domain_Contribution_Unit = 30;

// The domains of phase p (1-based) in pattern n: nothing when the phase has no domain set.
// Lists the domains on the listing (unit 7; the head line also on the summary, unit 8) and,
// when the pattern's Hkl is 10, (re)creates the contribution file and writes its header. A
// file that cannot be created sets the job error pair and writes no header.
void Write_Magnetic_Domain_Report(Refinement_Model::Refinement_Job& job, int p, int n);

// One row of the contribution file: h, k, l, the total squared magnetic interaction vector and
// the share of each domain (then of each chirality partner), all on one line.
void Write_Domain_Contribution_Row(float h, float k, float l, float f2mag, std::span<const float> shares);

}  // namespace Refinement_Setup
