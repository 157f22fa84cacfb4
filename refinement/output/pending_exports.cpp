// Writers of the final output that this build does not hold yet: each says so on the screen
// and returns, so that the end of the job still writes everything else.
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {
namespace {
void Not_Yet(const char* name) {
    Refinement_Model::Write_Screen_Message(std::string(" ") + name + ": not available in this build");
}
}  // namespace

// ==== point files, exports, microstructure, contributions ====
void Write_Pattern_Point_File(int) { Not_Yet("Write_Pattern_Point_File"); }
void Complete_Calculated_Profile(int) { Not_Yet("Complete_Calculated_Profile"); }
bool Pattern_Gets_TOF_Template(int) { return false; }
void Open_TOF_Resolution_Template() {}
void Begin_TOF_Template_Bank(int) {}
void Write_TOF_Template_Reflection(int, int, const Final_Reflection&) {}
void End_TOF_Template_Bank(int) {}
void Close_TOF_Resolution_Template() {}
void Write_Simulated_Counts(int) { Not_Yet("Write_Simulated_Counts"); }
void Rescale_Profile_By_Monitor(int) { Not_Yet("Rescale_Profile_By_Monitor"); }
void Write_Sav_Heading(int) {}
void Begin_Reflection_Exports(int, int) {}
void Write_Reflection_Export_Lines(int, int, const Final_Reflection&) {}
void End_Reflection_Exports(int, int) {}
void Close_Sav_File(int) {}
void Begin_Microstructure_File(int, int, Microstructure_Sums&) {}
void Add_Reflection_Microstructure(int, int, const Final_Reflection&, Microstructure_Sums&) {}
void End_Microstructure_File(int, int, const Microstructure_Sums&) {}
void Write_Reflection_Contributions_File(int, int) { Not_Yet("Write_Reflection_Contributions_File"); }
// ==== end of point files, exports, microstructure, contributions ====


// ==== scene files ====
// ==== end of scene files ====


// ==== structure CIF ====
// ==== end of structure CIF ====


// ==== powder and magnetic CIF ====
// ==== end of powder and magnetic CIF ====


// ==== modes, atom coordinates, keyword file ====
// ==== end of modes, atom coordinates, keyword file ====


// ==== inputs for outside programs ====
// ==== end of inputs for outside programs ====


// ==== end-of-run driver ====
// ==== end of end-of-run driver ====

}  // namespace Refinement_Output
