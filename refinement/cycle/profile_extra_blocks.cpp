/*
 * Hands one phase of one pattern, with both output flags unchanged, to eight block writers in
 * turn, so the call order sets the order of their output.
 */
#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Profile_Extra_Blocks(Refinement_Model::Refinement_Job& job, int pattern, int phase, bool listing,
                                bool final) {
    Write_Phase_Shift_Block(job, pattern, phase, listing, final);
    // Needed even when listing and final are both false: an early return on those flags would also
    // skip this step's corrections.
    Correct_And_Write_Orientation_Axes(job, pattern, phase, listing, final);
    Write_Additional_Shift_Block(job, pattern, phase, listing, final);
    Write_Additional_Strain_Block(job, pattern, phase, listing, final);
    Write_Size_Blocks(job, pattern, phase, listing, final);
    Write_Strain_Block(job, pattern, phase, listing, final);
    Write_Generalised_Size_Block(job, pattern, phase, listing, final);
    Write_Special_Reflection_Block(job, pattern, phase, listing, final);
}

}  // namespace Refinement_Cycle
