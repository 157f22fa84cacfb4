// The pattern side of the run-conditions report: data files, the conditions of each pattern,
// searches and linear restraints, input/output options with the parameter-file header, the
// instrument lines, cycles, relaxation, background points and excluded regions.
#pragma once

#include <string>
#include <string_view>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The title as the report writes it: trailing blanks off, and a leading "COMM" (the four
// capital letters) left out.
std::string Report_Title(std::string_view title);

// " => DAT file code: " of every pattern, with its relative contribution, to the listing
// (unit 7) and the summary (unit 8).
void Write_Data_File_Lines(Refinement_Model::Refinement_Job& job);

// " => Title:" once to the summary, before the pattern sections.
void Write_Run_Title_To_Summary(const Refinement_Model::Refinement_Job& job);

// The section " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:" of pattern p (1-based), to the
// listing and the summary. Sets the pattern's Background_From_File and Xray_Pattern, the run's
// Job_Description, Ppl = 2 for a background adjusted by Fourier filtering, and initialises the
// peak-shape tables for profile functions 7 and 12. An invalid job type stops the program.
void Write_Pattern_Conditions(Refinement_Model::Refinement_Job& job, int pattern);

// Monte Carlo, global linear restraints and simulated annealing lines; a search over no
// parameters stops the program.
void Write_Search_And_Restraint_Lines(const Refinement_Model::Refinement_Job& job);

// Opens the symmetry file (unit 3, Sym >= 1) and the parameter file (unit 2, Rpa >= 1,
// appended to), writes " ==> INPUT/OUTPUT OPTIONS:", the title to the symmetry file, the
// parameter-file header, and per pattern the output options and instrument lines. Sets Ls3 to
// 0 in a single-phase job. A file that cannot be opened stops the program.
void Write_Input_Output_Options(Refinement_Model::Refinement_Job& job);

// The number of cycles (forced to 1 for calculations and searches), relaxation factors,
// convergence value, low-angle scale, background points and excluded regions. Refined
// background points inside an excluded region get their codes cleared.
void Write_Cycles_And_Background(Refinement_Model::Refinement_Job& job);

// " => Number of Least-Squares parameters varied: ".
void Write_Refined_Parameter_Count(const Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
