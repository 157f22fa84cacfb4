// Laue and monochromatic single-crystal pattern lines (Uni = 10): control line, intensity
// files, incident spectrum, absorption and detector efficiency, with their VARY and FIX keywords.
#pragma once

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace RCF_Reader {

// Most histogram points of an incident spectrum given point by point (places 41 to 300).
inline constexpr int Max_Histogram_Points = 260;

// The Laue lines of pattern k (1-based), in the place of its wavelength line. The table of
// intensity-file names (Laue_File_Names) is made once in the program's life, with the data
// sets of the first Laue pattern read; a later pattern with more sets than its rows is refused.
bool Read_Laue_Pattern_Lines(Refinement_Model::Refinement_Job& job, int k);

}  // namespace RCF_Reader
