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
// ==== end of point files, exports, microstructure, contributions ====


// ==== scene files ====
void Write_Structure_Viewer_File(int, int, int, int) { Not_Yet("Write_Structure_Viewer_File"); }
void Write_Magnetic_Domain_Scenes(int) { Not_Yet("Write_Magnetic_Domain_Scenes"); }
void Analyse_U_Tensor(int, const std::array<float, 6>&) {}
// ==== end of scene files ====


// ==== structure CIF ====
void Write_Structure_CIF(const std::string&, int, int) { Not_Yet("Write_Structure_CIF"); }
// ==== end of structure CIF ====


// ==== powder and magnetic CIF ====
void Write_Powder_Pattern_CIF(const std::string&, int) { Not_Yet("Write_Powder_Pattern_CIF"); }
void Write_Magnetic_CIF_File(int, int) { Not_Yet("Write_Magnetic_CIF_File"); }
// ==== end of powder and magnetic CIF ====


// ==== modes, atom coordinates, keyword file ====
void Write_Symmetry_Mode_Structures(int, int) { Not_Yet("Write_Symmetry_Mode_Structures"); }
void Write_Atom_Coordinates_File(int, int) { Not_Yet("Write_Atom_Coordinates_File"); }
void Run_Nexalo_For_Phase(int) { Not_Yet("Run_Nexalo_For_Phase"); }
// ==== end of modes, atom coordinates, keyword file ====


// ==== inputs for outside programs ====
void Write_VESTA_File() { Not_Yet("Write_VESTA_File"); }
void Write_Shelx_Ins_File(int) { Not_Yet("Write_Shelx_Ins_File"); }
void Write_Map_Synthesis_Template(int) { Not_Yet("Write_Map_Synthesis_Template"); }
void Write_Superflip_Input_File(int) { Not_Yet("Write_Superflip_Input_File"); }
void Write_Edma_Input_File(int) { Not_Yet("Write_Edma_Input_File"); }
void Write_Drawing_Input_File(int) { Not_Yet("Write_Drawing_Input_File"); }
// ==== end of inputs for outside programs ====


// ==== end-of-run driver ====
void Write_Final_Results(int) { Not_Yet("Write_Final_Results"); }
void Install_Final_Output_Routines() {}
// ==== end of end-of-run driver ====

}  // namespace Refinement_Output
