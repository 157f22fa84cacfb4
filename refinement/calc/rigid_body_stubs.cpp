// Placeholders of the rigid-body routines that are being written: each stops with a message.
#include <cstdlib>
#include <string>

#include "refinement/calc/rigid_body_derivatives.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/search_rigid_body.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {
namespace {
[[noreturn]] void Not_Available(const char* name) {
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    std::abort();
}
}  // namespace
void Set_Up_Rigid_Body_Groups(int, int, int, int) { Not_Available("Set_Up_Rigid_Body_Groups"); }
}  // namespace Refinement_Calc
