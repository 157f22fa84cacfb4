// Conditions of a single-crystal Laue pattern in the run-conditions listing (unit 7), the
// banner that opens every pattern's section, and the incident-spectrum histogram files.
#pragma once

#include <string_view>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

inline auto& Incident_Spectrum_Histogram = Refinement_Model::Process_Job.Incident_Spectrum_Histogram;

// Frees the histogram table (a new job starts without one).
void Free_Incident_Spectrum_Histogram(Refinement_Model::Refinement_Job& job);

// The three banner lines of pattern n, after a blank line, for a profile pattern (Int off) or a
// Laue pattern (Uni = 10, whatever its Int flag); true when written.
bool Write_Pattern_Banner(const Refinement_Model::Refinement_Job& job, int n);

// Reads the histogram file of pattern n (its Histogram_File_Name) on unit 12: lines starting
// with "!", "XY" or "TIT" and blank lines are skipped, every other line gives a wavelength and
// a flux. Sets Lambda_min, Lambda_max (first and last wavelength) and Lambda_norm (their mean).
// A file that cannot be opened, or that gives no point, stops the program; a line whose two
// numbers cannot be read is left out with a screen warning.
void Read_Incident_Spectrum_Histogram(Refinement_Model::Refinement_Job& job, int n);

// The Laue conditions of pattern n (Uni = 10): intensity files, sin(theta)/lambda range,
// incident spectrum (reading its histogram file for Inc_Spect = 2), absorption and detector
// efficiency, with their coefficients and codes. For a histogram given in the control file
// (Inc_Spect >= 3) it also sets Lambda_min, Lambda_max and Lambda_norm.
void Write_Laue_Conditions(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
