// The shifts of the pattern globals and of the profile parameters, written with them, are
// not in this build yet: each stops with a clear message.
#include <cstdlib>
#include <string>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {

void Write_Pattern_Global_Results(int, bool, bool, int&, std::span<unsigned char>, std::span<const std::string>) {
    Refinement_Model::Show_Stop_Warning(" Write_Pattern_Global_Results: not available in this build", 1);
    std::abort();
}

void Write_Profile_Results(int, int, int&, bool, bool, std::span<Refinement_Model::Logical_Flag>) {
    Refinement_Model::Show_Stop_Warning(" Write_Profile_Results: not available in this build", 1);
    std::abort();
}

}  // namespace Refinement_Cycle
