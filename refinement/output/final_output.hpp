// The end of a refinement job: the end-of-run driver and every export writer it calls. The
// driver runs one fixed sequence (point files, the control-file save decision, the
// symmetry-mode and domain exports, the correlations, the completed profiles, then pattern by
// pattern and phase by phase the integrated intensities, R factors, listings and exports, and
// last the analysis, the parameter list and the CIF files); each writer below is a step of it.
#pragma once

#include <array>
#include <string>

#include "refinement/output/final_reflection.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The end-of-run sequence; max_phases sizes the per-phase weight-fraction work arrays.
void Write_Final_Results(Refinement_Model::Refinement_Job& job, int max_phases);

// Points this build's final output into the job's routine tables (the job driver's final
// results, the cycle's scene files, the per-cycle listing's displacement-tensor analysis)
// and the integrated-intensity and form-factor routines into the set-up's and the cycle's tables.
void Install_Final_Output_Routines();

// --- Pattern point files, simulated counts, TOF resolution template --------------------------
// Ppl 2, 3 or 4 of pattern t: the background, difference or XYDATA point file.
void Write_Pattern_Point_File(Refinement_Model::Refinement_Job& job, int pattern);
// Adds the background to the calculated profile (a calculated-only pattern's observed profile
// becomes the calculated one) and records the pattern's plot range.
void Complete_Calculated_Profile(Refinement_Model::Refinement_Job& job, int pattern);
// Whether pattern t gets a bank of the TOF resolution template (Res 0 and Uni 1).
bool Pattern_Gets_TOF_Template(Refinement_Model::Refinement_Job& job, int pattern);
// Opens TOF_irf_file.irf (or its multi-pattern name) and writes its heading lines.
void Open_TOF_Resolution_Template(Refinement_Model::Refinement_Job& job);
void Begin_TOF_Template_Bank(Refinement_Model::Refinement_Job& job, int pattern);
void Write_TOF_Template_Reflection(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r);
void End_TOF_Template_Bank(Refinement_Model::Refinement_Job& job, int pattern);
void Close_TOF_Resolution_Template(Refinement_Model::Refinement_Job& job);
// |Job| > 1 and Dum != 0: the simulated pattern with counting noise.
void Write_Simulated_Counts(Refinement_Model::Refinement_Job& job, int pattern);
// Ins = -11: rescales the calculated profile by the monitor column of the data file.
void Rescale_Profile_By_Monitor(Refinement_Model::Refinement_Job& job, int pattern);

// --- Reflection export files (.fou, .hkl, per-phase intensities, .sav) ------------------------
void Write_Sav_Heading(Refinement_Model::Refinement_Job& job, int pattern);
// Headings of the phase's blocks in the open reflection files, before its first reflection.
void Begin_Reflection_Exports(Refinement_Model::Refinement_Job& job, int pattern, int phase);
void Write_Reflection_Export_Lines(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r);
// After the phase's last reflection (closes the per-phase intensity file when one is open).
void End_Reflection_Exports(Refinement_Model::Refinement_Job& job, int pattern, int phase);
void Close_Sav_File(Refinement_Model::Refinement_Job& job, int pattern);

// --- Microstructure file of a phase (Res != 0) -------------------------------------------------
void Begin_Microstructure_File(Refinement_Model::Refinement_Job& job, int pattern, int phase, Microstructure_Sums& sums);
void Add_Reflection_Microstructure(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r,
                                   Microstructure_Sums& sums);
void End_Microstructure_File(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Microstructure_Sums& sums);

// --- Scene files of the 3D viewer --------------------------------------------------------------
// mode 0 nuclear scene, -1 magnetic scene, -10 both, q > 0 the magnetic block appended to the
// scene of phase q (open on its unit).
void Write_Structure_Viewer_File(Refinement_Model::Refinement_Job& job, int phase, int atom_offset, int unit, int mode);
void Write_Magnetic_Domain_Scenes(const Refinement_Model::Refinement_Job& job, int phase);
// Principal axes of an anisotropic displacement tensor, in the listing.
void Analyse_U_Tensor(Refinement_Model::Refinement_Job& job, int phase, const std::array<float, 6>& beta);

// --- CIF files -----------------------------------------------------------------------------------
void Write_Structure_CIF(Refinement_Model::Refinement_Job& job, const std::string& file_name, int number_of_phases, int pattern);
void Write_Powder_Pattern_CIF(const Refinement_Model::Refinement_Job& job, const std::string& file_name, int pattern);
void Write_Magnetic_CIF_File(const Refinement_Model::Refinement_Job& job, int phase, int atom_offset);

// --- Symmetry modes, atom coordinates, keyword file and bond valences ----------------------------
void Write_Symmetry_Mode_Structures(Refinement_Model::Refinement_Job& job, int phase, int nat);
void Write_Atom_Coordinates_File(Refinement_Model::Refinement_Job& job, int phase, int atom_offset);
void Run_Nexalo_For_Phase(const Refinement_Model::Refinement_Job& job, int phase);

// --- Inputs for outside programs -------------------------------------------------------------
void Write_VESTA_File(Refinement_Model::Refinement_Job& job);
void Write_Shelx_Ins_File(Refinement_Model::Refinement_Job& job, int pattern);
void Write_Map_Synthesis_Template(Refinement_Model::Refinement_Job& job, int pattern);
void Write_Superflip_Input_File(Refinement_Model::Refinement_Job& job, int pattern);
void Write_Edma_Input_File(Refinement_Model::Refinement_Job& job, int pattern);
void Write_Drawing_Input_File(Refinement_Model::Refinement_Job& job, int phase);

// --- Per-point reflection contributions (Ipr = -1) ---------------------------------------------
void Write_Reflection_Contributions_File(Refinement_Model::Refinement_Job& job, int pattern, int points);

}  // namespace Refinement_Output
