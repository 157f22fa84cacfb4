// Merging of equivalent reflections at the end of a run: the observed integrated intensities
// of a phase (grouped by sin(theta)/lambda and calculated value) and the Fourier-synthesis
// reflection file (grouped by sin(theta)/lambda and the space group), each group averaged with
// weights 1/sigma^2, with a data reduction file giving the groups and their internal agreement.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Unit of the data reduction file (".mrg") while it is written; it is closed before return.
inline constexpr int Data_Reduction_Unit = 201;
// Unit on which the merged integrated-intensity file is left open.
inline constexpr int Merged_Intensity_Unit = 15;

// Two observations belong to one group only when their sin(theta)/lambda differ by at most
// this much; the intensity merge also asks their calculated values to differ by less than
// Merge_Fcalc_Tolerance.
inline constexpr float Merge_S_Tolerance = 1.0e-5f;
inline constexpr float Merge_Fcalc_Tolerance = 1.0e-4f;

// The base of the file names of a phase in a pattern: the job code without trailing blanks,
// "_", the phase number and "_", the pattern number, each with as many digits as it has
// (phase 12 of pattern 3 of job abc: "abc_12_3").
std::string Merge_Base_Name(const Refinement_Model::Refinement_Job& job, int phase, int pattern);

// Merges the integrated intensities that the reader stored for phase `phase` (1..16) of
// pattern `pattern` (1..80): writes "<base>.mrg" and "<base>_merged.int" (the layout the
// integrated-intensity reader takes back) and leaves the merged file open on unit 15. rf
// receives the agreement factor, in percent, between the merged observations and the
// calculated values. A file that cannot be opened or written stops the program through
// Show_Stop_Warning. Numbers outside those ranges do nothing (rf 0).
void Merge_And_Write_Intensity_File(const Refinement_Model::Refinement_Job& job, int pattern, int phase, float& rf);

// Merges the reflections of the open Fourier-synthesis reflection file on `unit` (lines of
// h, k, l, Fcalc, Phase, Fobs, sigma, sin(theta)/lambda in 3I4,5F14.6), the equivalents given by
// the space group of phase `phase`: writes "<job code>.mrg" and rewrites the file with one line
// of h, k, l, <Fobs>, Fcalc, Phase per unique reflection. The unit stays connected, positioned
// after the last line. A line that does not read as that layout, a file that cannot be read or
// rewritten, stops the program through Show_Stop_Warning.
void Merge_Equivalent_Reflections(const Refinement_Model::Refinement_Job& job, int unit, int phase);

}  // namespace Refinement_Setup
