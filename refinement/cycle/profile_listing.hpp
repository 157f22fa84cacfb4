// The profile blocks of the cycle listing for one phase in one pattern: further parameters,
// block header, scale, shape, widths, cell, preferred orientation, asymmetry, strain and size,
// single-crystal scales, domains and extinction, the second-wavelength widths, further shape
// or absorption parameters and the propagation vectors, to the listing (value, shift,
// deviation), the summary (value, deviation) and the parameter file. They read the slot
// values of the model and the work data Write_Profile_Results left in the same call.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Further parameters (pattern 1 only): the heading, the lines of further parameter h (slot
// 97 + h) and the closing line of the summary.
void Write_Further_Parameter_Heading(Refinement_Model::Refinement_Job& job, int phase, bool listing, bool final);
void Write_Further_Parameter_Line(Refinement_Model::Refinement_Job& job, int phase, int h, bool listing, bool final);
void Write_Further_Parameter_End(bool final);

// " ==> PROFILE PARAMETERS FOR PATTERN#" (or the single-crystal heading for Irf 4).
void Write_Profile_Heading(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing, bool final);

// The listing blocks (listing flag) and then the summary and parameter-file blocks (final
// flag) of the phase in the pattern.
void Write_Profile_Blocks(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing, bool final);

// The domain fractions of the job's last single-crystal phase listed with domains
// (Domain_Fraction_Table, cycle_job_records.hpp).
const Domain_Fraction_Table& Last_Domain_Fractions(const Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Cycle
