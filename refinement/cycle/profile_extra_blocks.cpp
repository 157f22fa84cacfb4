#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Write_Profile_Extra_Blocks(int pattern, int phase, bool listing, bool final) {
    Write_Phase_Shift_Block(pattern, phase, listing, final);
    Correct_And_Write_Orientation_Axes(pattern, phase, listing, final);
    Write_Additional_Shift_Block(pattern, phase, listing, final);
    Write_Additional_Strain_Block(pattern, phase, listing, final);
    Write_Size_Blocks(pattern, phase, listing, final);
    Write_Strain_Block(pattern, phase, listing, final);
    Write_Generalised_Size_Block(pattern, phase, listing, final);
    Write_Special_Reflection_Block(pattern, phase, listing, final);
}

}  // namespace Refinement_Cycle
