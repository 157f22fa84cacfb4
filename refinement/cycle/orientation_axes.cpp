#include "refinement/cycle/profile_extra_blocks.hpp"

namespace Refinement_Cycle {

void Correct_And_Write_Orientation_Axes(int, int, bool, bool) {}

}  // namespace Refinement_Cycle
