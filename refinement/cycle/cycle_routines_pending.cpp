// Routines of the cycle that this build does not hold yet: each stops with a clear message.
// A routine moves out of this file when its own source is written.
#include <cstdlib>
#include <string>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {
[[noreturn]] void Not_Available(const char* name) {
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    std::abort();  // not reached: a stop does not return
}
}  // namespace

void Calc_Reflection_TOF(int, int, int&, int&) { Not_Available("Calc_Reflection_TOF"); }
void Calc_Point_Profile_TOF(int, int, float) { Not_Available("Calc_Point_Profile_TOF"); }
void Fourier_Smooth_Pattern(int, int) { Not_Available("Fourier_Smooth_Pattern"); }

}  // namespace Refinement_Cycle
