// Structure-factor routines that this build does not hold yet: each stops with a clear message.
// A routine moves out of this file when its own source is written.
#include <cstdlib>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

float Nuclear_Structure_Factors(int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    Refinement_Model::Show_Stop_Warning(" Nuclear_Structure_Factors: not available in this build", 1);
    std::abort();  // not reached: a stop does not return
}

float Phase_Structure_Factor(int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    Refinement_Model::Show_Stop_Warning(" Phase_Structure_Factor: not available in this build", 1);
    std::abort();  // not reached: a stop does not return
}

}  // namespace Refinement_Calc
