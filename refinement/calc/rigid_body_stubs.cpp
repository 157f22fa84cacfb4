// Placeholders of the rigid-body routines that are being written: each stops with a message.
#include <cstdlib>
#include <string>

#include "refinement/calc/rigid_body_derivatives.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/search_rigid_body.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {
namespace {
// Shared end of the routines below: it puts the caller's name into the stop message and never
// hands control back, so no caller goes on with a made-up result.
[[noreturn]] void Not_Available(const char* name) {
    Refinement_Model::Show_Stop_Warning(std::string(" ") + name + ": not available in this build", 1);
    // Keeps the [[noreturn]] promise even if the message call comes back; returning from such a
    // function is undefined behaviour.
    std::abort();
}
}  // namespace
void Rigid_Body_Group_Derivatives(int, int, int, int) { Not_Available("Rigid_Body_Group_Derivatives"); }
void Spherical_Offset_Derivatives(float, float, float, float, float, float, std::array<float, 18>&) {
    Not_Available("Spherical_Offset_Derivatives");
}
// Needs no return statement despite its float result, because the call in its body is marked
// [[noreturn]].
float Rigid_Body_Structure_Factors(int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    Not_Available("Rigid_Body_Structure_Factors");
}
float Search_Rigid_Body_Structure_Factors(int, int, int, int, int, int, int, const std::array<float, 3>&, float) {
    Not_Available("Search_Rigid_Body_Structure_Factors");
}
void Set_Rigid_Body_Positions_For_Search(int, int, int) { Not_Available("Set_Rigid_Body_Positions_For_Search"); }
}  // namespace Refinement_Calc
