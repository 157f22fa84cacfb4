// Export of the intensities that profile matching extracted for a phase, with overlapping
// reflections merged into groups: a grouped integrated-intensity file ("_cltr.int") that the
// integrated-intensity reader takes back as powder peak clusters, or an intensity list
// (".pow") with a template control file (".cdr") for a structure-solution program.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Unit of the grouped output: the "_cltr.int" file, or the ".pow" list.
inline constexpr int Grouped_Output_Unit = 26;

// Groups and writes the `count` list entries of phase `phase` in pattern `pattern` (both
// 1-based). Entry k (1-based, in increasing position) is row k-1 of the pattern's columns of
// FHASEN (the number of its reflection, a whole number held as a real), FOBS (the extracted
// value) and SIGM (its deviation); FOBS and SIGM are overwritten with the grouped values:
// the last entry of a group holds the group's sum and combined deviation, its other entries
// -1 and their own deviation (Jvi 12 and -12: every entry the group's sum).
//
// The phase's Jvi selects the output: 11 (j LP F^2) or -11 (|F|) the "_cltr.int" file opened
// through Open_Job_Files; 12 or -12 the files job code + ".pow" and ".cdr". Any other Jvi,
// a phase outside 1..16 or a pattern outside 1..NPATT writes nothing. The grouping
// conditions go to the listing (unit 7).
//
// Nothing stops the run (it is called at its end): a file that cannot be opened, or a list
// that does not fit the reflection arrays (more entries than MaxREFLX, or an entry naming a
// reflection outside 1..MaxREFLX), is reported on the screen and the listing and that
// output is not written; such a list is left as it was.
void Write_Grouped_Intensities(Refinement_Model::Refinement_Job& job, int count, int phase, int pattern);

}  // namespace Refinement_Setup
