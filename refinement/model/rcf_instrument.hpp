// Instrument, refinement-control, range, background-point, excluded-region and
// scattering-factor lines of the control file, and each pattern's VARY and FIX lines.
#pragma once

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace RCF_Reader {

// The optional VARY line and then the optional FIX line of pattern p, right after its
// instrument line; a line that is neither is given back to the file.
void Read_Vary_Fix_Lines(Refinement_Model::Refinement_Job& job, int p);

// Steps of Read_RCF_Control_File after the head; each returns false when it leaves a
// reading error.
bool Read_Instrument_Lines(Refinement_Model::Refinement_Job& job);
bool Read_Control_And_Range_Lines(Refinement_Model::Refinement_Job& job);
bool Read_Background_And_Excluded_Regions(Refinement_Model::Refinement_Job& job);
bool Read_Scattering_Factors(Refinement_Model::Refinement_Job& job);

}  // namespace RCF_Reader
