// The writers later work builds (integrated-intensity agreement, magnetic structure-factor
// file): each says so on the screen and returns.
#include "refinement/output/later_services.hpp"

#include <string>

#include "refinement/model/screen_messages.hpp"

namespace Refinement_Output {

namespace {
void Not_Built(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

void Write_Laue_Agreement_Factors(int, int, int, int) { Not_Built("Write_Laue_Agreement_Factors"); }
void Write_Intensity_Agreement_Factors(int, int, int, int) { Not_Built("Write_Intensity_Agreement_Factors"); }
void Write_Magnetic_Structure_Factor_File(int, int) { Not_Built("Write_Magnetic_Structure_Factor_File"); }

}  // namespace Refinement_Output
