// The editor's program: its main routine and command dispatch, the new-file template and the
// import choosers, the output options and the resolution-file tool.
#pragma once

#include <string>

#include "editor/shell/dialog_conventions.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Editor {

struct Editor_State;

// The whole program on the record its main made (installed for the run): settings, main window,
// the job of the command line, the message loop. A stop of the model code (Refinement_Stop) ends
// it: every unit closed, exit status 1.
int Editor_Main(int argc, char** argv, Editor_State& state);

// What the editor says after a structure import (CIF or SHELX) has made a job: it is a
// calculation template, and how to turn it into a refinement.
inline constexpr const char* Imported_Template_Notice =
    "The job made from the structure file is a calculation template: it computes the pattern of "
    "the structure and refines nothing.\n"
    "To refine the structure against your pattern:\n"
    "1. Patterns > Data file/Peak shape: on \"Refinement / Simulation\" choose X-Ray, Neutron - CW or "
    "Neutron - T.O.F (not a Pattern Calculation); on \"Data File / Format\" give the data file and "
    "its format (X,Y,SIGMA (XYDATA) for an .xye file).\n"
    "2. Refinement: give refinement codes to the parameters to refine, and the cycles of refinement.\n"
    "3. Save the job, then Tools > Refinora runs the refinement.";

// Added to that notice when the job was made for neutrons at a constant wavelength: it keeps the
// editor's X-ray defaults, which are wrong for neutron data.
inline constexpr const char* Imported_Neutron_Notice =
    "\nNeutron data: the job keeps the X-ray defaults Lambda1 1.54056, Lambda2 1.54439 (Cu K-alpha1, "
    "K-alpha2), Ratio 0.5 and Cthm 0.91. Give your wavelength as Lambda1 and Lambda2 with Ratio 0 "
    "(Patterns > Data file/Peak shape), and Cthm 0 (Patterns > Geometry/IRF, Corrections).";

// Templates and import choosers.
void Choose_LMK_Import_File(Refinement_Model::Refinement_Job& job);
void Choose_CIF_Import_File(Refinement_Model::Refinement_Job& job);
void Choose_SHELX_Import_File(Refinement_Model::Refinement_Job& job);
void Simple_Calculation_Template(Refinement_Model::Refinement_Job& job, const std::string* structure_kind = nullptr);
void Show_Template_Structure(const Refinement_Model::Refinement_Job& job);
int Read_IRF_Resolution_Kind(const std::string& file);

// Output options (dialog 108 with its pattern and phase pages).
void Output_Options_Dialog();

// The resolution-file tool and its file writer and reader (names without ".irf").
void Resolution_File_Dialog();
void Save_Resolution_File(const std::string& name);
void Load_Resolution_File(const std::string& name, int ireso);

}  // namespace Editor
