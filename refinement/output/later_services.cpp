// The writers later work builds (integrated-intensity agreement, density map): each says so
// on the screen and returns.
#include "refinement/output/later_services.hpp"

#include <string>

#include "refinement/model/screen_messages.hpp"

namespace Refinement_Output {

namespace {
void Not_Built(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

void Write_Magnetisation_Density_Map(int, int, int) { Not_Built("Write_Magnetisation_Density_Map"); }

}  // namespace Refinement_Output
