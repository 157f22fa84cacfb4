// The observed-wavelength histogram of Laue patterns: the reflections each Laue phase can give
// inside the patterns' sin(theta)/lambda range (Laue_Generated_Reflections), the link of every
// observed fundamental reflection to its equivalent generated one (KR), the histogram of the
// observed wavelengths in exp_wavelength_histogram.dat and the room of Laue_Correction_List.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Intensities {

inline constexpr const char* Wavelength_Histogram_File = "exp_wavelength_histogram.dat";

// Once, after the Laue data are read: the generated lists of every phase that contributes to a
// pattern with Uni = 10, then Write_Wavelength_Histogram for every pattern.
void Build_Wavelength_Histogram(Refinement_Model::Refinement_Job& job);

// Pattern `pattern` (1-based): the correction list made ready (its room grows to the largest
// block of the Laue patterns), the observed reflections of its Laue phases linked to their
// generated reflections with the counts on standard output, and the histogram file rewritten.
// Phases are linked through their own slot of the generated lists, and each phase's counts
// start at zero.
void Write_Wavelength_Histogram(Refinement_Model::Refinement_Job& job, int pattern);

// The counts of the last pattern written (also in the file).
inline auto& Wavelength_Histogram_Counts = Refinement_Model::Process_Job.Wavelength_Histogram_Counts;

}  // namespace Refinement_Intensities
