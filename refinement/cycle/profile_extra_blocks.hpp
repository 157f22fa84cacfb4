// The last blocks Write_Profile_Results writes for one phase q in one pattern p, after the
// scale, cell, width and shape blocks: the phase's own shift terms, the multi-axial preferred
// orientation (the one step here that also corrects model values, every cycle), the further
// shift parameters, the further strain parameters, the size blocks of the size model, the
// strain block of the strain model with its mixing parameter, the generalised size
// parameters and the special reflections. Write_Profile_Extra_Blocks calls them in that order.
// Each writes to the listing (listing flag), the summary (final flag) and, where its block has
// a record there, the parameter file (final flag and Rpa > 0).
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

void Write_Profile_Extra_Blocks(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                bool final);

// Zero_Ph, SyCos_Ph and SySin_Ph of the phase (slots 95 .. 97).
void Write_Phase_Shift_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing, bool final);
// Pulls back diverging March-Dollase r and fractions, restores the sum of the fractions, and
// lists the axes (patterns whose Nor is 2 or 3).
void Correct_And_Write_Orientation_Axes(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                        bool final);
// The further shift parameters of the shift model ModS (Shift1 .. Shift3 in slots 38 .. 40,
// the second- and fourth-rank coefficients or the condition shifts from slot 64 on).
void Write_Additional_Shift_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                  bool final);
// Strain models above 8 and their further strain slots.
void Write_Additional_Strain_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                   bool final);
// The size blocks selected by Size-Model.
void Write_Size_Blocks(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing, bool final);
// The strain block selected by Str and the Lorentzian mixing of the anisotropic strain.
void Write_Strain_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing, bool final);
// The generalised size parameters.
void Write_Generalised_Size_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                  bool final);
// D-HG^2, D-HL, Shift, Del_U/sig1 and Del_Y/gam2 of each special reflection (listing only).
void Write_Special_Reflection_Block(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                    bool final);

}  // namespace Refinement_Cycle
