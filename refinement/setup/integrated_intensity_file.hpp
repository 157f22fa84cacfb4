// The integrated-intensity file (".int") of one phase of a pattern: single-crystal F^2 or F,
// polarised-neutron flipping ratios, or integrated intensities of powder peak clusters, read
// into the pattern's reflection arrays from slot MaxREFLX downwards with the per-reflection
// coefficients of the extinction correction and the phase's observation sums.
#pragma once

#include <string>
#include <string_view>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Lines of the file are cut at this many characters.
inline constexpr int Intensity_File_Line_Length = 200;
// Characters of the data-format text and of a reflection's free text.
inline constexpr int Intensity_Format_Length = 60;
inline constexpr int Intensity_Free_Text_Length = 60;

// Reads the file of phase `phase` (1..16) in pattern `pattern` (1-based), opened on unit 15 by
// the job-file opener, and writes its report on the listing (unit 7). The n-th reflection of
// the pattern's files (earlier phases counted) takes slot MaxREFLX - n + 1. A file that cannot
// be opened or read, a full pattern, and a file without reflections end the program through
// Show_Stop_Warning.
void Read_Integrated_Intensity_File(Refinement_Model::Refinement_Job& job, int pattern, int phase);

// The factor of a constant-wavelength powder peak cluster: the cylinder absorption
// T = exp(-(1.7133 - 0.0368 S) muR + (0.0927 + 0.375 S) muR^2) (Hewat (1979), Acta Cryst. A35,
// 248) over 2 S C, times the
// polarisation 1 - K + K cos^2(2 theta) (K > 0) or 1 + M cos^2(2 theta) for jtyp 0 and 2.
// S = sin^2(theta), C = cos(theta), M = cos^2(2 theta_monochromator).
float Powder_Cluster_Factor(int jtyp, float cos2_monochromator, float K, float muR, float sin2_theta,
                            float cos_theta);

// A data line's free text kept with its reflection (slot 1-based): stored, and read back
// without trailing blanks.
void Store_Reflection_Free_Text(Refinement_Model::Refinement_Job& job, int slot, int pattern, std::string_view text);
std::string Reflection_Free_Text(const Refinement_Model::Refinement_Job& job, int slot, int pattern);

}  // namespace Refinement_Setup
